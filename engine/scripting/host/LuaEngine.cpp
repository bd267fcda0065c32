#include "engine/scripting/host/LuaEngine.h"

#include <array>

#include "engine/events/EventAcceleration.h"
#include "engine/events/EventCustom.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/Touch.h"
#include "engine/foundation/legacy/NotificationCenter.h"
#include "engine/scene/Node.h"
#include "engine/scripting/host/HandlerEvents.h"
#include "engine/scripting/host/runtime/HandlerTable.h"
#include "engine/scripting/host/runtime/Objects.h"
#include "engine/scripting/host/touch/LuaNodeManager.h"

namespace engine {
namespace {

using HandlerType = ScriptHandlerMgr::HandlerType;
using enum ScriptHandlerMgr::HandlerType;

LuaEngine* instance = nullptr;

// Arguments

/// An object, and the Lua type that it has when its own class is not registered.
struct Typed {
    Ref* object;
    std::string_view typeName;
};

/// One array with x, y and the id of each touch.
struct TouchNumbers {
    const std::vector<Touch*>& touches;
};

void pushArgument(lua_State* L, double number) {
    lua_pushnumber(L, number);
}

void pushArgument(lua_State* L, const char* text) {
    lua_pushstring(L, text);
}

void pushArgument(lua_State* L, const Typed& typed) {
    lua::pushRef(L, typed.object, typed.typeName);
}

void pushArgument(lua_State* L, Event* event) {
    lua::pushObject(L, event);
}

void pushArgument(lua_State* L, Touch* touch) {
    lua::pushObject(L, touch);
}

void pushArgument(lua_State* L, const std::vector<Touch*>& touches) {
    lua_newtable(L);
    int length = 0;
    for (Touch* touch : touches) {
        pushArgument(L, touch);
        lua_rawseti(L, -2, ++length);
    }
}

void pushArgument(lua_State* L, const TouchNumbers& numbers) {
    lua_newtable(L);
    int length = 0;
    for (const Touch* touch : numbers.touches) {
        const Vec2 point = touch->getLocation();
        for (double number : std::array<double, 3>{point.x, point.y, static_cast<double>(touch->getID())}) {
            lua_pushnumber(L, number);
            lua_rawseti(L, -2, ++length);
        }
    }
}

template <class... Args>
int call(int handler, const Args&... args) {
    lua_State* L = lua::beginHandlerCall(handler, sizeof...(args));
    if (!L) return 0;
    (pushArgument(L, args), ...);
    return lua::protectedCallForInt(L, sizeof...(args));
}

int handlerOf(const Ref* object, HandlerType type) {
    return ScriptHandlerMgr::getInstance()->getObjectHandler(object, type);
}

/// Null outside the list.
const char* nameAt(std::initializer_list<const char*> names, int code) {
    return code >= 0 && code < std::ssize(names) ? names.begin()[code] : nullptr;
}

const char* phaseName(int phase) {
    return nameAt({"began", "moved", "ended", "cancelled"}, phase);
}

template <class Record>
const Record& as(const void* record) {
    return *static_cast<const Record*>(record);
}

// The events of `sendEvent`

int sendNodeEvent(const ScriptEventData& data) {
    if (!data.value) return 0;
    const char* action = nameAt({"enter", "exit", "enterTransitionFinish", "exitTransitionStart", "cleanup"},
                                static_cast<int>(as<NodeEventAction>(data.value)));
    return action ? call(handlerOf(data.nativeObject, NODE), action) : 0;
}

int sendMenuClick(const ScriptEventData& data) {
    auto* item = dynamic_cast<Node*>(data.nativeObject);
    return item ? call(handlerOf(item, MENU_CLICKED), item->getTag(), Typed{item, "cc.MenuItem"}) : 0;
}

int sendCallFunc(const ScriptEventData& data) {
    const int handler = handlerOf(data.nativeObject, CALLFUNC);
    return data.value ? call(handler, Typed{static_cast<Node*>(data.value), "cc.Node"}) : call(handler);
}

int sendTouch(const TouchEventData& data) {
    const char* phase = phaseName(data.phase);
    if (!phase || !data.touch) return 0;
    const Vec2 point = data.touch->getLocation();
    return call(handlerOf(data.nativeObject, TOUCHES), phase, point.x, point.y);
}

int sendTouches(const TouchesEventData& data) {
    const char* phase = phaseName(data.phase);
    if (!phase || data.touches.empty()) return 0;
    return call(handlerOf(data.nativeObject, TOUCHES), phase, TouchNumbers{data.touches});
}

int sendKeypad(const KeypadEventData& data) {
    const int handler = handlerOf(data.nativeObject, KEYPAD);
    if (data.keyCode == static_cast<int>(EventKeyboard::KeyCode::Back)) return call(handler, "backClicked");
    if (data.keyCode == static_cast<int>(EventKeyboard::KeyCode::Menu)) return call(handler, "menuClicked");
    return 0;
}

int sendAccelerometer(const ScriptEventData& data) {
    if (!data.value) return 0;
    const auto& reading = as<Acceleration>(data.value);
    return call(handlerOf(data.nativeObject, ACCELEROMETER), static_cast<float>(reading.x),
                static_cast<float>(reading.y), static_cast<float>(reading.z), static_cast<float>(reading.timestamp));
}

int sendControlEvents(const ScriptEventData& data) {
    constexpr int kControlEventCount = 9;
    if (!data.value) return 0;
    const RefPtr<Ref> control = data.nativeObject;
    const int mask = as<int>(data.value);
    int result = 0;
    for (int bit = 0; bit < kControlEventCount; ++bit) {
        const int handler = handlerOf(control, ScriptHandlerMgr::typeAfter(CONTROL_TOUCH_DOWN, bit));
        if ((mask >> bit & 1) && handler != 0) result = call(handler, Typed{control, "cc.Ref"}, mask);
    }
    return result;
}

// The events of `handleEvent`

void callWithArmature(int handler, const ArmaturePayload& payload) {
    if (const auto* movement = std::get_if<ArmatureMovement>(&payload)) {
        call(handler, Typed{movement->armature, "ccs.Armature"}, movement->movementType, movement->movementId.c_str());
    } else if (const auto* frame = std::get_if<ArmatureFrame>(&payload)) {
        call(handler, Typed{frame->bone, "ccs.Bone"}, frame->eventName.c_str(), frame->originFrameIndex,
             frame->currentFrameIndex);
    } else {
        call(handler, std::get<float>(payload));
    }
}

int callWithInput(int handler, HandlerType type, void* payload) {
    const auto among = [&](HandlerType first, HandlerType last) { return type >= first && type <= last; };
    if (type == EVENT_ACCELERATION) {
        const auto& [reading, event] = as<AccelerationPayload>(payload);
        return reading ? call(handler, event, reading->x, reading->y, reading->z, reading->timestamp) : 0;
    }
    if (type == EVENT_CUSTOM) return call(handler, Typed{static_cast<EventCustom*>(payload), "cc.EventCustom"});
    if (among(EVENT_KEYBOARD_PRESSED, EVENT_KEYBOARD_RELEASED)) {
        const auto& [keyCode, event] = as<KeyboardPayload>(payload);
        return call(handler, keyCode, event);
    }
    if (among(EVENT_TOUCH_BEGAN, EVENT_TOUCH_CANCELLED)) {
        const auto& [touch, event] = as<TouchPayload>(payload);
        return touch && event ? call(handler, touch, event) : 0;
    }
    if (among(EVENT_TOUCHES_BEGAN, EVENT_TOUCHES_CANCELLED)) {
        const auto& [touches, event] = as<TouchesPayload>(payload);
        return !touches.empty() && event ? call(handler, touches, event) : 0;
    }
    if (among(EVENT_MOUSE_DOWN, EVENT_MOUSE_SCROLL)) {
        Event* event = as<MousePayload>(payload).event;
        return event ? call(handler, event) : 0;
    }
    return 0;
}

}  // namespace

LuaEngine* LuaEngine::getInstance() {
    if (!instance) instance = new LuaEngine;
    return instance;
}

LuaEngine::LuaEngine() : _stack(makeRef<LuaStack>()) {}

LuaEngine::~LuaEngine() {
    ScriptHandlerMgr::getInstance()->removeAllHandlers();
    _stack.reset();
    // After the state: from now on nobody tells the scripts of a dying node.
    LuaNodeManager::destroyInstance();
    instance = nullptr;
}

void LuaEngine::removeScriptObjectByObject(Ref* object) {
    if (_stack) _stack->removeScriptObjectByObject(object);
    ScriptHandlerMgr::getInstance()->removeObjectAllHandlers(object);
}

void LuaEngine::removeScriptObjectByAddress(const void* object) {
    lua::cutLoose(object);
}

void LuaEngine::removeLuaEventNode(Ref* node) {
    LuaNodeManager::removeWrapperOf(node);
}

int LuaEngine::sendEvent(ScriptEvent* event) {
    if (!event || !event->data) return 0;
    const void* data = event->data;
    switch (event->type) {
        case ScriptEventType::Node: return sendNodeEvent(as<ScriptEventData>(data));
        case ScriptEventType::MenuClicked: return sendMenuClick(as<ScriptEventData>(data));
        case ScriptEventType::CallFunc: return sendCallFunc(as<ScriptEventData>(data));
        case ScriptEventType::Touch: return sendTouch(as<TouchEventData>(data));
        case ScriptEventType::Touches: return sendTouches(as<TouchesEventData>(data));
        case ScriptEventType::Keypad: return sendKeypad(as<KeypadEventData>(data));
        case ScriptEventType::Accelerometer: return sendAccelerometer(as<ScriptEventData>(data));
        case ScriptEventType::Control: return sendControlEvents(as<ScriptEventData>(data));
        case ScriptEventType::Schedule: {
            const auto& timer = as<ScheduleEventData>(data);
            return executeSchedule(timer.handler, timer.elapsed);
        }
        case ScriptEventType::Common: {
            const auto& common = as<CommonEventData>(data);
            return executeEvent(common.handler, common.eventName, common.eventSource, common.eventSourceClassName);
        }
        default: return 0;
    }
}

bool LuaEngine::parseConfig(int type, const std::string& text) {
    lua_State* L = _stack->getLuaState();
    const lua::StackScope scope(L);
    lua::pushRawField(L, LUA_GLOBALSINDEX, "__onParseConfig");
    _stack->pushInt(type);
    _stack->pushString(text.c_str());
    return _stack->executeFunction(2) != 0;
}

int LuaEngine::executeNotificationEvent(const __NotificationCenter& centre, const std::string& name) {
    return call(centre.getObserverHandlerByName(name), name.c_str());
}

int LuaEngine::executeSchedule(int handler, float elapsed) {
    return call(handler, elapsed);
}

int LuaEngine::executeEvent(int handler, const std::string& name, Ref* source, const std::string& className) {
    return source ? call(handler, name.c_str(), Typed{source, className}) : call(handler, name.c_str());
}

int LuaEngine::handleEvent(HandlerType type, const ScriptEventData* data) {
    if (!data || !data->value) return 0;
    const int handler = handlerOf(data->nativeObject, type);
    const Typed view{data->nativeObject, "cc.TableView"};
    switch (type) {
        case SCROLLVIEW_SCROLL:
        case SCROLLVIEW_ZOOM: return call(handler, view);
        case TABLECELL_TOUCHED:
        case TABLECELL_HIGHLIGHT:
        case TABLECELL_UNHIGHLIGHT:
        case TABLECELL_WILL_RECYCLE: {
            Ref* cell = as<TableViewPayload>(data->value).cell;
            return cell ? call(handler, view, Typed{cell, "cc.TableViewCell"}) : 0;
        }
        case ASSETSMANAGER_PROGRESS:
        case ASSETSMANAGER_ERROR: return call(handler, as<int>(data->value));
        case ASSETSMANAGER_SUCCESS: return call(handler);
        case ARMATURE_EVENT: callWithArmature(handler, as<ArmaturePayload>(data->value)); return 0;
        default: return callWithInput(handler, type, data->value);
    }
}

int LuaEngine::handleEvent(HandlerType type, const ScriptEventData* data, int resultCount,
                           const lua::ResultReader& reader) {
    if (type < TABLECELL_SIZE_FOR_INDEX || type > TABLEVIEW_CELL_COUNT) return 0;
    if (resultCount <= 0 || !data || !data->value) return 0;
    const int handler = handlerOf(data->nativeObject, type);
    if (handler == 0) return 0;

    const bool withIndex = type != TABLEVIEW_CELL_COUNT;
    _stack->pushObject(data->nativeObject, "cc.TableView");
    if (withIndex) _stack->pushLong(as<TableViewPayload>(data->value).index);
    return _stack->executeFunction(handler, withIndex ? 2 : 1, type == TABLECELL_SIZE_FOR_INDEX ? 2 : 1, reader);
}

}  // namespace engine
