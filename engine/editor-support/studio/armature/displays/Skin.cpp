#include "engine/editor-support/studio/armature/displays/Skin.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "engine/editor-support/studio/armature/Armature.h"
#include "engine/main-loop/Director.h"
#include "engine/math/Scalar.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureAtlas.h"
#include "engine/renderer/textures/Texture2D.h"

namespace studio {

using namespace engine;

Mat4 startingAt(const Vec2& origin, Mat4 transform) {
    const Vec2 start = PointApplyTransform(origin, transform);
    transform.m[12] = start.x;
    transform.m[13] = start.y;
    return transform;
}

Skin* Skin::create() {
    return makeInitialized<Skin>();
}

Skin* Skin::create(const std::string& file) {
    return makeInitialized<Skin>([&](Skin& skin) { return skin.initWithFile(file); });
}

Skin* Skin::createWithSpriteFrameName(const std::string& name) {
    return makeInitialized<Skin>(&Skin::initWithSpriteFrameName, name);
}

bool Skin::initWithFile(const std::string& file) {
    _displayName = file;
    return Sprite::initWithFile(file);
}

bool Skin::initWithSpriteFrameName(const std::string& name) {
    _displayName = name;
    return Sprite::initWithSpriteFrameName(name);
}

void Skin::setBone(Bone* bone) {
    _bone = bone;
}

void Skin::setSkinData(const Pose& data) {
    _skinData = data;
    setScaleX(data.scaleX);
    setScaleY(data.scaleY);
    setRotationSkewX(radiansToDegrees(data.skewX));
    setRotationSkewY(-radiansToDegrees(data.skewY));
    setPosition(data.x, data.y);
    markTransformDirty();  // Even when nothing changed: the cached matrix may include a bone.
    _skinTransform = getNodeToParentTransform();
    updateArmatureTransform();
}

namespace {

/// Whether the matrix leaves depth alone and moves nothing into it, to the bit: a negative zero fails.
bool isPlanar(const Mat4& transform) {
    // Pairs of entries, as their bits: (2, 3), (6, 7), (8, 9), (10, 11) and (14, 15).
    static_assert(std::endian::native == std::endian::little);
    constexpr std::uint64_t kOne = std::bit_cast<std::uint32_t>(1.0f);
    const auto pair = [&](int first) {
        std::uint64_t bits;
        std::memcpy(&bits, transform.m + first, sizeof(bits));
        return bits;
    };
    return (pair(2) | pair(6) | pair(8) | (pair(10) ^ kOne) | (pair(14) ^ kOne << 32)) == 0;
}

/// `outer * inner` where both only move, turn and scale in the plane, as nearly every skin does. The entries are those
/// of the full product, but for the sign of a zero.
void multiplyPlanar(const Mat4& outer, const Mat4& inner, Mat4& product) {
    const float* a = outer.m;
    const float* b = inner.m;
    const float x0 = a[0] * b[0] + a[4] * b[1];
    const float y0 = a[1] * b[0] + a[5] * b[1];
    const float x1 = a[0] * b[4] + a[4] * b[5];
    const float y1 = a[1] * b[4] + a[5] * b[5];
    const float x3 = a[0] * b[12] + a[4] * b[13] + a[12];
    const float y3 = a[1] * b[12] + a[5] * b[13] + a[13];
    product = Mat4(x0, x1, 0, x3, y0, y1, 0, y3, 0, 0, 1, 0, 0, 0, 0, 1);
}

}  // namespace

void Skin::updateArmatureTransform() {
    const Bone* bone = _bone;
    if (!bone) return;
    const Mat4& boneTransform = bone->getNodeToArmatureTransform();
    if (isPlanar(boneTransform) && isPlanar(_skinTransform)) {
        multiplyPlanar(boneTransform, _skinTransform, _transform);
    } else {
        _transform = boneTransform * _skinTransform;
    }
    _transformDirty = false;
    _inverseDirty = true;
}

void Skin::setVisible(bool visible) {
    Sprite::setVisible(visible);
    updateArmatureTransform();  // Showing a node again rebuilds its matrix, without the bone.
}

void Skin::updateTransform() {
    if (_visible) {
        placeCorners(getNodeToParentTransform(), _positionZ);
    } else {
        _quad.topLeft.position = _quad.topRight.position = Vec3::ZERO;
        _quad.bottomLeft.position = _quad.bottomRight.position = Vec3::ZERO;
    }
    if (_textureAtlas) _textureAtlas->updateQuad(_quad, _textureAtlas->getTotalQuads());
}

Mat4 Skin::getNodeToWorldTransform() const {
    const Armature* armature = _bone ? _bone->getArmature() : nullptr;
    return armature ? armature->getNodeToWorldTransform() * getNodeToParentTransform()
                    : Node::getNodeToWorldTransform();
}

Mat4 Skin::getNodeToWorldTransformAR() const {
    return startingAt(_anchorPointInPoints, getNodeToWorldTransform());
}

void Skin::draw(Renderer* renderer, const Mat4& /*transform*/, uint32_t /*flags*/) {
    if (!renderer || !_texture) return;
    QuadCommand& command = renderer->commandFor(_quadCommand);
    command.init(_globalZOrder, _texture->getName(), _glProgramState, _blendFunc, &_quad, 1,
                 Director::getInstance()->getMatrix(MatrixStack::ModelView));
    renderer->addCommand(&command);
}

void Skin::drawSharing(Renderer* renderer, const Mat4& modelView, std::uint32_t version) {
    if (!renderer || !_texture) return;
    QuadCommand& command = renderer->commandFor(_quadCommand);
    if (&command == &_quadCommand) [[likely]] {
        command.initSharingModelView(_globalZOrder, _texture->getName(), _glProgramState, _blendFunc, &_quad, 1,
                                     modelView, version);
    } else {
        // A further draw in the pass keeps the matrix of its visit, whatever a later one makes of the armature's.
        command.init(_globalZOrder, _texture->getName(), _glProgramState, _blendFunc, &_quad, 1, modelView);
    }
    renderer->addCommand(&command);
}

}  // namespace studio
