/*
 * Turns a property name and a goal value into either an immediate change of a node or an action
 * that gets there over time. A constant table holds, for each name, a check of the value's shape,
 * a setter and an action maker. Both entry points look the name up, run the check and only then
 * call into the row, whose functions read the value without checking it again. Actions take what
 * they need from the goal when they are made, so the goal's references have to last only for the
 * call. Easing is a separate step for the finished action.
 */
#include "engine/editor-support/builder/timeline/AnimatedProperties.h"

#include "engine/actions/AppearanceActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/MoveActions.h"
#include "engine/actions/TransformActions.h"
#include "engine/actions/composite/DelayTime.h"
#include "engine/actions/composite/Sequence.h"
#include "engine/editor-support/builder/Units.h"
#include "engine/editor-support/builder/timeline/KeyframeActions.h"
#include "engine/foundation/Log.h"

using namespace engine;

namespace builder {

namespace {

using Goal = const PropertyGoal&;

// An empty value fails as the containers do, so a goal without a value leaves the property as it
// is.
bool isScalar(Goal goal) {
    const Value::Type type = goal.value.getType();
    return type != Value::Type::NONE && type != Value::Type::VECTOR && type != Value::Type::MAP &&
           type != Value::Type::INT_KEY_MAP;
}

// Extra elements are allowed, since a base value such as [x, y, unit] carries its unit in third
// place.
bool isPair(Goal goal) {
    return goal.value.asValueVector().size() >= 2;
}

// All three keys must be present, since `colorOf` reads each with `at`.
bool isColor(Goal goal) {
    const ValueMap& map = goal.value.asValueMap();
    return map.contains("r") && map.contains("g") && map.contains("b");
}

/// A step without a frame still takes its time, so that the later ones keep theirs.
bool isAnything(Goal) {
    return true;
}

Vec2 pairOf(Goal goal) {
    const ValueVector& pair = goal.value.asValueVector();
    return Vec2(pair[0].asFloat(), pair[1].asFloat());
}

// The result is absolute by the time an action is made, so a later resize of the container does
// not move the destination of a running `MoveTo`.
Vec2 positionOf(Goal goal) {
    return getAbsolutePosition(pairOf(goal), static_cast<PositionType>(goal.unit), goal.container);
}

Color3B colorOf(Goal goal) {
    const ValueMap& map = goal.value.asValueMap();
    return Color3B(map.at("r").asByte(), map.at("g").asByte(), map.at("b").asByte());
}

SpriteFrame* frameOf(Goal goal) {
    return dynamic_cast<SpriteFrame*>(goal.object);
}

// The step comes at the end of the wait: with keyframes at 0 s and 2 s, a node shown by the second
// one stays as it was for 2 s and then appears.
ActionInterval* after(float duration, FiniteTimeAction* step) {
    return Sequence::createWithTwoActions(DelayTime::create(duration), step);
}

template <class Tween>
ActionInterval* turn(Goal goal, float duration) {
    return Tween::create(duration, goal.value.asFloat());
}

struct AnimatedProperty {
    std::string_view name;
    bool (*fits)(Goal);
    void (*set)(Goal);
    ActionInterval* (*tween)(Goal, float duration);
};

// Names are compared whole, so the order of `rotation` and `rotationX` does not matter. The check
// of a new row must cover all that its two functions read.
constexpr AnimatedProperty kProperties[] = {
    {"rotationX", isScalar, [](Goal goal) { goal.node.setRotationSkewX(goal.value.asFloat()); }, turn<CCBRotateXTo>},
    {"rotationY", isScalar, [](Goal goal) { goal.node.setRotationSkewY(goal.value.asFloat()); }, turn<CCBRotateYTo>},
    {"rotation", isScalar, [](Goal goal) { goal.node.setRotation(goal.value.asFloat()); }, turn<CCBRotateTo>},
    {"opacity", isScalar, [](Goal goal) { goal.node.setOpacity(goal.value.asByte()); },
     [](Goal goal, float duration) -> ActionInterval* { return FadeTo::create(duration, goal.value.asByte()); }},
    {"color", isColor, [](Goal goal) { goal.node.setColor(colorOf(goal)); },
     [](Goal goal, float duration) -> ActionInterval* {
         const Color3B color = colorOf(goal);
         return TintTo::create(duration, color.r, color.g, color.b);
     }},
    {"visible", isScalar, [](Goal goal) { goal.node.setVisible(goal.value.asBool()); },
     [](Goal goal, float duration) {
         return goal.value.asBool() ? after(duration, Show::create()) : after(duration, Hide::create());
     }},
    {"displayFrame", isAnything, [](Goal goal) { showSpriteFrame(&goal.node, frameOf(goal)); },
     [](Goal goal, float duration) { return after(duration, CCBSetSpriteFrame::create(frameOf(goal))); }},
    {"position", isPair, [](Goal goal) { goal.node.setPosition(positionOf(goal)); },
     [](Goal goal, float duration) -> ActionInterval* { return MoveTo::create(duration, positionOf(goal)); }},
    {"scale", isPair,
     [](Goal goal) { setRelativeScale(&goal.node, pairOf(goal).x, pairOf(goal).y, static_cast<ScaleType>(goal.unit)); },
     [](Goal goal, float duration) -> ActionInterval* {
         // `ScaleTo` gets final factors, so the unit is applied here, while `setRelativeScale`
         // above is given the unit itself.
         const Vec2 scale = pairOf(goal) * getScaleFactor(static_cast<ScaleType>(goal.unit));
         return ScaleTo::create(duration, scale.x, scale.y);
     }},
    {"skew", isPair,
     [](Goal goal) {
         goal.node.setSkewX(pairOf(goal).x);
         goal.node.setSkewY(pairOf(goal).y);
     },
     [](Goal goal, float duration) -> ActionInterval* {
         return SkewTo::create(duration, pairOf(goal).x, pairOf(goal).y);
     }},
};

const AnimatedProperty* findProperty(std::string_view name) {
    const auto* found = std::ranges::find(kProperties, name, &AnimatedProperty::name);
    return found == std::end(kProperties) ? nullptr : found;
}

}  // namespace

ActionInterval* tweenProperty(const std::string& name, const PropertyGoal& goal, float duration) {
    const AnimatedProperty* property = findProperty(name);
    if (!property)
        engine::log("CCBReader: Failed to create animation for property: %s", engine::printable(name).c_str());
    // A value of the wrong shape gives null without a log line.
    return property && property->fits(goal) ? property->tween(goal, duration) : nullptr;
}

void setProperty(const std::string& name, const PropertyGoal& goal) {
    const AnimatedProperty* property = findProperty(name);
    if (!property) engine::log("unsupported property name is %s", engine::printable(name).c_str());
    if (property && property->fits(goal)) property->set(goal);
}

ActionInterval* wrapWithEasing(ActionInterval* action, EasingType type, float option) {
    // Easing would move the step within its wait: under `CCBEaseInstant`, which jumps to the end,
    // a `Show` due after 2 s would run on the first update.
    if (dynamic_cast<Sequence*>(action)) return action;
    switch (type) {
        case EasingType::Instant: return CCBEaseInstant::create(action);
        case EasingType::Linear: return action;
        // The option goes to the rate and elastic curves; bounce and back take none.
        case EasingType::RateIn: return EaseIn::create(action, option);
        case EasingType::RateOut: return EaseOut::create(action, option);
        case EasingType::RateInOut: return EaseInOut::create(action, option);
        case EasingType::ElasticIn: return EaseElasticIn::create(action, option);
        case EasingType::ElasticOut: return EaseElasticOut::create(action, option);
        case EasingType::ElasticInOut: return EaseElasticInOut::create(action, option);
        case EasingType::BounceIn: return EaseBounceIn::create(action);
        case EasingType::BounceOut: return EaseBounceOut::create(action);
        case EasingType::BounceInOut: return EaseBounceInOut::create(action);
        case EasingType::BackIn: return EaseBackIn::create(action);
        case EasingType::BackOut: return EaseBackOut::create(action);
        case EasingType::BackInOut: return EaseBackInOut::create(action);
    }
    // Reached by a number that matches no case; the action then runs uneased, as for `Linear`.
    engine::log("CCBReader: Unkown easing type %d", static_cast<int>(type));
    return action;
}

}  // namespace builder
