#pragma once

#include "engine/actions/Action.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace engine {

// These actions read the target's value once, at their start, and overwrite what others do to it meanwhile.
// Angles are in degrees.

/// What the two rotations share. In the flat forms x and y are the target's two rotation skews.
template <class Rotation>
class RotationAction : public ActionInterval {
public:
    static Rotation* create(float duration, float angle) { return create(duration, angle, angle); }
    static Rotation* create(float duration, float angleX, float angleY) {
        return makeAutoreleased<Rotation>(duration, Vec3(angleX, angleY, 0), false);
    }
    static Rotation* create(float duration, const Vec3& angles) {
        return makeAutoreleased<Rotation>(duration, angles, true);
    }

    RotationAction(float duration, const Vec3& angles, bool is3D)
        : ActionInterval(duration), _angles(angles), _is3D(is3D) {}

protected:
    Vec3 _angles;
    bool _is3D;
    Vec3 _start;
};

/// Turns the short way round, provided the destination lies within one turn of the start.
class RotateTo : public RotationAction<RotateTo> {
public:
    using RotationAction::RotationAction;

    RotateTo* clone() const override { return makeAutoreleased<RotateTo>(_duration, _angles, _is3D); }
    RotateTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec3 _delta;
};

class RotateBy : public RotationAction<RotateBy> {
public:
    using RotationAction::RotationAction;

    RotateBy* clone() const override { return makeAutoreleased<RotateBy>(_duration, _angles, _is3D); }
    RotateBy* reverse() const override { return makeAutoreleased<RotateBy>(_duration, -_angles, _is3D); }
    void startWithTarget(Node* target) override;
    void update(float t) override;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale) { return create(duration, scale, scale, scale); }
    static ScaleTo* create(float duration, float x, float y) { return create(duration, x, y, 1); }
    static ScaleTo* create(float duration, float x, float y, float z) {
        return makeAutoreleased<ScaleTo>(duration, Vec3(x, y, z));
    }

    ScaleTo(float duration, const Vec3& scale) : ActionInterval(duration), _scale(scale) {}

    ScaleTo* clone() const override { return makeAutoreleased<ScaleTo>(_duration, _scale); }
    ScaleTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec3 _scale;  ///< For `ScaleBy`, the factors.
    Vec3 _start;
    Vec3 _delta;
};

class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float factor) { return create(duration, factor, factor, factor); }
    static ScaleBy* create(float duration, float x, float y) { return create(duration, x, y, 1); }
    static ScaleBy* create(float duration, float x, float y, float z) {
        return makeAutoreleased<ScaleBy>(duration, Vec3(x, y, z));
    }

    using ScaleTo::ScaleTo;

    ScaleBy* clone() const override { return makeAutoreleased<ScaleBy>(_duration, _scale); }
    ScaleBy* reverse() const override { return create(_duration, 1 / _scale.x, 1 / _scale.y, 1 / _scale.z); }
    void startWithTarget(Node* target) override;
};

class SkewTo : public ActionInterval {
public:
    static SkewTo* create(float duration, float x, float y) { return makeAutoreleased<SkewTo>(duration, Vec2(x, y)); }

    SkewTo(float duration, const Vec2& skew) : ActionInterval(duration), _skew(skew) {}

    SkewTo* clone() const override { return create(_duration, _skew.x, _skew.y); }
    SkewTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 _skew;  ///< For `SkewBy`, the amounts.
    Vec2 _start;
    Vec2 _delta;
};

class SkewBy : public SkewTo {
public:
    static SkewBy* create(float duration, float x, float y) { return makeAutoreleased<SkewBy>(duration, Vec2(x, y)); }

    using SkewTo::SkewTo;

    SkewBy* clone() const override { return create(_duration, _skew.x, _skew.y); }
    SkewBy* reverse() const override { return create(_duration, -_skew.x, -_skew.y); }
    void startWithTarget(Node* target) override;
};

}  // namespace engine
