#pragma once

#include <string>

#include "engine/scene/layers/Layer.h"

namespace builder {
class CCBReader;
}

namespace engine::lua {

class LuaHandler;

/// The layer through which scripts load builder documents, and which can serve as their owner.
class CCBProxy : public Layer {
public:
    static CCBProxy* create() { return makeInitialized<CCBProxy>(); }

    builder::CCBReader* createCCBReader();
    Node* readCCBFromFile(const std::string& name, builder::CCBReader* reader, bool setOwner);
    /// The Lua class to which a script casts the node; null for no node.
    const char* getNodeTypeName(Node* node) const;
    /// For a menu item, or for the given events of a control. Other nodes are left alone.
    void setCallback(Node* node, const LuaHandler& handler, int controlEvents);
};

}  // namespace engine::lua
