/*
 * Computes the curves that bend an action's progress. Small templates build many of them: `power`
 * and `powerOut` give in and out shapes, and `inThenOut` joins an in curve to its mirror image.
 * The adapters `plain` and `periodic` bring the curves to one signature for the table in
 * `easeByType`. No function keeps state, so a result depends on its arguments alone.
 */
#include "engine/actions/easing/EasingCurves.h"

#include <iterator>

#include "engine/math/Scalar.h"

namespace engine {
namespace {

// Makes `back` dip to about -0.1 near t = 0.42 before it rises to 1.
constexpr float kBackOvershoot = 1.70158f;
// Larger, because `inThenOut` halves the curve: a dip of about -0.2 comes out as -0.1.
constexpr float kBackInOutOvershoot = 2.5949094f;
constexpr float kElasticInOutPeriod = 0.45000002f;

// The exponent must be at least 1. `power<1>` returns its argument and serves as the linear curve.
template <int Exponent>
float power(float base) {
    float result = base;
    for (int i = 1; i < Exponent; ++i)
        result *= base;
    return result;
}

template <int Exponent>
float powerOut(float t) {
    return 1 - power<Exponent>(1 - t);
}

/// Runs an easing-in curve to the half-way point and its mirror image from there.
template <class Curve>
float inThenOut(float t, Curve in) {
    const float u = 2 * t;
    // With `power<2>`, t = 0.25 gives 0.5 * 0.25 = 0.125, and t = 0.75 gives 1 - 0.125 = 0.875.
    // The halves meet at 0.5 if `in(1)` is 1.
    return u < 1 ? 0.5f * in(u) : 1 - 0.5f * in(2 - u);
}

float back(float t, float overshoot) {
    return t * t * ((overshoot + 1) * t - overshoot);
}

float oscillation(float t, float period, float defaultPeriod) {
    if (period == 0) period = defaultPeriod;
    // The shift by a quarter period makes this -1 at t = 0, so that `easeElasticOut` leaves from 0
    // and `easeElasticIn` arrives at 1.
    return std::sin((t - period / 4) * 2 * kPi / period);
}

template <float (*Curve)(float)>
float plain(float t, const float* /*params*/) {
    return Curve(t);
}

template <float (*Curve)(float, float)>
float periodic(float t, const float* params) {
    // Without params the in-out curve gets 0.3 as well; its own default applies only when the
    // period passed is 0.
    return Curve(t, params ? params[0] : kDefaultElasticPeriod);
}

}  // namespace

float easeSineIn(float t) {
    return 1 - std::cos(t * kHalfPi);
}
float easeSineOut(float t) {
    return std::sin(t * kHalfPi);
}
float easeSineInOut(float t) {
    return -0.5f * (std::cos(kPi * t) - 1);
}

float easeQuadIn(float t) {
    return power<2>(t);
}
float easeQuadOut(float t) {
    return powerOut<2>(t);
}
float easeQuadInOut(float t) {
    return inThenOut(t, power<2>);
}

float easeCubicIn(float t) {
    return power<3>(t);
}
float easeCubicOut(float t) {
    return powerOut<3>(t);
}
float easeCubicInOut(float t) {
    return inThenOut(t, power<3>);
}

float easeQuartIn(float t) {
    return power<4>(t);
}
float easeQuartOut(float t) {
    return powerOut<4>(t);
}
float easeQuartInOut(float t) {
    return inThenOut(t, power<4>);
}

float easeQuintIn(float t) {
    return power<5>(t);
}
float easeQuintOut(float t) {
    return powerOut<5>(t);
}
float easeQuintInOut(float t) {
    return inThenOut(t, power<5>);
}

float easeExpoIn(float t) {
    // At t = 0 the formula gives 2^-10 - 0.001, slightly below 0, hence the exact 0.
    return t == 0 ? 0 : std::exp2(10 * (t - 1)) - 0.001f;
}
float easeExpoOut(float t) {
    // The formula only reaches 1 - 2^-10, about 0.999, so the end is set separately.
    return t == 1 ? 1 : 1 - std::exp2(-10 * t);
}
float easeExpoInOut(float t) {
    return inThenOut(t, [](float u) { return std::exp2(10 * (u - 1)); });
}

float easeCircIn(float t) {
    return static_cast<float>(1 - std::sqrt(double{1 - t * t}));
}
float easeCircOut(float t) {
    return std::sqrt(1 - power<2>(t - 1));
}
float easeCircInOut(float t) {
    return inThenOut(t, easeCircIn);
}

float easeElasticIn(float t, float period) {
    if (t == 0 || t == 1) return t;
    return -std::exp2(10 * (t - 1)) * oscillation(t - 1, period, kDefaultElasticPeriod);
}

float easeElasticOut(float t, float period) {
    if (t == 0 || t == 1) return t;
    return std::exp2(-10 * t) * oscillation(t, period, kDefaultElasticPeriod) + 1;
}

float easeElasticInOut(float t, float period) {
    if (t == 0 || t == 1) return t;
    const float v = 2 * t - 1;
    // In the middle v is 0 and the swing is -0.5, so both branches meet at 0.5.
    const float swing = 0.5f * std::exp2(-10 * std::abs(v)) * oscillation(v, period, kElasticInOutPeriod);
    return v < 0 ? -swing : swing + 1;
}

float easeBackIn(float t) {
    return back(t, kBackOvershoot);
}
float easeBackOut(float t) {
    return 1 - back(1 - t, kBackOvershoot);
}
float easeBackInOut(float t) {
    return inThenOut(t, [](float u) { return back(u, kBackInOutOvershoot); });
}

float easeBounceIn(float t) {
    return 1 - easeBounceOut(1 - t);
}

float easeBounceOut(float t) {
    // 7.5625 is 2.75 squared, so the first arc reaches 1 at t = 1 / 2.75. Each later arc starts
    // and ends at 1 and sinks to its `height` in between.
    const auto parabola = [t](float vertex, float height) { return 7.5625f * (t - vertex) * (t - vertex) + height; };
    if (t < 1 / 2.75) return parabola(0, 0);
    if (t < 2 / 2.75) return parabola(1.5f / 2.75f, 0.75f);
    if (t < 2.5 / 2.75) return parabola(2.25f / 2.75f, 0.9375f);
    return parabola(2.625f / 2.75f, 0.984375f);
}

float easeBounceInOut(float t) {
    return inThenOut(t, easeBounceIn);
}

float easeRateIn(float t, float rate) {
    return std::pow(t, rate);
}
float easeRateOut(float t, float rate) {
    // The inverse of `easeRateIn`, not its mirror image: at rate 2, t = 0.25 gives 0.5. The rate
    // must not be 0.
    return std::pow(t, 1 / rate);
}
float easeRateInOut(float t, float rate) {
    return inThenOut(t, [rate](float u) { return std::pow(u, rate); });
}

float cubicBezierValue(float a, float b, float c, float d, float t) {
    const float rest = 1 - t;
    return a * power<3>(rest) + 3 * b * t * rest * rest + 3 * c * t * t * rest + d * power<3>(t);
}

float easeCustom(float t, const float* params) {
    // The x values at the even indexes go unread, since `t` is the curve parameter itself.
    return params ? cubicBezierValue(params[1], params[3], params[5], params[7], t) : t;
}

float easeByType(float t, int type, const float* params) {
    // An entry's index is its stored code plus 1, so entries must keep their places: code 4 is
    // index 5, `easeQuadIn`.
    constexpr int kFirstCode = -1;
    // clang-format off
    static constexpr float (*kCurves[])(float, const float*) = {
        easeCustom,              plain<power<1>>,
        plain<easeSineIn>,       plain<easeSineOut>,       plain<easeSineInOut>,
        plain<easeQuadIn>,       plain<easeQuadOut>,       plain<easeQuadInOut>,
        plain<easeCubicIn>,      plain<easeCubicOut>,      plain<easeCubicInOut>,
        plain<easeQuartIn>,      plain<easeQuartOut>,      plain<easeQuartInOut>,
        plain<easeQuintIn>,      plain<easeQuintOut>,      plain<easeQuintInOut>,
        plain<easeExpoIn>,       plain<easeExpoOut>,       plain<easeExpoInOut>,
        plain<easeCircIn>,       plain<easeCircOut>,       plain<easeCircInOut>,
        periodic<easeElasticIn>, periodic<easeElasticOut>, periodic<easeElasticInOut>,
        plain<easeBackIn>,       plain<easeBackOut>,       plain<easeBackInOut>,
        plain<easeBounceIn>,     plain<easeBounceOut>,     plain<easeBounceInOut>,
    };
    // clang-format on
    if (type < kFirstCode || type >= kFirstCode + std::ssize(kCurves)) return easeSineInOut(t);
    return kCurves[type - kFirstCode](t, params);
}

}  // namespace engine
