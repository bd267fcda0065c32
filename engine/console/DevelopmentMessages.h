#pragma once

namespace engine {

/// Holds the development tool's file-transfer messages for the length of a run: making one checks that the message
/// library is the one the messages were generated for and makes their default instances; its end frees them. Make one
/// at start-up and no second while it lives.
class DevelopmentMessages {
public:
    DevelopmentMessages();
    ~DevelopmentMessages();
    DevelopmentMessages(const DevelopmentMessages&) = delete;
    DevelopmentMessages& operator=(const DevelopmentMessages&) = delete;
};

}  // namespace engine
