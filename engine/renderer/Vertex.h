#pragma once

#include <cstddef>
#include <type_traits>

#include "engine/math/Color.h"
#include "engine/math/Vec3.h"

namespace engine {

struct Tex2F {
    float u = 0;
    float v = 0;

    bool operator==(const Tex2F&) const = default;
};

/// The vertex of sprites, labels, particles and tiles, laid out as GL reads it.
struct TexturedVertex {
    Vec3 position;
    Color4B color;
    Tex2F texCoord;
};

/// Drawn as the triangles 0-1-2 and 3-2-1.
struct TexturedQuad {
    TexturedVertex topLeft;
    TexturedVertex bottomLeft;
    TexturedVertex topRight;
    TexturedVertex bottomRight;

    void setColor(const Color4B& color) {
        topLeft.color = bottomLeft.color = topRight.color = bottomRight.color = color;
    }
};

/// An upright quad whose corners share one colour, as a letter's: a third of a TexturedQuad, which the renderer makes
/// of it as it stages it, with its corners at z 0 in the same order.
struct RectQuad {
    float left = 0, top = 0, right = 0, bottom = 0;              ///< Where the corners lie.
    float texLeft = 0, texTop = 0, texRight = 0, texBottom = 0;  ///< Their texture coordinates.
};
/// Where the corners of an upright quad lie before they are moved, as the first half of a RectQuad.
struct RectCorners {
    float left = 0, top = 0, right = 0, bottom = 0;
};

/// A quad as the renderer keeps it for a draw: where its corners lie apart from what they show, so that a quad that
/// only moves has its positions written again and nothing else. Corners come in the order of TexturedQuad.
struct QuadPositions {
    Vec3 topLeft, bottomLeft, topRight, bottomRight;
};
struct QuadShading {
    struct Corner {
        Color4B color;
        Tex2F texCoord;
    };
    Corner topLeft, bottomLeft, topRight, bottomRight;
};

static_assert(sizeof(TexturedVertex) == 24 && sizeof(TexturedQuad) == 96 && sizeof(RectQuad) == 32);
static_assert(sizeof(QuadPositions) == 48 && sizeof(QuadShading) == 48);
static_assert(std::is_trivially_copyable_v<TexturedQuad> && std::is_trivially_copyable_v<RectQuad>);

inline constexpr std::size_t kVerticesPerQuad = 4;
inline constexpr std::size_t kIndicesPerQuad = 6;
/// What 16-bit indices can address.
inline constexpr std::size_t kMaxVerticesPerDraw = 65536;
inline constexpr std::size_t kMaxQuadsPerDraw = kMaxVerticesPerDraw / kVerticesPerQuad;

}  // namespace engine
