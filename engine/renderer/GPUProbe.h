#pragma once

namespace engine {

/// Asks the current GL context for its limits and extensions and hands them to the `Configuration`.
void probeGPU();

}  // namespace engine
