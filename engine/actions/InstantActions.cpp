#include "engine/actions/InstantActions.h"

#include "engine/scene/Node.h"
#include "engine/scene/sprites/Sprite.h"

namespace engine {
namespace {

template <class Call, class Function>
Call* cloneCall(const Function& function, Ref* targetCallback) {
    Call* copy = Call::create(targetCallback ? Function() : function);
    copy->setTargetCallback(targetCallback);
    return copy;
}

}  // namespace

ActionInstant* Show::reverse() const {
    return Hide::create();
}

void Show::update(float /*t*/) {
    if (_target) _target->setVisible(true);
}

void Hide::update(float /*t*/) {
    if (_target) _target->setVisible(false);
}

void ToggleVisibility::update(float /*t*/) {
    if (_target) _target->setVisible(!_target->isVisible());
}

void RemoveSelf::update(float /*t*/) {
    if (const RefPtr<Node> target = getTarget()) target->removeFromParentAndCleanup(_cleanup);
}

void FlipX::update(float /*t*/) {
    if (auto* sprite = dynamic_cast<Sprite*>(getTarget())) sprite->setFlippedX(_flipped);
}

void FlipY::update(float /*t*/) {
    if (auto* sprite = dynamic_cast<Sprite*>(getTarget())) sprite->setFlippedY(_flipped);
}

void Place::update(float /*t*/) {
    if (_target) _target->setPosition(_position);
}

void CallFunc::execute() {
    if (_function) _function();
}

CallFunc* CallFunc::clone() const {
    return cloneCall<CallFunc>(_function, getTargetCallback());
}

void CallFuncN::execute() {
    if (_nodeFunction) _nodeFunction(_target);
}

CallFuncN* CallFuncN::clone() const {
    return cloneCall<CallFuncN>(_nodeFunction, getTargetCallback());
}

}  // namespace engine
