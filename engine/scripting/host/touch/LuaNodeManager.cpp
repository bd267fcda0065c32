/*
 * Maps the object ids of nodes to their wrappers and owns these. As a wrapper holds its node, an
 * entry keeps the node alive until it is removed.
 */
#include "engine/scripting/host/touch/LuaNodeManager.h"

#include <unordered_map>

#include "engine/scene/Node.h"
#include "engine/scripting/host/touch/LuaEventNode.h"

namespace engine {
namespace {

using WrappersByNodeId = std::unordered_map<unsigned, RefPtr<LuaEventNode>>;

WrappersByNodeId& wrappers() {
    static auto* const all = new WrappersByNodeId;  // Never destroyed: dying nodes ask for it.
    return *all;
}

}  // namespace

LuaEventNode* LuaNodeManager::findWrapperOf(const Ref* node) {
    const auto found = node ? wrappers().find(node->getObjectId()) : wrappers().end();
    return found == wrappers().end() ? nullptr : found->second.get();
}

LuaEventNode& LuaNodeManager::wrapperOf(Node& node) {
    // A new id gets an empty entry here, which the next line fills.
    RefPtr<LuaEventNode>& wrapper = wrappers()[node.getObjectId()];
    if (!wrapper) wrapper = makeRef<LuaEventNode>(&node);
    return *wrapper;
}

void LuaNodeManager::removeWrapperOf(const Ref* node) {
    // Holds the wrapper beyond the erase, which drops the map's reference.
    const RefPtr<LuaEventNode> wrapper = findWrapperOf(node);
    if (!wrapper) return;
    wrappers().erase(wrapper->getNodeId());  // First, because detaching may destroy the node, which asks again.
    wrapper->setTouchEnabled(false);
    wrapper->detachNode();
}

void LuaNodeManager::destroyInstance() {
    // Starts from the first entry again each time, since a removal can set off others and spoil an
    // iterator.
    while (!wrappers().empty()) {
        removeWrapperOf(wrappers().begin()->second->getNode());
    }
}

}  // namespace engine
