#pragma once

#include <string>

#include "engine/foundation/RefPtr.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace studio {

/// Gives its owner one child to show: a sprite, a tile map, a particle system, an armature or a UI layout.
class ComRender : public engine::Component {
public:
    static ComRender* create() { return engine::makeInitialized<ComRender>(); }
    static ComRender* create(engine::Node* node, const std::string& name);
    static engine::Ref* createInstance() { return create(); }
    ComRender() { _name = "CCComRender"; }

    void onEnter() override;
    void onExit() override;
    /// Takes a `SerData`. Fails too when the resource gives no node.
    bool readSettings(void* record) override;

    engine::Node* getNode() const { return _render; }
    /// Leaves the owner's children as they are.
    void setNode(engine::Node* node) { _render = node; }

private:
    engine::RefPtr<engine::Node> _render;
};

}  // namespace studio
