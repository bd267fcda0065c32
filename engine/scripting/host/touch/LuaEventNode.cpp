/*
 * Turns touches on a node into calls of the script function `EventDispatcher`. The two execute
 * methods describe the touch, one flat and one as a list of points, and both end in
 * `dispatchToScript`, which adds name, mode and phase. Switching touches on or off enters the
 * wrapper in the touch manager or takes it out.
 */
#include "engine/scripting/host/touch/LuaEventNode.h"

#include <array>

#include "engine/events/Touch.h"
#include "engine/scene/Node.h"
#include "engine/scripting/host/LuaValue.h"
#include "engine/scripting/host/runtime/LuaState.h"
#include "engine/scripting/host/runtime/Objects.h"
#include "engine/scripting/host/touch/LuaNodeManager.h"
#include "engine/scripting/host/touch/LuaTouchEventManager.h"

namespace engine {
namespace {

// The numbers by which `EventDispatcher` tells a node's events apart.
constexpr int kTouchEventId = 2;
constexpr int kCaptureEventId = 3;

LuaValueDict describeTouch(const Touch& touch) {
    const Vec2 point = touch.getLocation();
    const Vec2 previous = touch.getPreviousLocation();
    return {{"x", LuaValue::floatValue(point.x)},
            {"y", LuaValue::floatValue(point.y)},
            {"prevX", LuaValue::floatValue(previous.x)},
            {"prevY", LuaValue::floatValue(previous.y)}};
}

bool dispatchToScript(Node* node, LuaEventNode::EventCode code, LuaEventNode::Phase phase, int mode,
                      LuaValueDict event) {
    // Stands in the order of `EventCode`, whose value is the index: `Ended` is 2 and gives
    // "ended".
    static constexpr std::array kNames = {"began", "moved", "ended", "cancelled", "added", "removed"};
    lua_State* L = lua::mainState();
    if (!L || !node || node->getLuaId() == 0 || !lua::classInfo<Node>.isRegistered()) return false;

    const bool capturing = phase == LuaEventNode::Phase::Capturing;
    event["name"] = LuaValue::stringValue(kNames.at(static_cast<std::size_t>(code)));
    event["mode"] = LuaValue::intValue(mode);
    event["phase"] = LuaValue::stringValue(capturing ? "capturing" : "targeting");

    const lua::StackScope scope(L);
    // The stack must hold the function first and then its three arguments: node, event number and
    // event table.
    lua_rawgeti(L, LUA_REGISTRYINDEX, lua::classInfo<Node>.table);
    lua::pushRawField(L, -1, "EventDispatcher");
    lua::pushObject(L, node);
    lua_pushinteger(L, capturing ? kCaptureEventId : kTouchEventId);
    LuaValue::push(L, event);
    return lua::protectedCallForInt(L, 3) == 1;
}

}  // namespace

LuaEventNode::LuaEventNode(Node* node) : _node(node), _nodeId(node->getObjectId()) {}

LuaEventNode::~LuaEventNode() = default;

void LuaEventNode::detachNode() {
    _node.reset();
}

LuaEventNode* LuaEventNode::getParentEventNode() const {
    for (Node* ancestor = _node ? _node->getParent() : nullptr; ancestor; ancestor = ancestor->getParent()) {
        if (LuaEventNode* wrapper = LuaNodeManager::findWrapperOf(ancestor)) return wrapper;
    }
    return nullptr;
}

bool LuaEventNode::isVisible() const {
    const Node* node = _node;
    while (node && node->isVisible()) {
        node = node->getParent();
    }
    // The loop stops at a hidden node or runs off the root to null, so null means that all were
    // visible. A detached wrapper also ends with null, hence the test of `_node`.
    return _node && !node;
}

bool LuaEventNode::isRunning() const {
    return _node && _node->isRunning();
}

void LuaEventNode::setTouchEnabled(bool enabled) {
    // The flag changes before the manager hears of it, because a removal during a dispatch is left
    // to a later sweep that goes by this flag.
    if (std::exchange(_touchEnabled, enabled) == enabled) return;
    if (enabled) {
        LuaTouchEventManager::getInstance()->addTouchableNode(this);
    } else if (LuaTouchEventManager* manager = LuaTouchEventManager::getExistingInstance()) {
        manager->removeTouchableNode(this);
    }
}

void LuaEventNode::setTouchMode(int mode) {
    if (std::exchange(_touchMode, mode) == mode || !_touchEnabled) return;
    // Off and on again enters the wrapper anew. Targets already found keep their old mode.
    setTouchEnabled(false);
    setTouchEnabled(true);
}

bool LuaEventNode::executeTouchEvent(EventCode code, const Touch& touch, Phase phase) {
    // `Added` and `Removed` come after `Cancelled` in the enum, so they answer false here without
    // a call.
    return code <= EventCode::Cancelled && dispatchToScript(_node, code, phase, kOneByOne, describeTouch(touch));
}

bool LuaEventNode::executeTouchesEvent(EventCode code, const Touch& touch, Phase phase) {
    const std::string id = std::to_string(touch.getID());
    LuaValueDict point = describeTouch(touch);
    point["id"] = LuaValue::stringValue(id);
    // Touch 3 becomes `points = {["3"] = {x, y, prevX, prevY, id = "3"}}`, with the id as a string
    // in both places.
    const LuaValue points = LuaValue::dictValue({{id, LuaValue::dictValue(std::move(point))}});
    return dispatchToScript(_node, code, phase, kAllAtOnce, {{"points", points}});
}

}  // namespace engine
