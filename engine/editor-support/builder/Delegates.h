#pragma once

#include "engine/extension-controls/Control.h"
#include "engine/foundation/Value.h"

/// What a document's root, its owner or a reader's fallback implements in order to be wired to the document.
namespace builder {

class NodeLoader;

class CCBMemberVariableAssigner {
public:
    virtual ~CCBMemberVariableAssigner() = default;

    // Each answers whether it has taken the value
    virtual bool onAssignCCBMemberVariable(engine::Ref* target, const char* name, engine::Node* node) = 0;
    virtual bool onAssignCCBCustomProperty(engine::Ref* /*target*/, const char* /*name*/, const engine::Value&) {
        return false;
    }
};

class NodeLoaderListener {
public:
    virtual ~NodeLoaderListener() = default;

    /// The node is complete, children included.
    virtual void onNodeLoaded(engine::Node* node, NodeLoader* loader) = 0;
};

using MenuHandler = void (engine::Ref::*)(engine::Ref* sender);
using CallFuncHandler = void (engine::Ref::*)(engine::Node* sender);
using ControlHandler = engine::extension::Control::Handler;

/// Answers the member function of the target that a name stands for, or null.
class CCBSelectorResolver {
public:
    virtual ~CCBSelectorResolver() = default;

    virtual MenuHandler onResolveCCBCCMenuItemSelector(engine::Ref* target, const char* name) = 0;
    virtual CallFuncHandler onResolveCCBCCCallFuncSelector(engine::Ref* /*target*/, const char* /*name*/) {
        return nullptr;
    }
    virtual ControlHandler onResolveCCBCCControlSelector(engine::Ref* target, const char* name) = 0;
};

}  // namespace builder
