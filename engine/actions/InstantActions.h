#pragma once

#include <functional>

#include "engine/actions/Action.h"
#include "engine/foundation/RefPtr.h"
#include "engine/math/Vec2.h"

namespace engine {

class Show : public ActionInstant {
public:
    static Show* create() { return makeAutoreleased<Show>(); }

    Show* clone() const override { return create(); }
    ActionInstant* reverse() const override;
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    static Hide* create() { return makeAutoreleased<Hide>(); }

    Hide* clone() const override { return create(); }
    ActionInstant* reverse() const override { return Show::create(); }
    void update(float t) override;
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create() { return makeAutoreleased<ToggleVisibility>(); }

    ToggleVisibility* clone() const override { return create(); }
    ToggleVisibility* reverse() const override { return create(); }
    void update(float t) override;
};

/// Takes its target from its parent.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true) { return makeAutoreleased<RemoveSelf>(cleanup); }

    explicit RemoveSelf(bool cleanup) : _cleanup(cleanup) {}

    RemoveSelf* clone() const override { return create(_cleanup); }
    RemoveSelf* reverse() const override { return clone(); }
    void update(float t) override;

private:
    bool _cleanup;
};

/// Does nothing to a node that is not a sprite.
class FlipX : public ActionInstant {
public:
    static FlipX* create(bool flipped) { return makeAutoreleased<FlipX>(flipped); }

    explicit FlipX(bool flipped) : _flipped(flipped) {}

    FlipX* clone() const override { return create(_flipped); }
    FlipX* reverse() const override { return create(!_flipped); }
    void update(float t) override;

private:
    bool _flipped;
};

/// Does nothing to a node that is not a sprite.
class FlipY : public ActionInstant {
public:
    static FlipY* create(bool flipped) { return makeAutoreleased<FlipY>(flipped); }

    explicit FlipY(bool flipped) : _flipped(flipped) {}

    FlipY* clone() const override { return create(_flipped); }
    FlipY* reverse() const override { return create(!_flipped); }
    void update(float t) override;

private:
    bool _flipped;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position) { return makeAutoreleased<Place>(position); }

    explicit Place(const Vec2& position) : _position(position) {}

    Place* clone() const override { return create(_position); }
    Place* reverse() const override { return clone(); }
    void update(float t) override;

private:
    Vec2 _position;
};

/// Calls a function.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function) { return makeAutoreleased<CallFunc>(std::move(function)); }

    explicit CallFunc(std::function<void()> function = {}) : _function(std::move(function)) {}

    Ref* getTargetCallback() const { return _targetCallback; }
    /// An object to keep alive. The clone of an action that has one gets the object, but no function.
    void setTargetCallback(Ref* object) { _targetCallback = object; }

    virtual void execute();

    CallFunc* clone() const override;
    CallFunc* reverse() const override { return clone(); }
    void update(float /*t*/) override { execute(); }

private:
    std::function<void()> _function;
    RefPtr<Ref> _targetCallback;
};

/// Calls a function with the action's target.
class CallFuncN : public CallFunc {
public:
    static CallFuncN* create(std::function<void(Node*)> function) {
        return makeAutoreleased<CallFuncN>(std::move(function));
    }

    explicit CallFuncN(std::function<void(Node*)> function = {}) : _nodeFunction(std::move(function)) {}

    void execute() override;
    CallFuncN* clone() const override;

private:
    std::function<void(Node*)> _nodeFunction;
};

}  // namespace engine
