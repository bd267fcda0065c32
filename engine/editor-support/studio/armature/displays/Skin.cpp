#include "engine/editor-support/studio/armature/displays/Skin.h"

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

void Skin::updateArmatureTransform() {
    const Bone* bone = _bone;
    if (!bone) return;
    _transform = bone->getNodeToArmatureTransform() * _skinTransform;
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
    _quadCommand.init(_globalZOrder, _texture->getName(), _glProgramState, _blendFunc, &_quad, 1,
                      Director::getInstance()->getMatrix(MatrixStack::ModelView));
    renderer->addCommand(&_quadCommand);
}

}  // namespace studio
