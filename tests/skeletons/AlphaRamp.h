#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "tests/renderer/images/ImageFiles.h"
#include "tests/support/Frame.h"

/// A ramp of grey texels, white unless said, from clear to opaque, as a page of every format that can carry it, drawn
/// over a backdrop: what a skeleton draws of it must blend as its texture says.
namespace engine::test::alpha_ramp {

inline constexpr std::array<std::uint8_t, 6> kAlphas{0, 51, 102, 153, 204, 255};
inline constexpr int kWidth = static_cast<int>(kAlphas.size());
inline constexpr Color4B kBackdrop(60, 70, 80, 255);
/// Units to a texel when drawn.
inline constexpr int kScale = 20;

struct Page {
    const char* file;
    Bytes bytes;
    bool premultipliedAsItLoads;  ///< Its colours reach the GPU multiplied by their alpha.
    bool takenAsPremultiplied;    ///< Its texture, or its atlas, says it holds premultiplied alpha.
    std::uint8_t grey = 255;

    /// A name of its own for what shows it, such as "ramp-tga".
    std::string stem() const {
        std::string name = file;
        std::replace(name.begin(), name.end(), '.', '-');
        return name;
    }
};

namespace formats {
inline constexpr int kRgba = 6;
inline constexpr int kGreyAlpha = 4;
inline constexpr int kPalette = 3;
inline constexpr std::uint8_t kPvr2Rgba8888 = 0x12;
inline constexpr std::uint64_t kPvr3Rgba8888 = 0x08080808'61626772;
}  // namespace formats

/// The ramp's pixels, each multiplied by its alpha or not, as RGBA and as grey and alpha.
struct Pixels {
    Bytes rgba;
    Bytes greyAlpha;

    Pixels(std::uint8_t grey, bool premultiplied) {
        for (std::uint8_t alpha : kAlphas) {
            const auto value = static_cast<std::uint8_t>(premultiplied ? (grey * alpha + 127) / 255 : grey);
            rgba.insert(rgba.end(), {value, value, value, alpha});
            greyAlpha.insert(greyAlpha.end(), {value, alpha});
        }
    }

    /// The ramp as level 0 of a PVR file of three levels, down to one texel.
    Bytes levels() const { return rgba + Bytes(rgba.begin(), rgba.begin() + 12) + Bytes(rgba.end() - 4, rgba.end()); }
};

inline std::vector<Page> pages(std::uint8_t grey = 255) {
    using namespace formats;
    const Pixels straight(grey, false);
    Bytes deep, indices;
    for (std::uint8_t alpha : kAlphas) {
        deep.insert(deep.end(), {grey, grey, grey, grey, grey, grey, alpha, alpha});
        indices.push_back(static_cast<std::uint8_t>(indices.size()));
    }
    const PngOptions palette{kPalette, 8, false, repeated({grey, grey, grey}, kWidth),
                             Bytes(kAlphas.begin(), kAlphas.end())};
    const Bytes& rgba = straight.rgba;
    std::vector<Page> pages{
        {"ramp.png", pngFile(kWidth, 1, rgba, {kRgba}), true, true},
        {"grey.png", pngFile(kWidth, 1, straight.greyAlpha, {kGreyAlpha}), false, false},
        // Grey reads the same in the file's blue-first order.
        {"ramp.tga", tgaFile(2, kWidth, 1, 32, rgba), false, false},
        {"palette.png", pngFile(kWidth, 1, indices, palette), true, true},
        {"deep.png", pngFile(kWidth, 1, deep, {kRgba, 16}), true, true},
        {"ramp.webp", webpFile(kWidth, 1, rgba), true, true},
        // Its alpha is straight, but the file does not say so.
        {"ramp.pvr", pvr3File(kPvr3Rgba8888, kWidth, 1, 1, rgba), false, true},
        // Version 2 files hold straight alpha unless the process is told otherwise.
        {"ramp2.pvr", pvr2File(kPvr2Rgba8888, kWidth, 1, rgba), false, false},
        // A texture of several levels never counts as premultiplied.
        {"levels.pvr", pvr3File(kPvr3Rgba8888, kWidth, 1, 3, straight.levels()), false, false},
    };
    for (Page& page : pages)
        page.grey = grey;
    return pages;
}

/// The ramp as a packer premultiplied it, on pages whose atlas says so; the textures of some cannot tell.
inline std::vector<Page> packedPremultipliedPages(std::uint8_t grey = 255) {
    using namespace formats;
    const Pixels packed(grey, true);
    std::vector<Page> pages{
        {"packed.png", pngFile(kWidth, 1, packed.rgba, {kRgba}), true, true},
        {"packed-grey.png", pngFile(kWidth, 1, packed.greyAlpha, {kGreyAlpha}), true, true},
        {"packed.tga", tgaFile(2, kWidth, 1, 32, packed.rgba), true, true},
        {"packed2.pvr", pvr2File(kPvr2Rgba8888, kWidth, 1, packed.rgba), true, true},
        {"packed-levels.pvr", pvr3File(kPvr3Rgba8888, kWidth, 1, 3, packed.levels()), true, true},
    };
    for (Page& page : pages)
        page.grey = grey;
    return pages;
}

enum class Blend { Normal, Additive, Multiply, Screen };

/// One channel as GL blends a fragment of colour `source` and alpha `alpha` over `under`, in the form for
/// premultiplied or for straight colours.
inline float blended(Blend blend, float source, float alpha, float under, bool premultiplied) {
    const float own = premultiplied ? source : source * alpha;
    switch (blend) {
        case Blend::Normal: return own + under * (1 - alpha);
        case Blend::Additive: return own + under;
        case Blend::Multiply: return source * under / 255 + under * (1 - alpha);
        case Blend::Screen: return source + under * (1 - source / 255);
    }
    return under;
}

/// Texel `i` of the page, drawn at an opacity over the backdrop. `seenAlpha` is what the frame holds: that depends
/// on the blend too, and only the colours are compared.
inline Color4B expected(const Page& page, Blend blend, std::size_t i, float opacity, std::uint8_t seenAlpha,
                        bool opacityModifiesColours = true) {
    const float alpha = kAlphas[i] / 255.0f;
    const float texel = page.premultipliedAsItLoads ? page.grey * alpha : page.grey;
    // Colours are multiplied by the opacity where the texture is premultiplied, unless the node says not to.
    const float source = texel * (page.takenAsPremultiplied && opacityModifiesColours ? opacity : 1);
    const auto channel = [&](std::uint8_t under) {
        const float value = blended(blend, source, alpha * opacity, under, page.takenAsPremultiplied);
        return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 255.0f)));
    };
    return {channel(kBackdrop.r), channel(kBackdrop.g), channel(kBackdrop.b), seenAlpha};
}

/// Where texel `i` shows when the ramp is drawn centred on `middle`.
inline Color4B texelAt(const Frame& frame, std::size_t i, int middleX = 100, int middleY = 100) {
    return frame.at(middleX + kScale * (static_cast<int>(i) - kWidth / 2) + kScale / 2, middleY);
}

inline std::string text(const Color4B& color) {
    return "(" + std::to_string(color.r) + ", " + std::to_string(color.g) + ", " + std::to_string(color.b) + ")";
}

}  // namespace engine::test::alpha_ramp
