/*
 * Sends engine events and handler events to small Lua handlers and checks the arguments they
 * receive and the results that come back. The fixture's handlers print their arguments with
 * release_print; heard() turns that log into one short string per call, which the tests compare.
 * send() goes through ScriptEngineManager and handle() through the script engine directly, and
 * both keep the answer in result. The later tests cover how handlers are registered, numbered,
 * copied and released along with their object.
 */
#include <regex>

#include "engine/events/EventAcceleration.h"
#include "engine/events/EventCustom.h"
#include "engine/events/Touch.h"
#include "engine/scene/Scene.h"
#include "engine/scripting/host/HandlerEvents.h"
#include "engine/scripting/host/LuaCallFunc.h"
#include "tests/scripting/host/HostTest.h"

namespace engine::test {
namespace {

using HandlerType = ScriptHandlerMgr::HandlerType;
using enum HandlerType;

class LuaEngineTest : public HostTest {
protected:
    LuaEngineTest() {
        // words has to be global, because each handler is a chunk of its own. It rewrites the list
        // it is given and recurses into tables. As ipairs stops at the first nil, a call without
        // arguments is heard as a bare ";".
        run(R"(function words(values)
                   for i, value in ipairs(values) do
                       values[i] = type(value) == "userdata" and tolua.type(value)
                                   or type(value) == "table" and "{" .. words(value) .. "}" or tostring(value)
                   end
                   return table.concat(values, " ")
               end)");
        node->setTag(9);
        // The touch set at 10, 300 reaches scripts as 10 20, so the y coordinate is converted on
        // the way while x is kept.
        touch->setTouchInfo(1, 10, 300);
        reading.x = 0.5;
        reading.timestamp = 2;
    }

    /// Gives the node a handler that logs its arguments and answers 7.
    int listen(HandlerType type) {
        const int id = handler("release_print(words({...})) return 7");
        // Registering again for the same object and type replaces the earlier handler, so repeated
        // calls in one test do not pile up listeners.
        handlers.addObjectHandler(node, id, type);
        return id;
    }

    /// The arguments of the calls since the last look, each closed by a semicolon.
    std::string heard() { return std::regex_replace(takeLog(), std::regex(R"(\[LUA-print\] (.*)\n)"), "$1;"); }

    template <class Record>
    std::string send(HandlerType listener, ScriptEventType type, Record record) {
        listen(listener);
        // Emptied after registering and before sending, so that heard() reports this event alone.
        // The same order matters in handle().
        takeLog();
        result = ScriptEngineManager::sendEvent(type, record);
        return heard();
    }

    template <class Payload>
    std::string handle(HandlerType type, Payload&& payload) {
        listen(type);
        takeLog();
        const ScriptEventData data{node, &payload};
        result = scripts().handleEvent(type, &data);
        return heard();
    }

    ScriptHandlerMgr& handlers = *ScriptHandlerMgr::getInstance();
    RefPtr<Node> node = Node::create();
    RefPtr<Touch> touch = makeRef<Touch>();
    std::vector<Touch*> touches{touch, touch};
    Acceleration reading;
    EventCustom event{"custom"};
    int result = 0;
};

TEST_F(LuaEngineTest, EngineEventsPassTheirArguments) {
    using Type = ScriptEventType;
    auto action = NodeEventAction::ExitTransitionStart;
    EXPECT_EQ(send(NODE, Type::Node, ScriptEventData{node, &action}), "exitTransitionStart;");
    EXPECT_EQ(result, 7);
    // 5 stands for an action without an event name: the handler is not called, and the log stays
    // empty.
    action = static_cast<NodeEventAction>(5);
    EXPECT_EQ(send(NODE, Type::Node, ScriptEventData{node, &action}), "");
    EXPECT_EQ(send(MENU_CLICKED, Type::MenuClicked, ScriptEventData{node}), "9 cc.Node;");
    EXPECT_EQ(send(CALLFUNC, Type::CallFunc, ScriptEventData{node}), ";");
    EXPECT_EQ(send(TOUCHES, Type::Touch, TouchEventData{1, node, touch}), "moved 10 20;");
    EXPECT_EQ(send(TOUCHES, Type::Touches, TouchesEventData{0, node, touches}), "began {10 20 1 10 20 1};");
    EXPECT_EQ(send(KEYPAD, Type::Keypad, KeypadEventData{7, node}), "backClicked;");
    EXPECT_EQ(send(KEYPAD, Type::Keypad, KeypadEventData{8, node}), "");
    EXPECT_EQ(send(ACCELEROMETER, Type::Accelerometer, ScriptEventData{node, &reading}), "0.5 0 0 2;");
    // A common event picks its handler by id, not by object and type. The KEYPAD handler
    // registered while the record is built therefore answers, and the NODE listener stays silent.
    EXPECT_EQ(send(NODE, Type::Common, CommonEventData{listen(KEYPAD), "return", &scene()}), "return cc.Scene;");

    // The mask is 67, with bits 0, 1 and 6 set. Three handlers listen but two calls arrive: a
    // listener whose bit is clear is skipped, and a bit without a listener does nothing. Each call
    // gets the whole mask, not its own bit.
    int mask = 0b1000011;
    listen(CONTROL_TOUCH_DOWN);
    listen(CONTROL_VALUE_CHANGED);
    EXPECT_EQ(send(CONTROL_TOUCH_UP_OUTSIDE, Type::Control, ScriptEventData{node, &mask}), "cc.Node 67;cc.Node 67;");
}

TEST_F(LuaEngineTest, HandlerEventsPassTheirPayloads) {
    EXPECT_EQ(handle(TABLECELL_TOUCHED, TableViewPayload{&scene()}), "cc.Node cc.Scene;");
    EXPECT_EQ(handle(TABLECELL_TOUCHED, TableViewPayload{}), "");
    EXPECT_EQ(handle(TABLECELL_AT_INDEX, TableViewPayload{}), "");
    EXPECT_EQ(handle(ASSETSMANAGER_PROGRESS, 40), "40;");
    EXPECT_EQ(handle(ARMATURE_EVENT, ArmaturePayload(ArmatureFrame{node, "hit", 1, 2})), "cc.Node hit 1 2;");
    // The armature handler ran and returned 7, yet the event answers 0: its result is not passed
    // on. The custom event below does pass its 7 on.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(handle(EVENT_KEYBOARD_RELEASED, KeyboardPayload{18}), "18;");
    // The payload holds just the touch, and that is not enough for the handler to be called.
    EXPECT_EQ(handle(EVENT_TOUCH_BEGAN, TouchPayload{touch}), "");
    EXPECT_EQ(handle(EVENT_CUSTOM, event), "cc.Ref;");
    EXPECT_EQ(result, 7);
}

TEST_F(LuaEngineTest, ATableViewsQuestionsHaveFixedResultCounts) {
    handlers.addObjectHandler(node, handler("local view, index = ... return index, 30, 40"), TABLECELL_SIZE_FOR_INDEX);
    TableViewPayload payload{.index = 3};
    const ScriptEventData data{node, &payload};
    std::vector<lua_Number> results;
    // Reads from absolute index 1, so it relies on the results being the only values on the stack
    // it is given.
    const auto reader = [&](lua_State* L, int count) {
        for (int i = 1; i <= count; ++i) {
            results.push_back(lua_tonumber(L, i));
        }
    };
    // The handler returns 3, 30 and 40. Asking for 0 results reads nothing and answers 0; asking
    // for 5 still reads two, since this question has a fixed count of two. Hence results ends as
    // 3, 30 after both calls.
    EXPECT_EQ(scripts().handleEvent(TABLECELL_SIZE_FOR_INDEX, &data, 0, reader), 0);
    EXPECT_EQ(scripts().handleEvent(TABLECELL_SIZE_FOR_INDEX, &data, 5, reader), 1);
    EXPECT_THAT(results, testing::ElementsAre(3, 30));
}

TEST_F(LuaEngineTest, ScriptsRegisterHandlersThatGoWithTheirObject) {
    // The second registration replaces error, which would otherwise raise on the first node event,
    // and shows that "0" is accepted as a number. The local node does not keep the native object
    // alive: once it has left the scene and a frame has passed, its handler is gone too.
    run(R"(local handlers, node, before, heard = ScriptHandlerMgr:getInstance(), cc.Node:create(), handlerCount(), {}
           handlers:registerScriptHandler(node, error, 0)
           expectEqual(handlers:registerScriptHandler(node, function(name) table.insert(heard, name) end, "0"), 0)
           expectEqual(handlerCount(), before + 1)
           runningScene():addChild(node)
           node:removeFromParent()
           expectEqual(heard, {"enter", "enterTransitionFinish", "exitTransitionStart", "exit", "cleanup"})
           expectError("'number' expected.\n", handlers.registerScriptHandler, handlers, node, error, "zero")
           expectError("ScriptHandlerMgr_removeObjectAllHandlers00'\n", handlers.removeObjectAllHandlers, nil, node)
           waitFrames(1)
           expectEqual(handlerCount(), before))");
}

TEST_F(LuaEngineTest, CustomTypesNeverMeetFixedOnes) {
    listen(NODE);
    EXPECT_EQ(handlers.addCustomHandler(node, handler("")), EVENT_CUSTOM_BEGIN);
    listen(KEYPAD);
    // The KEYPAD handler added in between uses up no custom number, so the second custom type
    // directly follows the first.
    EXPECT_EQ(static_cast<int>(handlers.addCustomHandler(node, handler(""))), 10001);
}

TEST_F(LuaEngineTest, ACloneThatNoScriptSawReleasesItsOwnHandler) {
    auto original = makeRef<LuaCallFunc>();
    // The handler is looked up through the action passed in, not through original, so a clone runs
    // its own copy.
    original->initWithFunction([&](LuaCallFunc* action, Node*) {
        result = scripts().executeSchedule(handlers.getObjectHandler(action, CALLFUNC), 0);
    });
    // Without a CALLFUNC handler there is nothing to copy, and clone() answers null.
    EXPECT_EQ(original->clone(), nullptr);

    const std::size_t before = lua::handlerCount();
    handlers.addObjectHandler(original, handler("return 5"), CALLFUNC);
    LuaCallFunc* clone = original->clone();
    // With the original gone, a result of 5 proves that the clone's handler does not depend on it.
    original.reset();
    clone->execute();
    EXPECT_EQ(result, 5);
    // The clone is not deleted here by hand. One frame later it must be gone together with its
    // handler, which brings the count back to before.
    step();
    EXPECT_EQ(lua::handlerCount(), before);
}

}  // namespace
}  // namespace engine::test
