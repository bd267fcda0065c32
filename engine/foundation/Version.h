#pragma once

namespace engine {

constexpr const char* engineVersion() {
    return "Lantern 1.0";
}

}  // namespace engine
