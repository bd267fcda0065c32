#pragma once

// Pure functions from progress to eased progress. None checks that `t` lies in 0 to 1.
namespace engine {

inline constexpr float kDefaultElasticPeriod = 0.3f;

float easeSineIn(float t);
float easeSineOut(float t);
float easeSineInOut(float t);

float easeQuadIn(float t);
float easeQuadOut(float t);
float easeQuadInOut(float t);

float easeCubicIn(float t);
float easeCubicOut(float t);
float easeCubicInOut(float t);

float easeQuartIn(float t);
float easeQuartOut(float t);
float easeQuartInOut(float t);

float easeQuintIn(float t);
float easeQuintOut(float t);
float easeQuintInOut(float t);

/// Ends at 0.999, not at 1.
float easeExpoIn(float t);
float easeExpoOut(float t);
float easeExpoInOut(float t);

float easeCircIn(float t);
float easeCircOut(float t);
float easeCircInOut(float t);

// A period of 0 stands for the curve's default.
float easeElasticIn(float t, float period);
float easeElasticOut(float t, float period);
float easeElasticInOut(float t, float period);

float easeBackIn(float t);
float easeBackOut(float t);
float easeBackInOut(float t);

float easeBounceIn(float t);
float easeBounceOut(float t);
float easeBounceInOut(float t);

float easeRateIn(float t, float rate);
float easeRateOut(float t, float rate);
float easeRateInOut(float t, float rate);

float cubicBezierValue(float a, float b, float c, float d, float t);

/// The cubic Bézier over the y values of four (x, y) control points: eight floats. Linear when `params` is null.
float easeCustom(float t, const float* params);

/// Picks a curve by the code that editors store: -1 is `easeCustom`, 0 is linear, and 1 to 30 are the families above
/// from sine to bounce, each as in, out and in-out. Any other code is sine in-out. The elastic curves take their period
/// from `params[0]`; `params` may be null.
float easeByType(float t, int type, const float* params);

}  // namespace engine
