#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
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

/// Two files in one input, with a line of dashes between them. Without the line, the second is empty.
inline std::pair<ByteSpan, ByteSpan> splitInTwo(ByteSpan input) {
    constexpr std::string_view kDivider = "\n---\n";
    const std::size_t end = std::min(asText(input).find(kDivider), input.size());
    return {input.first(end), input.subspan(std::min(end + kDivider.size(), input.size()))};
}

std::vector<Target> dataTargets();
std::vector<Target> resourceTargets();
std::vector<Target> editorTargets();
std::vector<Target> skeletonTargets();
std::vector<Target> consoleTargets();

}  // namespace engine::fuzz
