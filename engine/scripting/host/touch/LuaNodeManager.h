#pragma once

namespace engine {

class LuaEventNode;
class Node;
class Ref;

/// Owns the event wrappers of nodes. Every dying node asks it, so a node without a wrapper costs one look-up.
class LuaNodeManager {
public:
    /// Null when the node has none.
    static LuaEventNode* findWrapperOf(const Ref* node);
    /// Makes the wrapper when it is missing.
    static LuaEventNode& wrapperOf(Node& node);
    /// Ends the node's touches and lets go of it.
    static void removeWrapperOf(const Ref* node);
    /// Removes every wrapper.
    static void destroyInstance();
};

}  // namespace engine
