#pragma once

#include <array>

#include "engine/actions/Action.h"
#include "engine/actions/easing/EasingCurves.h"
#include "engine/foundation/RefPtr.h"

namespace engine {

/// Replays an action with its progress bent by a curve. Every `create` of the family answers null without an action.
class ActionEase : public ActionInterval {
public:
    bool initWithAction(ActionInterval* action);

    virtual ActionInterval* getInnerAction() { return _inner; }

    ActionEase* clone() const override { return nullptr; }
    ActionEase* reverse() const override { return nullptr; }
    bool contains(const Action* action) const override {
        return action == this || (_inner && _inner->contains(action));
    }
    void startWithTarget(Node* target) override;
    void stop() override;
    /// Passes `t` on as it is; subclasses call this with the value of their curve.
    void update(float t) override;

protected:
    ActionInterval* clonedInner() const { return _inner ? _inner->clone() : nullptr; }
    ActionInterval* reversedInner() const { return _inner ? _inner->reverse() : nullptr; }

private:
    RefPtr<ActionInterval> _inner;
};

/// The base of the eases along a power curve; the rate is the exponent.
class EaseRateAction : public ActionEase {
public:
    bool initWithAction(ActionInterval* action, float rate);

    float getRate() const { return _rate; }
    void setRate(float rate) { _rate = rate; }

private:
    float _rate = 1;
};

/// The base of the eases that oscillate.
class EaseElastic : public ActionEase {
public:
    bool initWithAction(ActionInterval* action, float period);

    float getPeriod() const { return _period; }
    void setPeriod(float period) { _period = period; }

private:
    float _period = kDefaultElasticPeriod;
};

/// The base of the eases that bounce.
class EaseBounce : public ActionEase {};

/// Eases along a one-dimensional cubic Bézier curve, which is a straight line until its values are set.
class EaseBezierAction : public ActionEase {
public:
    static EaseBezierAction* create(ActionInterval* action);

    virtual void setBezierParamer(float p0, float p1, float p2, float p3) { _values = {p0, p1, p2, p3}; }

    EaseBezierAction* clone() const override;
    EaseBezierAction* reverse() const override;
    void update(float t) override;

private:
    std::array<float, 4> _values{0, 1.0f / 3, 2.0f / 3, 1};
};

/// An ease along `Curve` whose reverse runs along `ReverseCurve`.
template <float (*Curve)(float), float (*ReverseCurve)(float) = Curve, class Base = ActionEase>
class CurveEase : public Base {
public:
    static CurveEase* create(ActionInterval* action) {
        return makeInitialized<CurveEase>(&Base::initWithAction, action);
    }

    CurveEase* clone() const override { return create(this->clonedInner()); }
    ActionEase* reverse() const override { return CurveEase<ReverseCurve, Curve, Base>::create(this->reversedInner()); }
    void update(float t) override { Base::update(Curve(t)); }
};

template <float (*Curve)(float, float), bool ReverseInvertsRate>
class RateEase : public EaseRateAction {
public:
    static RateEase* create(ActionInterval* action, float rate) {
        return makeInitialized<RateEase>(&EaseRateAction::initWithAction, action, rate);
    }

    RateEase* clone() const override { return create(clonedInner(), getRate()); }
    RateEase* reverse() const override {
        return create(reversedInner(), ReverseInvertsRate ? 1 / getRate() : getRate());
    }
    void update(float t) override { ActionEase::update(Curve(t, getRate())); }
};

template <float (*Curve)(float, float), float (*ReverseCurve)(float, float) = Curve>
class ElasticEase : public EaseElastic {
public:
    static ElasticEase* create(ActionInterval* action, float period = kDefaultElasticPeriod) {
        return makeInitialized<ElasticEase>(&EaseElastic::initWithAction, action, period);
    }

    ElasticEase* clone() const override { return create(clonedInner(), getPeriod()); }
    EaseElastic* reverse() const override {
        return ElasticEase<ReverseCurve, Curve>::create(reversedInner(), getPeriod());
    }
    void update(float t) override { ActionEase::update(Curve(t, getPeriod())); }
};

using EaseIn = RateEase<easeRateIn, true>;
using EaseOut = RateEase<easeRateOut, true>;
using EaseInOut = RateEase<easeRateInOut, false>;

using EaseElasticIn = ElasticEase<easeElasticIn, easeElasticOut>;
using EaseElasticOut = ElasticEase<easeElasticOut, easeElasticIn>;
using EaseElasticInOut = ElasticEase<easeElasticInOut>;

using EaseBounceIn = CurveEase<easeBounceIn, easeBounceOut, EaseBounce>;
using EaseBounceOut = CurveEase<easeBounceOut, easeBounceIn, EaseBounce>;
using EaseBounceInOut = CurveEase<easeBounceInOut, easeBounceInOut, EaseBounce>;

using EaseExponentialIn = CurveEase<easeExpoIn, easeExpoOut>;
using EaseExponentialOut = CurveEase<easeExpoOut, easeExpoIn>;
using EaseExponentialInOut = CurveEase<easeExpoInOut>;

using EaseSineIn = CurveEase<easeSineIn, easeSineOut>;
using EaseSineOut = CurveEase<easeSineOut, easeSineIn>;
using EaseSineInOut = CurveEase<easeSineInOut>;

using EaseBackIn = CurveEase<easeBackIn, easeBackOut>;
using EaseBackOut = CurveEase<easeBackOut, easeBackIn>;
using EaseBackInOut = CurveEase<easeBackInOut>;

// From here on an In reverses into an In and an Out into an Out; shipped scripts are tuned to this.
using EaseQuadraticActionIn = CurveEase<easeQuadIn>;
using EaseQuadraticActionOut = CurveEase<easeQuadOut>;
using EaseQuadraticActionInOut = CurveEase<easeQuadInOut>;

using EaseCubicActionIn = CurveEase<easeCubicIn>;
using EaseCubicActionOut = CurveEase<easeCubicOut>;
using EaseCubicActionInOut = CurveEase<easeCubicInOut>;

using EaseQuarticActionIn = CurveEase<easeQuartIn>;
using EaseQuarticActionOut = CurveEase<easeQuartOut>;
using EaseQuarticActionInOut = CurveEase<easeQuartInOut>;

using EaseQuinticActionIn = CurveEase<easeQuintIn>;
using EaseQuinticActionOut = CurveEase<easeQuintOut>;
using EaseQuinticActionInOut = CurveEase<easeQuintInOut>;

using EaseCircleActionIn = CurveEase<easeCircIn>;
using EaseCircleActionOut = CurveEase<easeCircOut>;
using EaseCircleActionInOut = CurveEase<easeCircInOut>;

}  // namespace engine
