#pragma once

#include <cfloat>

#include "engine/actions/Action.h"
#include "engine/math/Vec3.h"

namespace engine {

/// Turns its target about its anchor as if it were seen from another place, through the target's additional transform.
/// Each setter installs the transform at once; without a target it only stores its value.
class ActionCamera : public ActionInterval {
public:
    const Vec3& getEye() const { return _eye; }
    void setEye(const Vec3& eye);
    void setEye(float x, float y, float z) { setEye({x, y, z}); }
    const Vec3& getCenter() const { return _center; }
    void setCenter(const Vec3& center);
    const Vec3& getUp() const { return _up; }
    void setUp(const Vec3& up);

    /// Copies nothing: the result is the default camera.
    ActionCamera* clone() const override { return makeAutoreleased<ActionCamera>(); }
    ActionInterval* reverse() const override;

protected:
    /// The eye's distance for a radius of 1: so small that the view turns the target without shifting it.
    static constexpr float kUnitDistance = FLT_EPSILON;

private:
    void installTransform();

    Vec3 _center;
    Vec3 _eye{0, 0, kUnitDistance};
    Vec3 _up{0, 1, 0};
};

/// Moves the eye on a sphere about the centre. Angles are in degrees: z is the zenith and x the azimuth. A start value
/// given as NaN is taken from where the eye stands when the action starts.
class OrbitCamera : public ActionCamera {
public:
    static OrbitCamera* create(float duration, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                               float angleX, float deltaAngleX);

    struct Spherical {
        float radius;
        float zenith;
        float azimuth;
    };

    OrbitCamera(float duration, const Spherical& start, const Spherical& delta);

    /// Where the eye stands, with the angles in radians.
    void sphericalRadius(float* radius, float* zenith, float* azimuth) const;

    OrbitCamera* clone() const override { return makeAutoreleased<OrbitCamera>(_duration, _start, _delta); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Spherical _start;
    Spherical _delta;
};

}  // namespace engine
