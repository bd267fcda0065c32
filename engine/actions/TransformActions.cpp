#include "engine/actions/TransformActions.h"

#include "engine/scene/Node.h"

namespace engine {
namespace {

/// Takes off at most one full turn.
float shorterTurn(float degrees) {
    if (degrees > 180) return degrees - 360;
    if (degrees < -180) return degrees + 360;
    return degrees;
}

Vec3 rotationOf(const Node* node, bool is3D) {
    if (!node) return Vec3::ZERO;
    return is3D ? node->getRotation3D() : Vec3(node->getRotationSkewX(), node->getRotationSkewY(), 0);
}

void rotate(Node* node, bool is3D, const Vec3& start, const Vec3& delta, float t) {
    if (!node) return;
    const Vec3 angles = start + delta * t;
    if (is3D) {
        node->setRotation3D(angles);
    } else if (start.x == start.y && delta.x == delta.y) {
        node->setRotation(angles.x);
    } else {
        node->setRotationSkewX(angles.x);
        node->setRotationSkewY(angles.y);
    }
}

}  // namespace

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = rotationOf(target, _is3D);
    for (const auto axis : {&Vec3::x, &Vec3::y, &Vec3::z}) {
        _start.*axis = std::fmod(_start.*axis, 360.0f);
        _delta.*axis = shorterTurn(_angles.*axis - _start.*axis);
    }
}

void RotateTo::update(float t) {
    rotate(_target, _is3D, _start, _delta, t);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = rotationOf(target, _is3D);
}

void RotateBy::update(float t) {
    rotate(_target, _is3D, _start, _angles, t);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _start.set(target->getScaleX(), target->getScaleY(), target->getScaleZ());
    _delta = _scale - _start;
}

void ScaleTo::update(float t) {
    Node* target = _target;
    if (!target) return;
    const Vec3 scale = _start + _delta * t;
    target->setScaleX(scale.x);
    target->setScaleY(scale.y);
    target->setScaleZ(scale.z);
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    _delta = Vec3(_start.x * _scale.x, _start.y * _scale.y, _start.z * _scale.z) - _start;
}

void SkewTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The two moduli differ, and existing animations depend on it.
    if (target) _start.set(std::fmod(target->getSkewX(), 180.0f), std::fmod(target->getSkewY(), 360.0f));
    _delta.set(shorterTurn(_skew.x - _start.x), shorterTurn(_skew.y - _start.y));
}

void SkewTo::update(float t) {
    Node* target = _target;
    if (!target) return;
    target->setSkewX(_start.x + _delta.x * t);
    target->setSkewY(_start.y + _delta.y * t);
}

void SkewBy::startWithTarget(Node* target) {
    SkewTo::startWithTarget(target);
    _delta = _skew;
}

}  // namespace engine
