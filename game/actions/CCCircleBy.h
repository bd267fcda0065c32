#pragma once

#include "engine/actions/Action.h"
#include "engine/math/Vec2.h"

/// Moves its target clockwise along a circle. It counts frames, not time, so it covers the whole angle only when the
/// game keeps its frame rate; shipped scripts are tuned to this.
class CCCircleBy : public engine::ActionInterval {
public:
    /// The start point gives only the radius: the path begins at the top of the circle or at its bottom. The angle is
    /// in radians.
    static CCCircleBy* create(const engine::Vec2& centre, const engine::Vec2& startPoint, bool fromTop, float duration,
                              float angle);
    bool init(const engine::Vec2& centre, const engine::Vec2& startPoint, bool fromTop, float duration, float angle);

    CCCircleBy* clone() const override { return nullptr; }
    CCCircleBy* reverse() const override { return nullptr; }
    void update(float t) override;

private:
    engine::Vec2 _centre;
    float _radius = 0;
    float _anglePerFrame = 0;
    float _frame = 1;
    bool _fromTop = false;
};
