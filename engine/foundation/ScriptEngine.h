#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Event;
class Ref;
class Touch;

enum class ScriptType {
    None,
    Lua,
    TracksAllObjects,  ///< Is told of every dying object, not only of those a script has seen.
};

enum class NodeEventAction { Enter, Exit, EnterTransitionFinish, ExitTransitionStart, Cleanup };

/// Each kind names the record that `ScriptEvent::data` points to.
enum class ScriptEventType {
    Node,           ///< `ScriptEventData`; the value is a `NodeEventAction`.
    MenuClicked,    ///< `ScriptEventData` without a value.
    CallFunc,       ///< `ScriptEventData`; the value is the target `Node`, or null.
    Schedule,       ///< `ScheduleEventData`.
    Touch,          ///< `TouchEventData`.
    Touches,        ///< `TouchesEventData`.
    Keypad,         ///< `KeypadEventData`.
    Accelerometer,  ///< `ScriptEventData`; the value is an `Acceleration`.
    Control,        ///< `ScriptEventData`; the value is the int mask of control events.
    Common,         ///< `CommonEventData`.
    Component,      ///< `ScriptEventData`; the value is the int action.
};

struct ScriptEventData {
    Ref* nativeObject = nullptr;
    void* value = nullptr;
};

struct ScheduleEventData {
    int handler = 0;
    float elapsed = 0;
    Ref* node = nullptr;
};

struct TouchEventData {
    int phase = 0;  ///< 0 began, 1 moved, 2 ended, 3 cancelled.
    Ref* nativeObject = nullptr;
    Touch* touch = nullptr;
    Event* event = nullptr;
};

struct TouchesEventData {
    int phase = 0;
    Ref* nativeObject = nullptr;
    const std::vector<Touch*>& touches;
    Event* event = nullptr;
};

struct KeypadEventData {
    int keyCode = 0;
    Ref* nativeObject = nullptr;
};

struct CommonEventData {
    int handler = 0;
    std::string eventName{};
    Ref* eventSource = nullptr;
    std::string eventSourceClassName{};  ///< Empty for the generic object class.
};

/// An engine event on its way to a script. It and its record live on the sender's stack.
struct ScriptEvent {
    ScriptEventType type = ScriptEventType::Node;
    void* data = nullptr;
};

/// All that the engine knows of the script interpreter.
class ScriptEngineProtocol {
public:
    virtual ~ScriptEngineProtocol() = default;

    virtual ScriptType getScriptType() const = 0;

    /// Forgets the script's side of an object that is being destroyed.
    virtual void removeScriptObjectByObject(Ref* object) = 0;
    /// The same for an object that is not reference counted.
    virtual void removeScriptObjectByAddress(const void* /*object*/) {}
    virtual void removeScriptHandler(int handler) = 0;
    /// Drops the event wrapper of a node that is being destroyed.
    virtual void removeLuaEventNode(Ref* node) = 0;
    /// A second id for the same function.
    virtual int reallocateScriptHandler(int handler) = 0;

    virtual int executeString(const std::string& code) = 0;
    virtual int executeScriptFile(const std::string& filename) = 0;
    virtual int executeGlobalFunction(const std::string& name) = 0;
    /// Not 0 when a handler took the event.
    virtual int sendEvent(ScriptEvent* event) = 0;
    virtual bool handleAssert(const std::string& message) = 0;
    virtual bool parseConfig(int type, const std::string& text) = 0;

    virtual void setCalledFromScript(bool /*called*/) {}
    virtual bool isCalledFromScript() const { return false; }
};

/// Owns the current script engine. With none set, every event is dropped as not handled.
class ScriptEngineManager {
public:
    static ScriptEngineManager* getInstance();
    static void destroyInstance();

    ScriptEngineProtocol* getScriptEngine() const { return _engine.get(); }
    /// Takes ownership and deletes the previous engine, which no longer gets calls while it is torn down.
    void setScriptEngine(ScriptEngineProtocol* engine);

    /// For the destructor of an object that scripts may hold and that is not a `Ref`.
    static void forgetObject(const void* object);

    /// Sends the record that `type` calls for and answers the handler's result.
    template <class Record>
    static int sendEvent(ScriptEventType type, Record record) {
        return send({type, &record});
    }

    static void sendNodeEvent(Ref* node, NodeEventAction action);
    /// Whether a handler took the event; nothing is sent while the engine reports a call from a script.
    static bool sendNodeEventChecked(Ref* node, NodeEventAction action);
    /// As `sendNodeEventChecked`, and ends that report.
    static bool sendNodeEventResetting(Ref* node, NodeEventAction action);

private:
    static int send(ScriptEvent event);

    std::unique_ptr<ScriptEngineProtocol> _engine;
};

/// Owns the id of a script function (0 for none) and lets the function go with it.
class ScriptHandler {
public:
    ScriptHandler() = default;
    explicit ScriptHandler(int id) : _id(id) {}
    ScriptHandler(ScriptHandler&& other) noexcept : _id(std::exchange(other._id, 0)) {}
    ScriptHandler& operator=(ScriptHandler&& other) noexcept {
        reset(std::exchange(other._id, 0));
        return *this;
    }
    ~ScriptHandler() { reset(); }

    int id() const { return _id; }
    explicit operator bool() const { return _id != 0; }

    void reset(int id = 0);
    /// A second owner of the same function, under an id of its own.
    ScriptHandler clone() const;

private:
    int _id = 0;
};

}  // namespace engine
