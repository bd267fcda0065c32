/*
 * Turns key frames into engine actions. getAction asks the subclass for a linear action through
 * makeLinearAction and wraps it in the easing that the frame names. The linear actions lead to
 * absolute values from wherever the widget stands, except for a rotation with a source frame,
 * which turns by a difference.
 */
#include "engine/editor-support/studio/ui-animation/ActionFrame.h"

#include "engine/actions/AppearanceActions.h"
#include "engine/actions/MoveActions.h"
#include "engine/actions/TransformActions.h"
#include "engine/actions/easing/EaseActions.h"
#include "engine/foundation/Log.h"

using namespace engine;

namespace studio {
namespace {

constexpr int kCustomEasing = -1;

// Gives the create functions of the ease classes one signature, so that they fit in a table of
// plain function pointers.
template <class Ease>
ActionInterval* with(ActionInterval* action) {
    return Ease::create(action);
}

/// Easing types 1 to 30.
// clang-format off
constexpr ActionInterval* (*kEases[])(ActionInterval*) = {
    with<EaseSineIn>,            with<EaseSineOut>,            with<EaseSineInOut>,
    with<EaseQuadraticActionIn>, with<EaseQuadraticActionOut>, with<EaseQuadraticActionInOut>,
    with<EaseCubicActionIn>,     with<EaseCubicActionOut>,     with<EaseCubicActionInOut>,
    with<EaseQuarticActionIn>,   with<EaseQuarticActionOut>,   with<EaseQuarticActionInOut>,
    with<EaseQuinticActionIn>,   with<EaseQuinticActionOut>,   with<EaseQuinticActionInOut>,
    with<EaseExponentialIn>,     with<EaseExponentialOut>,     with<EaseExponentialInOut>,
    with<EaseCircleActionIn>,    with<EaseCircleActionOut>,    with<EaseCircleActionInOut>,
    with<EaseElasticIn>,         with<EaseElasticOut>,         with<EaseElasticInOut>,
    with<EaseBackIn>,            with<EaseBackOut>,            with<EaseBackInOut>,
    with<EaseBounceIn>,          with<EaseBounceOut>,          with<EaseBounceInOut>,
};
// clang-format on

}  // namespace

ActionInterval* ActionFrame::getAction(float duration, const ActionFrame* source) const {
    ActionInterval* action = makeLinearAction(duration, source);
    return action ? getEasingAction(action) : nullptr;
}

// The custom curve needs four values; with fewer, -1 fails the range check below and the action
// comes back unwrapped. Type 5 takes kEases[4], which is EaseQuadraticActionOut, so the table's
// order must match the numbers that the files store.
ActionInterval* ActionFrame::getEasingAction(ActionInterval* action) const {
    if (const auto& values = _easingParameters; _easingType == kCustomEasing && values.size() >= 4) {
        auto* ease = EaseBezierAction::create(action);
        ease->setBezierParamer(values[0], values[1], values[2], values[3]);
        return ease;
    }
    return _easingType >= 1 && _easingType <= std::ssize(kEases) ? kEases[_easingType - 1](action) : action;
}

ActionInterval* ActionFrame::makeLinearAction(float, const ActionFrame*) const {
    log("Need a definition of <getAction> for ActionFrame");
    return nullptr;
}

ActionInterval* ActionMoveFrame::makeLinearAction(float duration, const ActionFrame*) const {
    return MoveTo::create(duration, _position);
}

ActionInterval* ActionScaleFrame::makeLinearAction(float duration, const ActionFrame*) const {
    return ScaleTo::create(duration, _scaleX, _scaleY);
}

ActionInterval* ActionRotationFrame::makeLinearAction(float duration, const ActionFrame* source) const {
    // From 10 to 350 this turns by 340. RotateBy adds to the widget's present rotation, so the
    // widget must stand at the source's value when the action starts. A null source, or one of
    // another kind, leads to RotateTo.
    if (const auto* from = dynamic_cast<const ActionRotationFrame*>(source)) {
        return RotateBy::create(duration, _rotation - from->_rotation);
    }
    return RotateTo::create(duration, _rotation);
}

ActionInterval* ActionTintFrame::makeLinearAction(float duration, const ActionFrame*) const {
    return TintTo::create(duration, _color.r, _color.g, _color.b);
}

ActionInterval* ActionFadeFrame::makeLinearAction(float duration, const ActionFrame*) const {
    // The cast keeps the low eight bits, so an opacity of 256 fades to 0.
    return FadeTo::create(duration, static_cast<std::uint8_t>(_opacity));
}

}  // namespace studio
