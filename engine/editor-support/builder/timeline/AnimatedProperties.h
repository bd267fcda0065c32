#pragma once

#include <string>

#include "engine/actions/Action.h"
#include "engine/editor-support/builder/Format.h"
#include "engine/foundation/Value.h"
#include "engine/math/Size.h"

/// The node properties that a timeline can animate, by name.
namespace builder {

/// Where a property of a node is to go.
struct PropertyGoal {
    engine::Node& node;
    const engine::Value& value;
    engine::Ref* object;
    int unit;  ///< The `PositionType` or `ScaleType` of the value.
    engine::Size container;
};

/// Null for an unknown name, which is logged, and for a value of the wrong shape.
engine::ActionInterval* tweenProperty(const std::string& name, const PropertyGoal& goal, float duration);
/// Skips the same cases.
void setProperty(const std::string& name, const PropertyGoal& goal);

/// A `Sequence` is a step at the end of a wait, and is never eased.
engine::ActionInterval* wrapWithEasing(engine::ActionInterval* action, EasingType type, float option);

}  // namespace builder
