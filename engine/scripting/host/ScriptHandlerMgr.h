#pragma once

#include <unordered_map>
#include <vector>

namespace engine {

class Ref;

/// Remembers which Lua function serves which kind of event for an object. It owns the handler ids, and lets them go
/// when they are replaced or the object dies.
class ScriptHandlerMgr {
public:
    /// Scripts use these numbers, and may register under any other.
    enum class HandlerType {
        NODE = 0,
        MENU_CLICKED = 1,
        CALLFUNC = 2,
        TOUCHES = 4,
        KEYPAD = 5,
        ACCELEROMETER = 6,

        CONTROL_TOUCH_DOWN = 7,
        CONTROL_DRAG_INSIDE,
        CONTROL_DRAG_OUTSIDE,
        CONTROL_DRAG_ENTER,
        CONTROL_DRAG_EXIT,
        CONTROL_TOUCH_UP_INSIDE,
        CONTROL_TOUCH_UP_OUTSIDE,
        CONTROL_TOUCH_CANCEL,
        CONTROL_VALUE_CHANGED,

        WEBSOCKET_OPEN = 16,
        WEBSOCKET_MESSAGE,
        WEBSOCKET_CLOSE,
        WEBSOCKET_ERROR,

        GL_NODE_DRAW = 20,

        SCROLLVIEW_SCROLL = 21,
        SCROLLVIEW_ZOOM,
        TABLECELL_TOUCHED,
        TABLECELL_HIGHLIGHT,
        TABLECELL_UNHIGHLIGHT,
        TABLECELL_WILL_RECYCLE,
        TABLECELL_SIZE_FOR_INDEX,
        TABLECELL_AT_INDEX,
        TABLEVIEW_CELL_COUNT,

        XMLHTTPREQUEST_READY_STATE = 30,

        ASSETSMANAGER_PROGRESS = 31,
        ASSETSMANAGER_SUCCESS,
        ASSETSMANAGER_ERROR,

        ARMATURE_EVENT = 35,

        EVENT_ACCELERATION = 36,
        EVENT_CUSTOM,
        EVENT_KEYBOARD_PRESSED,
        EVENT_KEYBOARD_RELEASED,
        EVENT_TOUCH_BEGAN = 40,
        EVENT_TOUCH_MOVED,
        EVENT_TOUCH_ENDED,
        EVENT_TOUCH_CANCELLED,
        EVENT_TOUCHES_BEGAN = 44,
        EVENT_TOUCHES_MOVED,
        EVENT_TOUCHES_ENDED,
        EVENT_TOUCHES_CANCELLED,
        EVENT_MOUSE_DOWN = 48,
        EVENT_MOUSE_UP,
        EVENT_MOUSE_MOVE,
        EVENT_MOUSE_SCROLL,

        EVENT_PHYSICS_CONTACT_BEGIN = 53,
        EVENT_PHYSICS_CONTACT_PRESOLVE,
        EVENT_PHYSICS_CONTACT_POSTSOLVE,
        EVENT_PHYSICS_CONTACT_SEPARATE,

        EVENT_FOCUS = 57,

        EVENT_SPINE_ANIMATION_START = 64,
        EVENT_SPINE_ANIMATION_END,
        EVENT_SPINE_ANIMATION_COMPLETE,
        EVENT_SPINE_ANIMATION_EVENT,

        EVENT_CUSTOM_BEGIN = 10000,
    };

    /// The type `steps` after another, as the members of a family are numbered.
    static HandlerType typeAfter(HandlerType first, int steps) {
        return static_cast<HandlerType>(static_cast<int>(first) + steps);
    }

    static ScriptHandlerMgr* getInstance();

    /// Takes the id over, and releases the one that it replaces.
    void addObjectHandler(Ref* object, int handler, HandlerType type);
    /// Registers under the object's first free type from `EVENT_CUSTOM_BEGIN` on, and answers that type.
    HandlerType addCustomHandler(Ref* object, int handler);
    /// 0 when there is none.
    int getObjectHandler(const Ref* object, HandlerType type) const;
    void removeObjectHandler(const Ref* object, HandlerType type);
    void removeObjectAllHandlers(const Ref* object);
    void removeAllHandlers();

private:
    struct Entry {
        HandlerType type;
        int handler;
    };

    std::unordered_map<const Ref*, std::vector<Entry>> _entries;
};

}  // namespace engine
