#pragma once

#include "engine/editor-support/studio/scene/InputDelegate.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace studio {

/// The base of a game object's own logic: it has its owner updated every frame, and can listen to input.
class ComController : public engine::Component, public InputDelegate {
public:
    static ComController* create() { return engine::makeInitialized<ComController>(); }
    static engine::Ref* createInstance() { return create(); }
    ComController() { _name = "CCComController"; }

    void onEnter() override {
        if (_owner) _owner->scheduleUpdate();
    }
};

}  // namespace studio
