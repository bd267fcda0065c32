/*
 * Animates the two scenes directly: startAnimation gives them a starting position, scale and
 * anchor, then runs move, scale and rotate actions on them through animate. The action that ends
 * last is wrapped in thenFinish, which leads to the hand-over. Because animate records the
 * actions, the base can stop them and put position, scale and rotation back, even when the
 * transition is cut short.
 */
#include "engine/transitions/MoveTransitions.h"

#include "engine/actions/MoveActions.h"
#include "engine/actions/TransformActions.h"
#include "engine/actions/composite/DelayTime.h"
#include "engine/actions/composite/Sequence.h"
#include "engine/actions/composite/Spawn.h"
#include "engine/actions/easing/EaseActions.h"

namespace engine {
namespace {

// Small enough to vanish, but not zero: the reverse of a relative scale has to lead from here back
// to 1.
constexpr float kSpeckScale = 0.001f;
constexpr float kEaseRate = 2;
/// Sliding scenes overlap by this much, so that no seam opens between them.
constexpr float kSlideOverlap = 0.5f;

/// The position of a scene that lies `distance` away, toward the edge.
Vec2 beyond(WindowEdge edge, const Size& distance) {
    // The y axis points up. For a distance of 960 by 640, Top gives (0, 640) and Left gives (-960,
    // 0).
    switch (edge) {
        case WindowEdge::Left: return {-distance.width, 0};
        case WindowEdge::Right: return {distance.width, 0};
        case WindowEdge::Top: return {0, distance.height};
        case WindowEdge::Bottom: return {0, -distance.height};
    }
    return Vec2::ZERO;
}

}  // namespace

void TransitionRotoZoom::startAnimation() {
    _inScene->setScale(kSpeckScale);
    _outScene->setScale(1);
    _inScene->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    _outScene->setAnchorPoint(Vec2::ANCHOR_MIDDLE);

    const float half = _duration / 2;
    // The delay pads the spin to the full duration. In the reverse it comes first, so with a
    // duration of 2 the outgoing scene spins away during the first second and the incoming one
    // spins back during the next.
    Sequence* spinAway = Sequence::create(
        Spawn::create(ScaleBy::create(half, kSpeckScale), RotateBy::create(half, 720)), DelayTime::create(half));
    animate(*_outScene, spinAway);
    animate(*_inScene, thenFinish(spinAway->reverse()));
}

void TransitionJumpZoom::startAnimation() {
    const float width = windowSize().width;
    _inScene->setScale(0.5f);
    _inScene->setPosition(width, 0);
    _inScene->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    _outScene->setAnchorPoint(Vec2::ANCHOR_MIDDLE);

    // Four equal steps. With a duration of 2, the outgoing scene shrinks until 0.5 and hops away
    // until 1; the incoming one waits until 1, hops in until 1.5 and grows until 2.
    const float quarter = _duration / 4;
    JumpBy* jump = JumpBy::create(quarter, {-width, 0}, width / 4, 2);
    animate(*_outScene, Sequence::create(ScaleTo::create(quarter, 0.5f), jump));
    // The jump is cloned because an action instance serves one target at a time. It covers one
    // window width to the left, which takes the incoming scene from x = width to 0.
    animate(*_inScene,
            thenFinish(Sequence::create(DelayTime::create(_duration / 2), jump->clone(), ScaleTo::create(quarter, 1))));
}

ActionInterval* TransitionShrinkGrow::easeActionWithAction(ActionInterval* action) {
    return EaseOut::create(action, kEaseRate);
}

void TransitionShrinkGrow::startAnimation() {
    _inScene->setScale(kSpeckScale);
    _outScene->setScale(1);
    // Scaling works about the anchor, so in a window 960 wide the incoming scene grows out of x =
    // 640 and the outgoing one shrinks toward x = 320.
    _inScene->setAnchorPoint({2.0f / 3, 0.5f});
    _outScene->setAnchorPoint({1.0f / 3, 0.5f});
    animate(*_inScene, easeActionWithAction(ScaleTo::create(_duration, 1)));
    animate(*_outScene, thenFinish(easeActionWithAction(ScaleTo::create(_duration, 0.01f))));
}

// An absolute target, so the scene ends in place wherever placeScenes has put it.
ActionInterval* TransitionMoveInL::action() {
    return MoveTo::create(_duration, Vec2::ZERO);
}

ActionInterval* TransitionMoveInL::easeActionWithAction(ActionInterval* action) {
    return EaseOut::create(action, kEaseRate);
}

void TransitionMoveInL::placeScenes() {
    _inScene->setPosition(beyond(_edge, windowSize()));
}

void TransitionMoveInL::startAnimation() {
    placeScenes();
    animate(*_inScene, thenFinish(easeActionWithAction(action())));
}

Vec2 TransitionSlideInL::startPosition() const {
    const auto [width, height] = windowSize();
    return beyond(_edge, {width - kSlideOverlap, height - kSlideOverlap});
}

// A relative move, so the same one suits both scenes. From the left in a window 960 wide, the
// incoming scene goes from -959.5 to 0 and the outgoing one from 0 to 959.5.
ActionInterval* TransitionSlideInL::action() {
    return MoveBy::create(_duration, -startPosition());
}

ActionInterval* TransitionSlideInL::easeActionWithAction(ActionInterval* action) {
    return EaseOut::create(action, kEaseRate);
}

void TransitionSlideInL::placeScenes() {
    _inScene->setPosition(startPosition());
}

// Decides which scene covers the narrow overlap. The base calls this during initialization, so
// _edge has to be set by the constructor.
void TransitionSlideInL::orderScenes() {
    _inSceneOnTop = _edge == WindowEdge::Right || _edge == WindowEdge::Bottom;
}

void TransitionSlideInL::startAnimation() {
    placeScenes();
    // Both moves need the same duration and ease, or the scenes would drift apart on the way.
    // action is called twice to give each scene its own instance.
    animate(*_inScene, easeActionWithAction(action()));
    animate(*_outScene, thenFinish(easeActionWithAction(action())));
}

}  // namespace engine
