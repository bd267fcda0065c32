#pragma once

#include <string>

#include "engine/foundation/Data.h"

namespace engine {
class Node;
}

namespace engine::fuzz {

/// The running engine, for the length of one input. Its bundle holds the files that the seeds name: a.png, the sheet
/// a.plist with the frame f.png, and a.fnt.
class Stage {
public:
    Stage();
    /// Clears the scene and the core's caches, so that no input depends on an earlier one.
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    /// The next stage starts a new one.
    static void stopEngine();

    /// Writes the input into the bundle and answers its full path.
    std::string write(const std::string& name, ByteSpan input) const;

    /// Updates and draws what a reader has made, if anything: a bad index often shows only then.
    void show(Node* node) const;
};

}  // namespace engine::fuzz
