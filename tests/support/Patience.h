#pragma once

#include <chrono>

namespace engine::test {

/// How long a test waits for what other threads or processes do before it gives up: far above what any wait needs,
/// even when a busy machine leaves the test a sliver of a processor, and below what the test runner allows a test.
inline constexpr std::chrono::seconds kPatience{300};

}  // namespace engine::test
