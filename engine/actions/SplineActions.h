#pragma once

#include "engine/actions/Action.h"
#include "engine/actions/PointArray.h"
#include "engine/foundation/RefPtr.h"

namespace engine {

/// Moves its target along a cardinal spline through absolute points, on top of whatever else moves it meanwhile.
/// Initialising fails without a point array; with an empty one the target stays where it is.
class CardinalSplineTo : public ActionInterval {
public:
    static CardinalSplineTo* create(float duration, PointArray* points, float tension);

    bool initWithDuration(float duration, PointArray* points, float tension);

    PointArray* getPoints() const { return _points; }
    /// Puts the target on a point given in the spline's coordinates.
    virtual void updatePosition(const Vec2& point);

    CardinalSplineTo* clone() const override { return create(_duration, clonedPoints(), _tension); }
    CardinalSplineTo* reverse() const override { return create(_duration, reversedPoints(), _tension); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    static constexpr float kCatmullRomTension = 0.5f;

    PointArray* clonedPoints() const { return _points ? _points->clone() : nullptr; }
    PointArray* reversedPoints() const { return _points ? _points->reverse() : nullptr; }

    float _tension = 0;

private:
    RefPtr<PointArray> _points;
    Vec2 _lastPosition;
    Vec2 _outsideMoves;  ///< The sum of what others did to the target since the start.
};

/// The same through points relative to where the target starts.
class CardinalSplineBy : public CardinalSplineTo {
public:
    static CardinalSplineBy* create(float duration, PointArray* points, float tension);

    void updatePosition(const Vec2& point) override { CardinalSplineTo::updatePosition(point + _startPosition); }

    CardinalSplineBy* clone() const override { return create(_duration, clonedPoints(), _tension); }
    CardinalSplineBy* reverse() const override { return create(_duration, wayBack(), _tension); }
    void startWithTarget(Node* target) override;

protected:
    PointArray* wayBack() const;

private:
    Vec2 _startPosition;
};

class CatmullRomTo : public CardinalSplineTo {
public:
    static CatmullRomTo* create(float duration, PointArray* points);

    bool initWithDuration(float duration, PointArray* points) {
        return CardinalSplineTo::initWithDuration(duration, points, kCatmullRomTension);
    }

    CatmullRomTo* clone() const override { return create(_duration, clonedPoints()); }
    CatmullRomTo* reverse() const override { return create(_duration, reversedPoints()); }
};

class CatmullRomBy : public CardinalSplineBy {
public:
    static CatmullRomBy* create(float duration, PointArray* points);

    bool initWithDuration(float duration, PointArray* points) {
        return CardinalSplineTo::initWithDuration(duration, points, kCatmullRomTension);
    }

    CatmullRomBy* clone() const override { return create(_duration, clonedPoints()); }
    CatmullRomBy* reverse() const override { return create(_duration, wayBack()); }
};

}  // namespace engine
