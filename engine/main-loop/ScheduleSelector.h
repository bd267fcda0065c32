#pragma once

#include <limits>

#include "engine/foundation/Ref.h"

namespace engine {

/// The repeat count of a timer that never finishes.
inline constexpr unsigned kRepeatForever = std::numeric_limits<unsigned>::max() - 1;

/// The member function that a timer calls, which is also the timer's name on its target. Pass `&MyNode::tick`.
class ScheduleSelector {
public:
    ScheduleSelector() = default;
    template <typename Target>
    ScheduleSelector(void (Target::*method)(float)) : _method(static_cast<Method>(method)) {}

    void operator()(Ref& target, float elapsed) const { (target.*_method)(elapsed); }
    explicit operator bool() const { return _method != nullptr; }
    bool operator==(const ScheduleSelector&) const = default;

private:
    using Method = void (Ref::*)(float);
    Method _method = nullptr;
};

}  // namespace engine
