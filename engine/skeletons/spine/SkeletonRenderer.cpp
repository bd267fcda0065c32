/*
 * Turns the posed skeleton into triangles, slot by slot in draw order, and hands them to the
 * renderer. For each slot the world vertices go into a shared scratch buffer, an active clip cuts
 * them, colours and blending follow from the atlas page, and the result is copied into that slot's
 * own mesh. A clipping attachment draws nothing itself but affects the slots after it, so the
 * order matters. The bounding box and the debug lines refill the same scratch buffer, which holds
 * one slot at a time.
 */
#include "engine/skeletons/spine/SkeletonRenderer.h"

#include <algorithm>

#include "engine/renderer/programs/GLProgram.h"
#include "engine/renderer/programs/GLProgramCache.h"
#include "engine/renderer/programs/GLProgramState.h"
#include "engine/scene/drawing/DrawNode.h"

namespace spine {

using namespace engine;
using namespace engine::skeletons;

namespace {

// Two triangles sharing the edge from corner 0 to corner 2, so an image's corners must run in
// order round the quad.
constexpr std::uint16_t kQuadTriangles[] = {0, 1, 2, 2, 3, 0};
constexpr std::uint32_t kDstColor = 0x0306;
constexpr std::uint32_t kOneMinusSrcColor = 0x0301;

}  // namespace

SkeletonRenderer* SkeletonRenderer::createWithFile(const std::string& skeletonFile, const std::string& atlasFile,
                                                   float scale) {
    auto data = SkeletonData::read(skeletonFile, atlasFile, scale);
    return data ? makeAutoreleased<SkeletonRenderer>(std::move(data)) : nullptr;
}

// The skeleton must be built first, as both vectors take their size from its slots; members
// initialise in the order the header declares them, not in the order written here.
SkeletonRenderer::SkeletonRenderer(std::unique_ptr<SkeletonData> data)
    : _skeleton(std::make_unique<Skeleton>(std::move(data))),
      _meshes(_skeleton->data().slots.size()),
      _twoColorStates(_meshes.size()) {
    RegionQuad::prepare(*this);
}

SkeletonRenderer::~SkeletonRenderer() = default;

void SkeletonRenderer::setToSetupPose() {
    // Slots first: path constraints follow the attachments they show.
    setSlotsToSetupPose();
    setBonesToSetupPose();
}

Vec2 SkeletonRenderer::getBonePosition(const std::string& name) const {
    const int bone = indexOf(_skeleton->data().bones, name);
    if (bone < 0) return {};
    const WorldTransform& world = _skeleton->bones()[bone].world;
    return {world.x, world.y};
}

// Overwrites `_positions` although const, so a caller must finish with one slot's vertices before
// asking for the next. A return of 0 leaves the previous slot's values in the buffer, so the count
// has to be checked first. A slot on an inactive bone counts as empty.
std::size_t SkeletonRenderer::placeVertices(int slot) const {
    const Attachment* attachment = _skeleton->pose().slots[slot].attachment;
    if (!attachment || !_skeleton->bones()[_skeleton->data().slots[slot].bone].active) return 0;
    switch (attachment->type) {
        case AttachmentType::Region: {
            const AttachmentImage* image = attachment->image(_skeleton->pose().slots[slot].sequenceFrame);
            const WorldTransform& bone = _skeleton->bones()[_skeleton->data().slots[slot].bone].world;
            _positions.resize(8);
            for (std::size_t i = 0; i < 4; ++i) {
                const Vec2 world = bone.apply(image->corners[i].x, image->corners[i].y);
                _positions[2 * i] = world.x;
                _positions[2 * i + 1] = world.y;
            }
            return 4;
        }
        case AttachmentType::Mesh:
        case AttachmentType::Clipping:
            // Two floats for each vertex, x then y; the buffer is sized before it is passed on to
            // be filled.
            _positions.resize(static_cast<std::size_t>(attachment->vertices.count) * 2);
            _skeleton->worldVertices(slot, *attachment, _positions);
            return attachment->vertices.count;
        default: return 0;
    }
}

bool SkeletonRenderer::premultipliesColours(const Region& page) const {
    return _opacityModifyRGB && page.premultiplied();
}

/// By the page's texels, as a sprite blends by its texture: a page that stays straight as it loads (a TGA, a PNG of
/// grey and alpha) is not taken as premultiplied, and one whose atlas says it is premultiplied is, whatever its
/// texture says.
BlendFunc SkeletonRenderer::blendOf(BlendMode mode, const Region& page) const {
    const bool premultiplied = page.premultiplied();
    switch (mode) {
        case BlendMode::Normal:
            // Only the plain premultiplied pair is swapped for its straight form; any other
            // function set on the node is used as it is, whatever the page.
            return _blendFunc == BlendFunc::ALPHA_PREMULTIPLIED && !premultiplied ? BlendFunc::ALPHA_NON_PREMULTIPLIED
                                                                                  : _blendFunc;
        // Premultiplied texels already carry their alpha, so they are added whole; straight ones
        // are weighted by alpha here.
        case BlendMode::Additive: return {premultiplied ? BlendFunc::kOne : BlendFunc::kSrcAlpha, BlendFunc::kOne};
        case BlendMode::Multiply: return {kDstColor, BlendFunc::kOneMinusSrcAlpha};
        case BlendMode::Screen: return {BlendFunc::kOne, kOneMinusSrcColor};
    }
    return _blendFunc;
}

void SkeletonRenderer::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!renderer) return;
    for (int slot : _skeleton->drawOrder()) {
        // A clip ends after its end slot only when that is another slot: one that names its own slot as its end, as
        // editors export it, clips everything after it to the end of the draw order.
        if (drawSlot(*renderer, transform, slot)) continue;
        // Tested after the slot is handled, so the end slot itself is still clipped. A slot that
        // showed nothing ends the clip too.
        if (_clipping.active() && _clipping.endSlot() == slot) _clipping.end();
    }
    // The end slot may never have come up after the clip began; without this the clip would carry
    // over into the next draw.
    _clipping.end();
    if (_debugSlots || _debugBones) drawDebugLines(renderer, transform, flags);
}

bool SkeletonRenderer::drawSlot(Renderer& renderer, const Mat4& transform, int index) {
    const SkeletonPose::Slot& slot = _skeleton->pose().slots[index];
    const std::size_t count = placeVertices(index);
    if (count == 0) return false;
    const Attachment& attachment = *slot.attachment;
    if (attachment.type == AttachmentType::Clipping) {
        // Takes the vertices just placed as the clip polygon; returning true keeps `draw` from
        // ending the clip on this same slot.
        _clipping.begin(_positions, attachment.endSlot);
        return true;
    }
    const AttachmentImage* image = attachment.image(slot.sequenceFrame);
    if (!image || !image->region) return false;
    // These spans only view buffers owned elsewhere, so they hold just until the next slot is
    // placed or clipped.
    std::span<const float> positions = _positions;
    std::span<const float> uvs = image->uvs;
    std::span<const std::uint16_t> triangles = kQuadTriangles;
    if (attachment.type == AttachmentType::Mesh) triangles = attachment.triangles;
    // All three are replaced together, because the clipped indices count into the clipped vertices
    // and no longer into the attachment's own.
    if (_clipping.active()) {
        _clipping.clip(positions, uvs, triangles, _clipped);
        positions = _clipped.positions;
        uvs = _clipped.uvs;
        triangles = _clipped.indices;
    }

    const Color3B& tint = getDisplayedColor();
    const Color4F& light = slot.color;
    // Runs from 0 to 255, as the displayed opacity does, while the slot and attachment colours run
    // from 0 to 1.
    const float alpha = light.a * attachment.color.a * getDisplayedOpacity();
    const Region& page = *image->region;
    // On a premultiplied page, with tint 255, slot red 1, attachment red 0.5, both alphas 1 and
    // opacity 128, alpha is 128 and the factor 128/255, so red is 127.5 * 128/255 = 64. On a
    // straight page the factor is 1 and red stays at 127.5 before rounding.
    const float factor = premultipliesColours(page) ? alpha / 255 : 1;
    const auto byte = [](float value) { return wrapToByte(std::clamp(value, 0.0f, 255.0f) + 0.5f); };
    const Color4B color{byte(tint.r * light.r * attachment.color.r * factor),
                        byte(tint.g * light.g * attachment.color.g * factor),
                        byte(tint.b * light.b * attachment.color.b * factor), byte(alpha)};

    TriangleMesh& mesh = _meshes[index];
    std::vector<TexturedVertex>& vertices = mesh.vertices();
    // Sized from the positions rather than from `count`, since clipping may have changed the
    // number of vertices.
    vertices.resize(positions.size() / 2);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        vertices[i] = {Vec3(positions[2 * i], positions[2 * i + 1], 0), color, Tex2F(uvs[2 * i], uvs[2 * i + 1])};
    }
    // Copied, because the next clipped slot reuses the buffer these may point into.
    mesh.indices().assign(triangles.begin(), triangles.end());
    const SlotData& data = _skeleton->data().slots[index];
    // The dark colour gets the same factor as the light one, so both fade together. Slots without
    // a dark colour pass a null state.
    GLProgramState* state = data.dark ? twoColorState(index, slot.dark, factor, page) : nullptr;
    mesh.draw(renderer, *this, transform, page.texture, blendOf(data.blend, page), state);
    return false;
}

// Each slot keeps its own state, so the dark colour of one does not overwrite another's. The state
// is made on first use, and its uniforms are set again on each call because colour and page can
// change. If the program is not found, nothing is stored and the next draw tries again.
GLProgramState* SkeletonRenderer::twoColorState(int slot, const Color4F& dark, float scale, const Region& page) {
    RefPtr<GLProgramState>& state = _twoColorStates[slot];
    if (!state) {
        GLProgram* program = GLProgramCache::getInstance()->getGLProgram(GLProgram::kPositionTextureTwoColorNoMVP);
        if (!program) return nullptr;
        state = GLProgramState::create(program);
    }
    state->setUniformVec3("u_darkColor", {dark.r * scale, dark.g * scale, dark.b * scale});
    state->setUniformFloat("u_premultipliedTexture", page.premultiplied() ? 1 : 0);
    return state;
}

// Grows a box round the vertices of the shown regions and meshes, then takes it into the parent's
// space. Clips are not applied, so the box may reach beyond what is visible. With nothing shown it
// is an empty rectangle at the node's origin, transformed likewise.
Rect SkeletonRenderer::getBoundingBox() const {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    for (int slot : _skeleton->drawOrder()) {
        const Attachment* attachment = _skeleton->pose().slots[slot].attachment;
        if (!attachment || attachment->type == AttachmentType::Clipping) continue;
        const std::size_t count = placeVertices(slot);
        for (std::size_t i = 0; i < count; ++i) {
            const float x = _positions[2 * i];
            const float y = _positions[2 * i + 1];
            // The first vertex sets all four edges; otherwise the starting zeros would count as a
            // point, and a shape from x = 5 to x = 8 would give a box from 0 to 8.
            minX = any ? std::min(minX, x) : x;
            minY = any ? std::min(minY, y) : y;
            maxX = any ? std::max(maxX, x) : x;
            maxY = any ? std::max(maxY, y) : y;
            any = true;
        }
    }
    return RectApplyTransform(Rect(minX, minY, maxX - minX, maxY - minY), getNodeToParentTransform());
}

void SkeletonRenderer::drawDebugLines(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!_debugLines) _debugLines = DrawNode::create();
    _debugLines->clear();
    _debugLines->setGlobalZOrder(_globalZOrder);
    for (int slot : _skeleton->drawOrder()) {
        // With slot outlines off the count is 0, so the loop passes over each slot and only bones
        // are drawn. Clipping polygons are outlined as well.
        const std::size_t count = _debugSlots ? placeVertices(slot) : 0;
        if (count < 2) continue;
        const Attachment& attachment = *_skeleton->pose().slots[slot].attachment;
        const std::size_t outline = attachment.type == AttachmentType::Region ? 4 : count;
        std::vector<Vec2> corners;
        for (std::size_t i = 0; i < outline; ++i)
            corners.emplace_back(_positions[2 * i], _positions[2 * i + 1]);
        _debugLines->drawPoly(corners.data(), static_cast<unsigned>(corners.size()), true, Color4F::BLUE);
    }
    for (std::size_t i = 0; _debugBones && i < _skeleton->bones().size(); ++i) {
        const WorldTransform& world = _skeleton->bones()[i].world;
        // A bone lies along its own x axis, so its tip is the point (length, 0) taken through its
        // world transform.
        const Vec2 tip = world.apply(_skeleton->data().bones[i].length, 0);
        _debugLines->drawLine({world.x, world.y}, tip, Color4F::RED);
    }
    // The line node is not added as a child, so it is drawn by hand here, with this node's
    // transform.
    _debugLines->draw(renderer, transform, flags);
}

}  // namespace spine
