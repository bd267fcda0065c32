#pragma once

#include "engine/foundation/RefPtr.h"

namespace engine {

class Node;
class Touch;

/// The touch settings that scripts have given a node. It passes the node's touches to the scripts' function
/// `cc.Node.EventDispatcher`, and keeps the node alive until it is detached.
class LuaEventNode : public Ref {
public:
    /// The two touch modes. Scripts may store any number; all but `kAllAtOnce` count as one by one.
    static constexpr int kAllAtOnce = 0;
    static constexpr int kOneByOne = 1;

    /// `Added` and `Removed` tell of a finger that joins or leaves others.
    enum class EventCode { Began, Moved, Ended, Cancelled, Added, Removed };
    enum class Phase { Capturing, Targeting };

    explicit LuaEventNode(Node* node);
    ~LuaEventNode() override;

    /// Null once detached.
    Node* getNode() const { return _node; }
    unsigned getNodeId() const { return _nodeId; }
    void detachNode();

    /// The wrapper of the nearest ancestor that has one.
    LuaEventNode* getParentEventNode() const;
    /// Whether the node and all its ancestors are visible.
    bool isVisible() const;
    bool isRunning() const;

    bool isTouchEnabled() const { return _touchEnabled && _node; }
    void setTouchEnabled(bool enabled);
    int getTouchMode() const { return _touchMode; }
    void setTouchMode(int mode);
    /// Without it, neither the node nor any below it is offered a touch.
    bool isTouchCaptureEnabled() const { return _captureEnabled; }
    void setTouchCaptureEnabled(bool enabled) { _captureEnabled = enabled; }
    /// Whether a touch that the node takes is hidden from those behind it.
    bool isTouchSwallowEnabled() const { return _swallowEnabled; }
    void setTouchSwallowEnabled(bool enabled) { _swallowEnabled = enabled; }

    // Each answers whether the script returned true or 1.
    bool executeTouchEvent(EventCode code, const Touch& touch, Phase phase);
    bool executeTouchesEvent(EventCode code, const Touch& touch, Phase phase);

private:
    RefPtr<Node> _node;
    unsigned _nodeId;
    int _touchMode = kOneByOne;
    bool _touchEnabled = false;
    bool _captureEnabled = true;
    bool _swallowEnabled = true;
};

}  // namespace engine
