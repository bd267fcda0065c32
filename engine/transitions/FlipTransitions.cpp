/*
 * Flips between scenes by orbiting each scene's camera a quarter turn, one after the other. The
 * outgoing scene takes the first half of the duration and the incoming one the second, so only the
 * incoming sequence finishes the transition.
 */
#include "engine/transitions/FlipTransitions.h"

#include "engine/actions/CameraActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/TransformActions.h"
#include "engine/actions/composite/DelayTime.h"
#include "engine/actions/composite/Sequence.h"
#include "engine/actions/composite/Spawn.h"

namespace engine {
namespace {

constexpr float kEdgeOnScale = 0.5f;

/// The direction in which each scene's camera orbits, in degrees, by axis.
constexpr struct {
    float in;
    // Indexed by `Axis`, so the rows must keep the order X, Y, Angular.
    float out;
} kAzimuths[] = {{0, 0}, {90, 90}, {-45, 45}};

}  // namespace

FiniteTimeAction* TransitionFlip::quarterTurn(float fromAngle, float byAngle, float azimuth, float toScale) const {
    const float half = _duration / 2;
    FiniteTimeAction* turn = OrbitCamera::create(half, 1, 0, fromAngle, byAngle, azimuth, 0);
    // `toScale` matters only when zooming; the scaling then runs alongside the turn.
    return _zooms ? Spawn::create(turn, ScaleTo::create(half, toScale)) : turn;
}

void TransitionFlip::startAnimation() {
    const bool forward = _orientation == defaultOrientation(_axis);
    const float byAngle = forward ? 90 : -90;
    const auto& azimuth = kAzimuths[static_cast<int>(_axis)];

    _inScene->setVisible(false);
    if (_zooms) _inScene->setScale(kEdgeOnScale);
    // The wait lets the outgoing scene get edge on first. Forward, that one turns 0 to 90 and this
    // one 270 to 360; otherwise 0 to -90 and 90 to 0.
    animate(*_inScene, thenFinish(Sequence::create(DelayTime::create(_duration / 2), Show::create(),
                                                   quarterTurn(forward ? 270 : 90, byAngle, azimuth.in, 1))));
    animate(*_outScene, Sequence::create(quarterTurn(0, byAngle, azimuth.out, kEdgeOnScale), Hide::create()));
}

}  // namespace engine
