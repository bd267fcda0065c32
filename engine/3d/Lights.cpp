/*
 * Implements the scene's lights as nodes that put themselves on their scene's light list on enter
 * and take themselves off on exit or destruction. Position and direction have no fields of their
 * own: getLightData reads them from the node's world transform on each call, so moving or turning
 * the node or a parent is enough. Each override starts from its base's record and adds what its
 * kind needs.
 */
#include "engine/3d/Lights.h"

namespace engine {
namespace {

// Elements 8 to 10 are the third column, where the transform sends the z axis; negated, they give
// the way the node faces. Scale in the transform stays in the length, so the result need not be a
// unit vector.
Vec3 forwardOf(const Mat4& transform) {
    return -Vec3(transform.m[8], transform.m[9], transform.m[10]);
}

Vec3 worldPositionOf(const Node& node) {
    Vec3 position;
    node.getNodeToWorldTransform().transformPoint(&position);
    return position;
}

template <class Light>
Light* makeLight(const Color3B& color) {
    Light* light = makeAutoreleased<Light>();
    light->setColor(color);
    return light;
}

}  // namespace

BaseLight::~BaseLight() {
    leaveScene();
}

LightData BaseLight::getLightData() const {
    LightData data;
    data.type = getLightType();
    data.enabled = _enabled;
    data.flag = static_cast<unsigned>(_lightFlag);
    data.color = getDisplayedColor();
    data.intensity = _intensity;
    return data;
}

void BaseLight::onEnter() {
    // Entering again in the same scene does not add the light twice, and a new scene is joined
    // only after the old one is left.
    if (Scene* scene = getScene(); scene != _litScene.get()) {
        leaveScene();
        _litScene = scene;
        if (scene) scene->addLight(this);
    }
    Node::onEnter();
}

void BaseLight::onExit() {
    leaveScene();
    Node::onExit();
}

// Works for both onExit and the destructor: the reset turns a second call into a no-op, and the
// weak reference is empty if the scene went first.
void BaseLight::leaveScene() {
    if (_litScene) _litScene->removeLight(this);
    _litScene.reset();
}

// Takes a direction in the parent's space and replaces the whole rotation, with no roll. For (0,
// -1, -1) the yaw is 0 and the pitch is -atan2(1, 1), or -45 degrees, which tips the negative z
// axis downwards.
void AimedLight::setDirection(const Vec3& direction) {
    const float yaw = std::atan2(-direction.x, -direction.z);
    const float pitch = -std::atan2(-direction.y, std::hypot(direction.x, direction.z));
    setRotation3D({radiansToDegrees(pitch), radiansToDegrees(yaw), 0});
}

Vec3 AimedLight::getDirection() const {
    return forwardOf(getNodeToParentTransform());
}

Vec3 AimedLight::getDirectionInWorld() const {
    return forwardOf(getNodeToWorldTransform());
}

LightData AimedLight::getLightData() const {
    LightData data = BaseLight::getLightData();
    data.direction = getDirectionInWorld();
    return data;
}

DirectionLight* DirectionLight::create(const Vec3& direction, const Color3B& color) {
    auto* light = makeLight<DirectionLight>(color);
    light->setDirection(direction);
    return light;
}

PointLight* PointLight::create(const Vec3& position, const Color3B& color, float range) {
    auto* light = makeLight<PointLight>(color);
    light->setPosition3D(position);
    light->setRange(range);
    return light;
}

LightData PointLight::getLightData() const {
    LightData data = BaseLight::getLightData();
    data.position = worldPositionOf(*this);
    data.range = _range;
    return data;
}

SpotLight* SpotLight::create(const Vec3& direction, const Vec3& position, const Color3B& color, float innerAngle,
                             float outerAngle, float range) {
    auto* light = makeLight<SpotLight>(color);
    light->setDirection(direction);
    light->setPosition3D(position);
    light->setInnerAngle(innerAngle);
    light->setOuterAngle(outerAngle);
    light->setRange(range);
    return light;
}

LightData SpotLight::getLightData() const {
    LightData data = AimedLight::getLightData();
    data.position = worldPositionOf(*this);
    data.range = _range;
    data.cosInnerAngle = getCosInnerAngle();
    data.cosOuterAngle = getCosOuterAngle();
    return data;
}

AmbientLight* AmbientLight::create(const Color3B& color) {
    return makeLight<AmbientLight>(color);
}

}  // namespace engine
