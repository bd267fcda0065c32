#pragma once

#include "engine/actions/Action.h"
#include "engine/math/Vec2.h"

namespace engine {

/// Moves its target along a path from where it starts, on top of whatever else moves it meanwhile.
class StackingMove : public ActionInterval {
public:
    void startWithTarget(Node* target) override;

protected:
    using ActionInterval::ActionInterval;

    const Vec2& startPosition() const { return _startPosition; }
    void placeAtOffset(const Vec2& offset);

private:
    Vec2 _startPosition;
    Vec2 _lastPosition;  ///< Where we left the target; any difference is another action's work.
};

class MoveBy : public StackingMove {
public:
    static MoveBy* create(float duration, const Vec2& delta) { return makeAutoreleased<MoveBy>(duration, delta); }

    MoveBy(float duration, const Vec2& delta) : StackingMove(duration), _delta(delta) {}

    MoveBy* clone() const override { return create(_duration, _delta); }
    MoveBy* reverse() const override { return create(_duration, -_delta); }
    void update(float t) override;

protected:
    Vec2 _delta;
};

/// Its reverse goes back by the distance of its latest run, and nowhere before the first.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position) { return makeAutoreleased<MoveTo>(duration, position); }

    MoveTo(float duration, const Vec2& position) : MoveBy(duration, Vec2::ZERO), _destination(position) {}

    MoveTo* clone() const override { return create(_duration, _destination); }
    void startWithTarget(Node* target) override;

private:
    Vec2 _destination;
};

/// Moves in equal parabolic hops. A negative number of them counts as none.
class JumpBy : public StackingMove {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps) {
        return makeAutoreleased<JumpBy>(duration, delta, height, jumps);
    }

    JumpBy(float duration, const Vec2& delta, float height, int jumps)
        : StackingMove(duration), _delta(delta), _height(height), _jumps(jumps < 0 ? 0 : jumps) {}

    JumpBy* clone() const override { return create(_duration, _delta, _height, _jumps); }
    JumpBy* reverse() const override { return create(_duration, -_delta, _height, _jumps); }
    void update(float t) override;

protected:
    Vec2 _delta;
    float _height;
    int _jumps;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps) {
        return makeAutoreleased<JumpTo>(duration, position, height, jumps);
    }

    JumpTo(float duration, const Vec2& position, float height, int jumps)
        : JumpBy(duration, Vec2::ZERO, height, jumps), _destination(position) {}

    JumpTo* clone() const override { return create(_duration, _destination, _height, _jumps); }
    JumpTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

private:
    Vec2 _destination;
};

/// A cubic Bézier curve that begins wherever the target stands.
struct BezierConfig {
    Vec2 endPosition;
    Vec2 controlPoint1;
    Vec2 controlPoint2;
};

/// Follows a curve whose points are relative to the start.
class BezierBy : public StackingMove {
public:
    static BezierBy* create(float duration, const BezierConfig& curve) {
        return makeAutoreleased<BezierBy>(duration, curve);
    }

    BezierBy(float duration, const BezierConfig& curve) : StackingMove(duration), _curve(curve) {}

    BezierBy* clone() const override { return create(_duration, _curve); }
    BezierBy* reverse() const override;
    void update(float t) override;

protected:
    BezierConfig _curve;
};

class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const BezierConfig& curve) {
        return makeAutoreleased<BezierTo>(duration, curve);
    }

    BezierTo(float duration, const BezierConfig& curve) : BezierBy(duration, {}), _absoluteCurve(curve) {}

    BezierTo* clone() const override { return create(_duration, _absoluteCurve); }
    BezierTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

private:
    BezierConfig _absoluteCurve;
};

/// Places its target on the circle about `center` through `start`, whatever else moves it. It has no clone or reverse.
class CircleBy : public ActionInterval {
public:
    static CircleBy* create(float duration, const Vec2& center, const Vec2& start, float radians, bool clockwise) {
        return makeAutoreleased<CircleBy>(duration, center, start, radians, clockwise);
    }

    CircleBy(float duration, const Vec2& center, const Vec2& start, float radians, bool clockwise);

    CircleBy* clone() const override { return nullptr; }
    CircleBy* reverse() const override { return nullptr; }
    void update(float t) override;

private:
    Vec2 _center;
    float _radius;
    float _startAngle;
    float _sweep;
};

}  // namespace engine
