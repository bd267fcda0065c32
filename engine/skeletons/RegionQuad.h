#pragma once

#include <array>
#include <string>

#include "engine/foundation/RefPtr.h"
#include "engine/math/AffineTransform.h"
#include "engine/renderer/commands/QuadCommand.h"
#include "engine/renderer/programs/GLProgramState.h"
#include "engine/renderer/textures/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine::skeletons {

/// One image of an atlas, in pixels. Its clear margins may have been trimmed away.
struct Region {
    std::string name;
    RefPtr<Texture2D> texture;
    Vec2 origin;  ///< From the top left of the texture.
    Vec2 size;    ///< Upright.
    Vec2 untrimmedSize;
    Vec2 offset;           ///< From the bottom left of the untrimmed image.
    bool rotated = false;  ///< Stored a quarter turn counter-clockwise.
    int quarterTurns = 0;  ///< Counter-clockwise, as stored; odd turns are also `rotated`.
    /// Its atlas says that the page's colours were multiplied by their alpha when it was packed. A texture can hold
    /// them so and not know it: a PNG of grey and alpha, a PVR file of several levels or of compressed data.
    bool packedPremultiplied = false;

    /// Whether the colours of its texels are multiplied by their alpha, as its atlas or its texture says.
    bool premultiplied() const { return packedPremultiplied || texture->hasPremultipliedAlpha(); }

    /// What is drawn of the untrimmed image.
    Rect bounds() const { return {offset.x, offset.y, size.x, size.y}; }
    /// Counter-clockwise from the bottom left; `placement` maps the untrimmed image, whose origin is its bottom left.
    std::array<Vec2, 4> corners(const AffineTransform& placement) const;
};

/// The texture that an atlas file names; null when it cannot be read.
Texture2D* loadAtlasImage(const std::string& image, const std::string& atlasFile);
/// The path by which it is loaded.
std::string atlasImagePath(const std::string& image, const std::string& atlasFile);

/// Draws one region with a node's program, order and colour.
class RegionQuad {
public:
    struct Look {
        Color4F tint = Color4F::WHITE;
        BlendFunc blend = BlendFunc::ALPHA_PREMULTIPLIED;
        bool premultiplied = true;
        /// Added to each channel after the tint, in the tint's units; a program of the quad's own draws it.
        Color4F offset{0, 0, 0, 0};
    };

    /// Gives a node the program that quads need.
    static void prepare(Node& node);

    void draw(Renderer& renderer, const Node& node, const Mat4& transform, const Region& region,
              const AffineTransform& placement, const Look& look);

private:
    TexturedQuad _quad;
    QuadCommand _command;
    RefPtr<Texture2D> _texture;  ///< Held until the command has run.
    RefPtr<GLProgramState> _offsetState;
};

}  // namespace engine::skeletons
