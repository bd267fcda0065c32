#pragma once

namespace engine {

/// Four floats: a homogeneous point or a shader value.
struct Vec4 {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 0;

    constexpr Vec4() = default;
    constexpr Vec4(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

    constexpr void set(float newX, float newY, float newZ, float newW) { *this = {newX, newY, newZ, newW}; }
    constexpr bool operator==(const Vec4&) const = default;
};

}  // namespace engine
