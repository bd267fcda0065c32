#pragma once

// The build gives each file that includes this the project's version as LANTERN_VERSION.
#ifndef LANTERN_VERSION
#error "LANTERN_VERSION is not defined for this file"
#endif

namespace engine {

constexpr const char* engineVersion() {
    return "Lantern " LANTERN_VERSION;
}

}  // namespace engine
