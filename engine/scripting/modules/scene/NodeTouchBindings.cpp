/*
 * Adds touch methods to the script class Node which work on a wrapper that LuaNodeManager finds
 * for the node, not on the node itself. Getters only look for a wrapper and answer a default
 * without one, while setters ask the manager for the node's wrapper and change that.
 */
#include "engine/scene/Node.h"
#include "engine/scene/NodeUtils.h"
#include "engine/scripting/host/touch/LuaEventNode.h"
#include "engine/scripting/host/touch/LuaNodeManager.h"
#include "engine/scripting/modules/scene/Bindings.h"

namespace engine::lua {
namespace {

// Scripts call these methods while tidying up, on nodes that may be gone. So they read self themselves, and take a
// missing node for one without a wrapper.

Node* self(const Arguments& args) {
    // Index 0 is the node and the script's own arguments start at 1. Anything that cannot be read
    // as a node becomes null.
    return args.find<Node*>(0).value_or(nullptr);
}

LuaEventNode* wrapperOfSelf(const Arguments& args) {
    return LuaNodeManager::findWrapperOf(self(args));
}

// Without a wrapper the flag reads as false.
auto flagGetter(bool (LuaEventNode::*isSet)() const) {
    return [isSet](Arguments& args) {
        const LuaEventNode* wrapper = wrapperOfSelf(args);
        return wrapper && (wrapper->*isSet)();
    };
}

auto flagSetter(void (LuaEventNode::*set)(bool)) {
    return [set](Arguments& args) {
        if (Node* node = self(args)) (LuaNodeManager::wrapperOf(*node).*set)(args.isTrue(1));
    };
}

void setTouchEnabled(Arguments& args) {
    // Switching touch off is skipped for a node without a wrapper, since its flag reads as false
    // already.
    if (args.isTrue(1) || wrapperOfSelf(args)) flagSetter (&LuaEventNode::setTouchEnabled)(args);
}

int getTouchMode(Arguments& args) {
    const LuaEventNode* wrapper = wrapperOfSelf(args);
    return wrapper ? wrapper->getTouchMode() : LuaEventNode::kOneByOne;
}

void setTouchMode(Arguments& args) {
    // A mode that is missing or not an integer becomes 0.
    if (Node* node = self(args)) LuaNodeManager::wrapperOf(*node).setTouchMode(args.find<int>(1).value_or(0));
}

Results getCascadeBoundingBox(Arguments& args) {
    const Node* node = self(args);
    // An extra argument gives no results, just as a missing node does.
    return node && args.count() == 0 ? args.results(utils::getCascadeBoundingBox(node)) : Results{};
}

}  // namespace

void bindNodeTouches(const Module& cc) {
    // Reopens the class that bindNodes has declared, so bindNodes must run first.
    Class<Node>::extend(cc)
        .function("isTouchEnabled", flagGetter(&LuaEventNode::isTouchEnabled))
        .function("setTouchEnabled", &setTouchEnabled)
        .function("isTouchSwallowEnabled", flagGetter(&LuaEventNode::isTouchSwallowEnabled))
        .function("setTouchSwallowEnabled", flagSetter(&LuaEventNode::setTouchSwallowEnabled))
        .function("isTouchCaptureEnabled", flagGetter(&LuaEventNode::isTouchCaptureEnabled))
        .function("setTouchCaptureEnabled", flagSetter(&LuaEventNode::setTouchCaptureEnabled))
        .function("getTouchMode", &getTouchMode)
        .function("setTouchMode", &setTouchMode)
        .function("removeTouchEvent", [](Arguments& args) { LuaNodeManager::removeWrapperOf(self(args)); })
        .function("getCascadeBoundingBox", &getCascadeBoundingBox);
}

}  // namespace engine::lua
