#pragma once

#include <functional>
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
    /// Clears the scene and the core's caches, so that no input depends on an earlier one. When a reader has ended the
    /// Director, the next stage starts a new engine.
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    /// The next stage starts a new one.
    static void stopEngine();

    /// Writes the input into the bundle and answers its full path.
    std::string write(const std::string& name, ByteSpan input) const;

    /// Updates and draws what a reader has made, if anything: a bad index often shows only then.
    void show(Node* node) const;
    /// Runs frames until other threads have made `done` true. False when `seconds` of real time pass first.
    bool stepUntil(const std::function<bool()>& done, float seconds) const;
};

}  // namespace engine::fuzz
