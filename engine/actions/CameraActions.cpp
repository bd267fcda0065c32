#include "engine/actions/CameraActions.h"

#include "engine/actions/composite/ReverseTime.h"
#include "engine/scene/Node.h"

namespace engine {

void ActionCamera::setEye(const Vec3& eye) {
    _eye = eye;
    installTransform();
}

void ActionCamera::setCenter(const Vec3& center) {
    _center = center;
    installTransform();
}

void ActionCamera::setUp(const Vec3& up) {
    _up = up;
    installTransform();
}

ActionInterval* ActionCamera::reverse() const {
    return ReverseTime::create(this);
}

void ActionCamera::installTransform() {
    if (!_target) return;

    Mat4 view;
    Mat4::createLookAt(_eye, _center, _up, &view);
    const Vec2 anchor = _target->getAnchorPointInPoints();
    Mat4 transform;
    transform.translate(anchor.x, anchor.y, 0);
    transform.multiply(view);
    transform.translate(-anchor.x, -anchor.y, 0);
    _target->setAdditionalTransform(&transform);
}

OrbitCamera* OrbitCamera::create(float duration, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                                 float angleX, float deltaAngleX) {
    return makeAutoreleased<OrbitCamera>(duration, Spherical{radius, angleZ, angleX},
                                         Spherical{deltaRadius, deltaAngleZ, deltaAngleX});
}

OrbitCamera::OrbitCamera(float duration, const Spherical& start, const Spherical& delta)
    : _start(start), _delta(delta) {
    initWithDuration(duration);
}

void OrbitCamera::sphericalRadius(float* radius, float* zenith, float* azimuth) const {
    const auto nonZero = [](float length) { return length == 0 ? kUnitDistance : length; };
    const Vec3 offset = getEye() - getCenter();
    const float distance = nonZero(offset.length());
    const float elevation = std::asin(offset.y / nonZero(Vec2(offset.x, offset.y).length()));
    *radius = distance / kUnitDistance;
    *zenith = std::acos(offset.z / distance);
    *azimuth = offset.x < 0 ? kPi - elevation : elevation;
}

void OrbitCamera::startWithTarget(Node* target) {
    ActionCamera::startWithTarget(target);
    Spherical eye{};
    sphericalRadius(&eye.radius, &eye.zenith, &eye.azimuth);
    if (std::isnan(_start.radius)) _start.radius = eye.radius;
    if (std::isnan(_start.zenith)) _start.zenith = radiansToDegrees(eye.zenith);
    if (std::isnan(_start.azimuth)) _start.azimuth = radiansToDegrees(eye.azimuth);
}

void OrbitCamera::update(float t) {
    const float distance = (_start.radius + _delta.radius * t) * kUnitDistance;
    const float zenith = degreesToRadians(_start.zenith + _delta.zenith * t);
    const float azimuth = degreesToRadians(_start.azimuth + _delta.azimuth * t);
    const Vec3 direction(std::sin(zenith) * std::cos(azimuth), std::sin(zenith) * std::sin(azimuth), std::cos(zenith));
    setEye(getCenter() + direction * distance);
}

}  // namespace engine
