#pragma once

#include <cstdint>

namespace engine {

/// A pair of OpenGL blend factors.
struct BlendFunc {
    // The values of the GL constants, so that holding a blend function needs no GL header.
    static constexpr std::uint32_t kZero = 0;
    static constexpr std::uint32_t kOne = 1;
    static constexpr std::uint32_t kSrcAlpha = 0x0302;
    static constexpr std::uint32_t kOneMinusSrcAlpha = 0x0303;

    std::uint32_t src = kOne;
    std::uint32_t dst = kZero;

    constexpr bool operator==(const BlendFunc&) const = default;

    static const BlendFunc DISABLE, ALPHA_PREMULTIPLIED, ALPHA_NON_PREMULTIPLIED, ADDITIVE;
};

inline constexpr BlendFunc BlendFunc::DISABLE{kOne, kZero};
inline constexpr BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{kOne, kOneMinusSrcAlpha};
inline constexpr BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{kSrcAlpha, kOneMinusSrcAlpha};
inline constexpr BlendFunc BlendFunc::ADDITIVE{kSrcAlpha, kOne};

}  // namespace engine
