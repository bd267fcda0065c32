#pragma once

#include <string>

#include "engine/actions/Action.h"

namespace engine {

/// A second base for nodes with properties that `ActionTween` can animate.
class ActionTweenDelegate {
public:
    virtual ~ActionTweenDelegate() = default;
    virtual void updateTweenAction(float value, const std::string& key) = 0;
};

/// Animates a named number of its target. It does nothing to a node that is not an `ActionTweenDelegate`.
class ActionTween : public ActionInterval {
public:
    static ActionTween* create(float duration, const std::string& key, float from, float to) {
        return makeAutoreleased<ActionTween>(duration, key, from, to);
    }

    ActionTween(float duration, std::string key, float from, float to)
        : ActionInterval(duration), _key(std::move(key)), _from(from), _to(to) {}

    ActionTween* clone() const override { return create(_duration, _key, _from, _to); }
    ActionTween* reverse() const override { return create(_duration, _key, _to, _from); }
    void update(float t) override;

private:
    std::string _key;
    float _from;
    float _to;
};

}  // namespace engine
