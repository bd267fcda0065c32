#include "engine/skeletons/spine/SkeletonRenderer.h"

#include "engine/scene/drawing/DrawNode.h"

namespace spine {

using namespace engine;
using namespace engine::skeletons;

SkeletonRenderer* SkeletonRenderer::createWithFile(const std::string& skeletonFile, const std::string& atlasFile,
                                                   float scale) {
    auto data = SkeletonData::read(skeletonFile, atlasFile, scale);
    return data ? makeAutoreleased<SkeletonRenderer>(std::move(*data)) : nullptr;
}

SkeletonRenderer::SkeletonRenderer(SkeletonData data)
    : _skeleton(std::make_unique<Skeleton>(std::move(data))), _quads(_skeleton->slots().size()) {
    RegionQuad::prepare(*this);
}

SkeletonRenderer::~SkeletonRenderer() = default;

void SkeletonRenderer::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

Vec2 SkeletonRenderer::getBonePosition(const std::string& name) const {
    const int bone = indexOf(_skeleton->data().bones, name);
    return bone < 0 ? Vec2() : PointApplyAffineTransform({}, _skeleton->bones()[bone].matrix);
}

AffineTransform SkeletonRenderer::placementOf(int slot) const {
    return AffineTransformConcat(_skeleton->slots()[slot].attachment->placement,
                                 _skeleton->bones()[_skeleton->data().slots[slot].bone].matrix);
}

Rect SkeletonRenderer::getBoundingBox() const {
    std::optional<Rect> bounds;
    for (int slot : _skeleton->drawOrder()) {
        const Attachment* attachment = _skeleton->slots()[slot].attachment;
        if (!attachment) continue;
        const Rect box = RectApplyAffineTransform(attachment->region.bounds(), placementOf(slot));
        if (!bounds) bounds = box;
        bounds->unionWithRect(box);
    }
    return RectApplyTransform(bounds.value_or(Rect()), getNodeToParentTransform());
}

void SkeletonRenderer::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!renderer) return;
    for (int index : _skeleton->drawOrder()) {
        const Skeleton::Slot& slot = _skeleton->slots()[index];
        if (!slot.attachment) continue;
        RegionQuad::Look look{slot.color, _blendFunc, _premultiplied};
        if (_skeleton->data().slots[index].additive) look.blend.dst = BlendFunc::kOne;
        _quads[index].draw(*renderer, *this, transform, slot.attachment->region, placementOf(index), look);
    }
    if (_debugSlots || _debugBones) drawDebugLines(renderer, transform, flags);
}

void SkeletonRenderer::drawDebugLines(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!_debugLines) _debugLines = DrawNode::create();
    _debugLines->clear();
    _debugLines->setGlobalZOrder(_globalZOrder);
    for (int slot : _skeleton->drawOrder()) {
        const Attachment* attachment = _skeleton->slots()[slot].attachment;
        if (!_debugSlots || !attachment) continue;
        _debugLines->drawPoly(attachment->region.corners(placementOf(slot)).data(), 4, true, Color4F::BLUE);
    }
    for (std::size_t i = 0; _debugBones && i < _skeleton->bones().size(); ++i) {
        const AffineTransform& matrix = _skeleton->bones()[i].matrix;
        const Vec2 tip = PointApplyAffineTransform({_skeleton->data().bones[i].length, 0}, matrix);
        _debugLines->drawLine({matrix.tx, matrix.ty}, tip, Color4F::RED);
    }
    _debugLines->draw(renderer, transform, flags);
}

}  // namespace spine
