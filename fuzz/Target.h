#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/foundation/Data.h"

namespace engine::fuzz {

using Seeds = std::vector<std::string>;

/// A reader of outside bytes. It may refuse any input, but must not crash, hang, leak or exhaust memory.
struct Target {
    std::string_view name;
    void (*read)(ByteSpan input);
    /// Given the files of seeds/<name>, adds the seeds that are made in code.
    void (*addSeeds)(Seeds& seeds) = nullptr;
};

std::vector<Target> dataTargets();
std::vector<Target> resourceTargets();
std::vector<Target> editorTargets();
std::vector<Target> skeletonTargets();
std::vector<Target> consoleTargets();

}  // namespace engine::fuzz
