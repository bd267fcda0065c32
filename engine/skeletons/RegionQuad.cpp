/*
 * Draws one region of an atlas texture as a single quad. draw places the region's corners, pairs
 * them with texture coordinates, works out one colour for all four vertices and queues a command.
 * The command and the quad are members passed by address, so the object has to outlive the queued
 * command, and a second draw overwrites the first.
 */
#include "engine/skeletons/RegionQuad.h"

#include <algorithm>

#include "engine/main-loop/Director.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/programs/GLProgram.h"
#include "engine/renderer/programs/GLProgramCache.h"
#include "engine/renderer/programs/GLProgramState.h"
#include "engine/renderer/textures/TextureCache.h"

namespace engine::skeletons {
namespace {

/// In the order of `Region::corners`.
std::array<Tex2F, 4> textureCorners(const Region& region) {
    const auto width = static_cast<float>(region.texture->getPixelsWide());
    const auto height = static_cast<float>(region.texture->getPixelsHigh());
    // size is that of the upright region, so a rotated one swaps it: 30 by 10 covers 10 by 30
    // pixels of the image.
    const Vec2 end = region.origin + (region.rotated ? Vec2(region.size.y, region.size.x) : region.size);
    const float left = region.origin.x / width;
    const float top = region.origin.y / height;
    const float right = end.x / width;
    const float bottom = end.y / height;
    std::array<Tex2F, 4> corners{{{left, bottom}, {right, bottom}, {right, top}, {left, top}}};
    // Shifts the list by one corner: the region's lower left takes the image's right bottom and
    // its lower right the right top, which undoes the quarter turn.
    if (region.rotated) std::ranges::rotate(corners, corners.begin() + 1);
    return corners;
}

bool hasOffset(const RegionQuad::Look& look) {
    return look.offset != Color4F(0, 0, 0, 0);
}

/// Premultiplied where the texture is, except for the program that adds an offset, which takes it straight.
Color4B vertexColor(const Node& node, const RegionQuad::Look& look) {
    const auto byte = [](float value) { return wrapToByte(std::clamp(value, 0.0f, 255.0f) + 0.5f); };
    const float alpha = look.tint.a * node.getDisplayedOpacity();
    // Tint alpha 0.5 at opacity 200 gives alpha 100 and a factor of about 0.39, so a full red of
    // 255 is stored as 100.
    const float factor = look.premultiplied && !hasOffset(look) ? alpha / 255 : 1;
    const Color3B& color = node.getDisplayedColor();
    return {byte(color.r * look.tint.r * factor), byte(color.g * look.tint.g * factor),
            byte(color.b * look.tint.b * factor), byte(alpha)};
}

}  // namespace

std::array<Vec2, 4> Region::corners(const AffineTransform& placement) const {
    const auto at = [&](float x, float y) { return PointApplyAffineTransform(offset + Vec2(x, y), placement); };
    return {at(0, 0), at(size.x, 0), at(size.x, size.y), at(0, size.y)};
}

std::string atlasImagePath(const std::string& image, const std::string& atlasFile) {
    // Without a slash find_last_of returns npos, and adding 1 wraps to 0, so the image name stays
    // alone. "a/b.atlas" with "c.png" gives "a/c.png".
    return atlasFile.substr(0, atlasFile.find_last_of('/') + 1) + image;
}

Texture2D* loadAtlasImage(const std::string& image, const std::string& atlasFile) {
    return Director::getInstance()->getTextureCache()->addImage(atlasImagePath(image, atlasFile));
}

// draw does nothing for a node without a program state, so this has to come first.
void RegionQuad::prepare(Node& node) {
    node.setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::kPositionTextureColorNoMVP));
}

void RegionQuad::draw(Renderer& renderer, const Node& node, const Mat4& transform, const Region& region,
                      const AffineTransform& placement, const Look& look) {
    if (!region.texture || !node.getGLProgramState()) return;
    const auto corners = region.corners(placement);
    const auto texels = textureCorners(region);
    const Color4B color = vertexColor(node, look);
    const auto vertex = [&](int i) { return TexturedVertex{Vec3(corners[i].x, corners[i].y, 0), color, texels[i]}; };
    // Corners run counter-clockwise from the lower left, while the quad wants upper left, lower
    // left, upper right, lower right.
    _quad = {vertex(3), vertex(0), vertex(2), vertex(1)};
    _texture = region.texture;
    GLProgramState* state = node.getGLProgramState();
    BlendFunc blend = look.blend;
    if (hasOffset(look)) {
        // Made at the first draw with an offset and then kept, apart from the node's own state, as
        // the uniforms below belong to this quad's look.
        if (!_offsetState)
            _offsetState = GLProgramState::create(
                GLProgramCache::getInstance()->getGLProgram(GLProgram::kPositionTextureColorOffsetNoMVP));
        state = _offsetState;
        state->setUniformVec4("u_colorOffset", {look.offset.r, look.offset.g, look.offset.b, look.offset.a});
        state->setUniformFloat("u_premultipliedTexture", region.premultiplied() ? 1 : 0);
        // The program's colours come out premultiplied.
        if (blend.src == BlendFunc::kSrcAlpha) blend.src = BlendFunc::kOne;
    }
    _command.init(node.getGlobalZOrder(), _texture->getName(), state, blend, &_quad, 1, transform);
    renderer.addCommand(&_command);
}

}  // namespace engine::skeletons
