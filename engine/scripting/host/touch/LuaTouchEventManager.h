#pragma once

#include <set>
#include <vector>

#include "engine/foundation/Vector.h"
#include "engine/scripting/host/touch/LuaEventNode.h"

namespace engine {

class EventDispatcher;
class EventListenerTouchOneByOne;

/// Delivers touches to the nodes that scripts have made touchable. A new touch is offered to those under it, topmost
/// first, until one swallows it; each event first runs down the wrappers above a target (capturing) and then reaches
/// the target itself (targeting). It exists, with its one listener, only while some node is touchable.
class LuaTouchEventManager : public Ref {
public:
    static LuaTouchEventManager* getInstance();
    static LuaTouchEventManager* getExistingInstance();

    void addTouchableNode(LuaEventNode* wrapper);
    /// During a dispatch it waits for the end. Removing the last wrapper ends the manager.
    void removeTouchableNode(LuaEventNode* wrapper);

private:
    using EventCode = LuaEventNode::EventCode;
    using Phase = LuaEventNode::Phase;

    /// A wrapper that follows the touches now down, in the mode that it had when they began.
    struct LuaTouchTargetNode {
        RefPtr<LuaEventNode> wrapper;
        bool oneByOne;
        int touchId;

        bool send(LuaEventNode& receiver, EventCode code, const Touch& touch, Phase phase) const;
    };

    LuaTouchEventManager();
    ~LuaTouchEventManager() override;

    void onTouch(EventCode code, const Touch& touch);
    void followTouch(EventCode code, const Touch& touch);
    void findTargets(const Touch& touch);
    void sortTouchableNodes();
    void dispatchToTargets(EventCode code, const Touch& touch);
    /// Answers whether the target goes on following the touches.
    static bool dispatchTo(const LuaTouchTargetNode& target, EventCode code, const Touch& touch);
    void endIfIdle();

    RefPtr<EventDispatcher> _dispatcher;
    RefPtr<EventListenerTouchOneByOne> _listener;
    Vector<LuaEventNode*> _touchableNodes;
    std::vector<LuaTouchTargetNode> _targets;
    std::set<int> _touchingIds;
    bool _dispatching = false;
};

}  // namespace engine
