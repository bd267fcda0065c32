/*
 * Holds colours as three bytes, four bytes or four floats, and converts between these forms. The
 * conversions are explicit, so none happens unnoticed in a call or comparison. Bytes become floats
 * by division by 255, and floats become bytes by multiplication and truncation, so a round trip
 * that starts from floats may lose precision.
 */
#pragma once

#include <bit>
#include <cstdint>

#include "engine/math/Scalar.h"

namespace engine {

// Declared ahead because the constructors refer to types defined further down; two of these
// conversions are defined after all three structs.
struct Color4B;
struct Color4F;

struct Color3B {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    constexpr Color3B() = default;
    constexpr Color3B(std::uint8_t r, std::uint8_t g, std::uint8_t b) : r(r), g(g), b(b) {}
    constexpr explicit Color3B(const Color4B& color);
    constexpr bool operator==(const Color3B&) const = default;

    static const Color3B WHITE, YELLOW, GREEN, BLUE, RED, MAGENTA, BLACK, ORANGE, GRAY;
};

// Transparent black by default, unlike `BLACK`, whose alpha is 255.
struct Color4B {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    constexpr Color4B() = default;
    constexpr Color4B(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) : r(r), g(g), b(b), a(a) {}
    constexpr explicit Color4B(const Color3B& color, std::uint8_t alpha = 255)
        : Color4B(color.r, color.g, color.b, alpha) {}
    /// Truncates each channel; one outside 0 to 1 wraps round.
    constexpr explicit Color4B(const Color4F& color);
    /// As one word, for the material of every label's draw compares colours.
    constexpr bool operator==(const Color4B& other) const {
        // Covers all four channels at once. `bit_cast` needs equal sizes, so another field in the
        // struct would stop this from compiling.
        return std::bit_cast<std::uint32_t>(*this) == std::bit_cast<std::uint32_t>(other);
    }

    static const Color4B WHITE, YELLOW, GREEN, BLUE, RED, MAGENTA, BLACK, ORANGE, GRAY;
};

/// Channels are meant to lie in 0 to 1 but are never clamped.
struct Color4F {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;

    constexpr Color4F() = default;
    constexpr Color4F(float r, float g, float b, float a) : r(r), g(g), b(b), a(a) {}
    // Goes through `Color4B`, whose default alpha of 255 becomes 1.
    constexpr explicit Color4F(const Color3B& color) : Color4F(Color4B(color)) {}
    // 255 becomes 1 and 51 becomes 0.2.
    constexpr explicit Color4F(const Color4B& color)
        : Color4F(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f) {}
    // Compares floats exactly: 0.5 turned into a byte and back is 127 / 255, about 0.498, and no
    // longer equal.
    constexpr bool operator==(const Color4F&) const = default;

    static const Color4F WHITE, YELLOW, GREEN, BLUE, RED, MAGENTA, BLACK, ORANGE, GRAY;
};

// Drops the alpha without multiplying it into the channels.
constexpr Color3B::Color3B(const Color4B& color) : Color3B(color.r, color.g, color.b) {}

// A channel of 0.5 gives 127.5, which is cut to 127.
constexpr Color4B::Color4B(const Color4F& color)
    : Color4B(wrapToByte(color.r * 255), wrapToByte(color.g * 255), wrapToByte(color.b * 255),
              wrapToByte(color.a * 255)) {}

inline constexpr Color3B Color3B::WHITE{255, 255, 255};
inline constexpr Color3B Color3B::YELLOW{255, 255, 0};
inline constexpr Color3B Color3B::GREEN{0, 255, 0};
inline constexpr Color3B Color3B::BLUE{0, 0, 255};
inline constexpr Color3B Color3B::RED{255, 0, 0};
inline constexpr Color3B Color3B::MAGENTA{255, 0, 255};
inline constexpr Color3B Color3B::BLACK{0, 0, 0};
inline constexpr Color3B Color3B::ORANGE{255, 127, 0};
inline constexpr Color3B Color3B::GRAY{166, 166, 166};

// These take their alpha of 255 from the constructor's default.
inline constexpr Color4B Color4B::WHITE{Color3B::WHITE};
inline constexpr Color4B Color4B::YELLOW{Color3B::YELLOW};
inline constexpr Color4B Color4B::GREEN{Color3B::GREEN};
inline constexpr Color4B Color4B::BLUE{Color3B::BLUE};
inline constexpr Color4B Color4B::RED{Color3B::RED};
inline constexpr Color4B Color4B::MAGENTA{Color3B::MAGENTA};
inline constexpr Color4B Color4B::BLACK{Color3B::BLACK};
inline constexpr Color4B Color4B::ORANGE{Color3B::ORANGE};
inline constexpr Color4B Color4B::GRAY{Color3B::GRAY};

inline constexpr Color4F Color4F::WHITE{1, 1, 1, 1};
inline constexpr Color4F Color4F::YELLOW{1, 1, 0, 1};
inline constexpr Color4F Color4F::GREEN{0, 1, 0, 1};
inline constexpr Color4F Color4F::BLUE{0, 0, 1, 1};
inline constexpr Color4F Color4F::RED{1, 0, 0, 1};
inline constexpr Color4F Color4F::MAGENTA{1, 0, 1, 1};
inline constexpr Color4F Color4F::BLACK{0, 0, 0, 1};
inline constexpr Color4F Color4F::ORANGE{1, 0.5f, 0, 1};
// Not interchangeable with the byte constant: 0.65 times 255 is 165.75, which converts to 165,
// while `Color4B::GRAY` has 166.
inline constexpr Color4F Color4F::GRAY{0.65f, 0.65f, 0.65f, 1};

}  // namespace engine
