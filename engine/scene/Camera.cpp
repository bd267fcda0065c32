/*
 * Gives a scene node a projection and derives from its placement the matrices that map the world
 * to clip space and back. The default setup copies the Director's projection and window, and
 * remembers both with the resulting placement, so that later calls can tell whether it is outdated
 * or the camera has moved. View matrices are cached and checked against the node's transform on
 * each request. Entering and leaving a scene keeps the camera in that scene's list.
 */
#include "engine/scene/Camera.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/main-loop/Director.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

constexpr float kDefaultFieldOfView = 60;
constexpr float kDefaultNearPlane = 10;
constexpr float kOrthographicDepth = 1024;

/// The angles of `Node::setRotation3D` for a rotation.
Vec3 toNodeAngles(const Quaternion& q) {
    const float x = std::atan2(2 * (q.w * q.x + q.y * q.z), 1 - 2 * (q.x * q.x + q.y * q.y));
    // Rounding can push the sine slightly past 1, where `asin` would give NaN.
    const float y = std::asin(std::clamp(2 * (q.w * q.y - q.x * q.z), -1.0f, 1.0f));
    const float z = std::atan2(2 * (q.w * q.z + q.x * q.y), 1 - 2 * (q.y * q.y + q.z * q.z));
    // Only z changes sign: a quaternion with w and z both 0.7071 yields 90 degrees from `atan2`
    // and is returned as -90.
    return {radiansToDegrees(x), radiansToDegrees(y), -radiansToDegrees(z)};
}

}  // namespace

Camera* Camera::create() {
    return makeInitialized<Camera>(&Camera::initDefault);
}

Camera* Camera::createPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane) {
    Camera* camera = makeAutoreleased<Camera>();
    camera->setPerspective(fieldOfView, aspectRatio, nearPlane, farPlane);
    return camera;
}

Camera* Camera::createOrthographic(float width, float height, float nearPlane, float farPlane) {
    Camera* camera = makeAutoreleased<Camera>();
    camera->setOrthographic(width, height, nearPlane, farPlane);
    return camera;
}

Camera::~Camera() {
    // The scene lists cameras by plain pointer, so this one must leave the list before it dies.
    setScene(nullptr);
}

bool Camera::initDefault() {
    const Director* director = Director::getInstance();
    const auto [width, height] = director->getWinSize();
    switch (director->getProjection()) {
        case Director::Projection::Perspective:
            // The far plane lies half a window height behind z = 0: with a height of 640, it cuts
            // at z = -320.
            setPerspective(kDefaultFieldOfView, width / height, kDefaultNearPlane, director->getZEye() + height / 2);
            setPosition3D({width / 2, height / 2, director->getZEye()});
            lookAt({width / 2, height / 2, 0});
            break;
        case Director::Projection::Orthographic:
            setOrthographic(width, height, -kOrthographicDepth, kOrthographicDepth);
            setPosition3D(Vec3::ZERO);
            setRotation3D(Vec3::ZERO);
            break;
        case Director::Projection::Custom: break;
    }
    // Comes last, as it records the placement just set. A custom projection changes nothing above
    // but is recorded too.
    _madeFor = DefaultView{director->getProjection(), director->getWinSize(), getPlacementUnderRoot()};
    return true;
}

bool Camera::refreshDefault() {
    const Director* director = Director::getInstance();
    // A camera made with a projection of its own has no record, so a refresh replaces that
    // projection with the default.
    const bool madeForThese = _madeFor && _madeFor->projection == director->getProjection() &&
                              _madeFor->window.equals(director->getWinSize());
    return !madeForThese && initDefault();
}

bool Camera::isInDefaultPlace() const {
    return _madeFor && getPlacementUnderRoot() == _madeFor->placement;
}

Mat4 Camera::getWorldToClipMatrix() const {
    return _projection * getPlacementUnderRoot().getInversed();
}

Mat4 Camera::getPlacementUnderRoot() const {
    Mat4 placement = getNodeToParentTransform();
    // Stops below the node without a parent. For root, layer and camera the result is layer times
    // camera; a camera without a parent yields its own transform.
    for (const Node* above = getParent(); above && above->getParent(); above = above->getParent()) {
        placement = above->getNodeToParentTransform() * placement;
    }
    return placement;
}

void Camera::setPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane) {
    Mat4::createPerspective(fieldOfView, aspectRatio, nearPlane, farPlane, &_projection);
    _type = Type::PERSPECTIVE;
    _viewProjectionDirty = true;
}

void Camera::setOrthographic(float width, float height, float nearPlane, float farPlane) {
    Mat4::createOrthographicOffCenter(0, width, 0, height, nearPlane, farPlane, &_projection);
    _type = Type::ORTHOGRAPHIC;
    _viewProjectionDirty = true;
}

const Mat4& Camera::getViewMatrix() const {
    const Mat4 placement = getNodeToWorldTransform();
    // Compares the whole transform, so a move of any ancestor is noticed without notification.
    if (placement != _viewInverse) {
        _viewInverse = placement;
        _view = placement.getInversed();
        _viewProjectionDirty = true;
    }
    return _view;
}

const Mat4& Camera::getViewProjectionMatrix() const {
    // Must come before the test of the flag, which this call may set.
    const Mat4& view = getViewMatrix();
    if (_viewProjectionDirty) {
        _viewProjection = _projection * view;
        _viewProjectionDirty = false;
    }
    return _viewProjection;
}

// Works from the present position, so set that first. `up` must not be parallel to the line of
// sight, or their cross product gives no x axis. From (0, 0, 10) towards the origin, z is (0, 0,
// 1), x is (1, 0, 0) and y is (0, 1, 0), which is no rotation.
void Camera::lookAt(const Vec3& target, const Vec3& up) {
    const Vec3 z = (getPosition3D() - target).getNormalized();
    const Vec3 x = up.getNormalized().getCross(z).getNormalized();
    const Vec3 y = z.getCross(x).getNormalized();
    const Mat4 axes(x.x, y.x, z.x, 0,  //
                    x.y, y.y, z.y, 0,  //
                    x.z, y.z, z.z, 0,  //
                    0, 0, 0, 1);
    Quaternion rotation;
    axes.getRotation(&rotation);
    setRotation3D(toNodeAngles(rotation));
}

void Camera::unproject(const Size& viewport, const Vec3* source, Vec3* destination) const {
    // In a 200 x 100 viewport, the point (150, 25) at depth 0.5 becomes (0.5, 0.5, 0).
    const Vec4 clip(2 * source->x / viewport.width - 1, 2 * (viewport.height - source->y) / viewport.height - 1,
                    2 * source->z - 1, 1);
    // The result is divided by its w to undo the perspective, or left as it is when w is 0.
    const Vec4 world = getViewProjectionMatrix().getInversed() * clip;
    *destination = Vec3(world.x, world.y, world.z) / (world.w != 0 ? world.w : 1);
}

bool Camera::isReplayable() const {
    // Compares the exact type, so a subclass answers false unless it overrides this.
    return typeid(*this) == typeid(Camera);
}

void Camera::onEnter() {
    // A scene assigned beforehand is kept; leaving clears it either way.
    if (!_scene) setScene(getScene());
    Node::onEnter();
}

void Camera::onExit() {
    setScene(nullptr);
    Node::onExit();
}

void Camera::setScene(Scene* scene) {
    // Without this, setting the same scene again would needlessly move the camera to the end of
    // its list.
    if (scene == _scene) return;
    if (_scene) std::erase(_scene->_cameras, this);
    _scene = scene;
    if (scene) scene->_cameras.push_back(this);
}

}  // namespace engine
