/*
 * Checks the calls that C++ makes into Lua through LuaStack: how results are converted, what is
 * logged on an error, and what is left on the Lua stack. Arguments are pushed first and then
 * consumed by a call that names their count, so most tests watch the stack height as well as the
 * answer. Handler ids are references that must be released, which the long callback test verifies
 * by counting them.
 */
#include "engine/foundation/legacy/Array.h"
#include "engine/foundation/legacy/Boxes.h"
#include "engine/foundation/legacy/String.h"
#include "engine/main-loop/Scheduler.h"
#include "engine/scene/Scene.h"
#include "engine/scripting/binding/Binding.h"
#include "tests/scripting/host/HostTest.h"

namespace engine::test {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using LuaStackTest = HostTest;

TEST_F(LuaStackTest, ResultsBecomeInts) {
    // Numeric strings convert, fractions are cut off, and true counts as 1. A table, NaN and a
    // chunk that returns nothing all give 0.
    const std::pair<const char*, int> cases[] = {{"return '12'", 12}, {"return 2.9", 2}, {"return true", 1},
                                                 {"return {}", 0},    {"return 0/0", 0}, {"", 0}};
    for (const auto& [code, result] : cases) {
        EXPECT_EQ(stack().executeString(code), result) << code;
    }
    // With error as the __index of _G, an ordinary read of a missing global would raise. Looking
    // up "missing" must still end in a plain 0.
    run("function answer() return 42 end setmetatable(_G, {__index = error})");
    EXPECT_EQ(stack().executeGlobalFunction("answer"), 42);
    EXPECT_EQ(stack().executeGlobalFunction("missing"), 0);
}

TEST_F(LuaStackTest, OnlyReleasePrintWrites) {
    takeLog();
    // print leaves no trace in the log. release_print separates its values with tabs and shows a
    // table or userdata by type name, without an address.
    stack().executeString("print('hidden') release_print(1, nil, true, {}, io.stdout)");
    EXPECT_EQ(takeLog(), "[LUA-print] 1\tnil\ttrue\ttable\tuserdata\n");
}

TEST_F(LuaStackTest, AFailingHandlerIsLoggedWithItsTracebackAndTheNextFrameRuns) {
    // Removing both the script's error hook and the debug library shows that the traceback does
    // not depend on either of them.
    run("__G__TRACKBACK__ = nil debug = nil runs = 0 function culprit() error('boom') end");
    scheduler().scheduleScriptFunc(handler("runs = runs + 1 culprit()"), 0, false);
    advance(4 * kFrameTime);
    EXPECT_THAT(takeLog(), AllOf(HasSubstr("boom"), HasSubstr("stack traceback"), HasSubstr("'culprit'")));
    // Each run fails after raising the counter, so reaching 3 means that an error does not
    // unschedule the handler.
    EXPECT_GE(stack().executeString("return runs"), 3);

    stack().executeString("this is no Lua");
    EXPECT_THAT(takeLog(), HasSubstr("near 'is'"));
    // Once a script defines the hook, it takes over the reporting: the log holds its line and
    // nothing else.
    stack().executeString("function __G__TRACKBACK__(message) release_print('mine') end");
    stack().executeString("error()");
    EXPECT_EQ(takeLog(), "[LUA-print] mine\n");
}

TEST_F(LuaStackTest, StackAndHandlerTableStayLevelOverManyCallbacks) {
    run("calls, failures = 0, 0 function __G__TRACKBACK__() failures = failures + 1 end");
    const int original = handler("calls = calls + 1 if calls % 2 == 0 then error('even') end return 1, 2");
    const std::size_t handlers = lua::handlerCount();
    const RefPtr<Node> node = Node::create();
    for (int i = 0; i < 100'000; ++i) {
        const int copy = scripts().reallocateScriptHandler(original);
        // The node takes over the copy, and the copy from the round before is released. That is
        // why just one extra handler is left after 100,000 rounds.
        ScriptHandlerMgr::getInstance()->addObjectHandler(node, copy, LuaEngine::HandlerType::NODE);
        // Three ways into the same handler take turns: an engine event, a direct call, and a call
        // with a result reader. Every second call fails, so both outcomes must leave the stack
        // empty.
        switch (i % 3) {
            case 0: ScriptEngineManager::sendNodeEvent(node, NodeEventAction::Enter); break;
            case 1: lua::callHandler(copy, node, "text"); break;
            default: stack().pushInt(i), stack().executeFunction(copy, 1, 2, [](lua_State*, int) {});
        }
        ASSERT_EQ(lua_gettop(state()), 0);
    }
    EXPECT_EQ(lua::handlerCount(), handlers + 1);
    run("expectEqual({calls, failures}, {100000, 50000})");
}

TEST_F(LuaStackTest, ACallWithoutAFunctionDropsItsArguments) {
    stack().pushInt(1);
    for (int i = 0; i < 3; ++i) {
        stack().pushNil();
    }
    // The stack holds 1, nil, nil, nil. The call takes two arguments and the nil below them, where
    // the function should be, so just the 1 remains.
    EXPECT_EQ(stack().executeFunction(2), 0);
    stack().pushNil();
    // Handler 0 has no function, yet this overload answers 1. Its one argument is dropped all the
    // same.
    EXPECT_EQ(stack().executeFunction(/*handler*/ 0, 1, 1, {}), 1);
    EXPECT_EQ(lua_gettop(state()), 1);
    // With no binding running, this call empties the whole stack, including the 1 that was not
    // passed to it.
    EXPECT_EQ(stack().executeFunctionByHandler(0, 0), 0);
    EXPECT_EQ(lua_gettop(state()), 0);
    EXPECT_EQ(stack().reallocateScriptHandler(0), -1);
}

TEST_F(LuaStackTest, AHandlerCallLeavesTheArgumentsOfARunningBinding) {
    lua::Module(state(), "", "").function("relay", [this](lua::Arguments& args) {
        stack().pushInt(2);
        // The inner call gives 2 * 10 = 20, and the binding then still reads its own second
        // argument, 3, for a total of 23. Clearing the stack in that call, as it does outside a
        // binding, would lose the 3.
        const int result = stack().executeFunctionByHandler(args.get<lua::LuaHandler>(1).id(), 1);
        return result + args.get<int>(2);
    });
    const std::string call = "relay(function(n) collectgarbage() return n * 10 end, 3)";
    EXPECT_EQ(stack().executeString("return " + call), 23);
    run("expectEqual(" + call + ", 23)");
}

TEST_F(LuaStackTest, ResultsReachAnArrayLastFirst) {
    __Array* results = __Array::create();
    EXPECT_EQ(stack().executeFunctionReturnArray(handler("return 1, 'a', nil, true"), 0, 4, *results), 1);
    // Four results were requested but nil is skipped, so three remain, in reverse order: true,
    // "a", 1.
    ASSERT_EQ(results->count(), 3);
    EXPECT_TRUE(dynamic_cast<__Bool&>(*results->objectAtIndex(0)).getValue());
    EXPECT_STREQ(dynamic_cast<__String&>(*results->objectAtIndex(1)).getCString(), "a");
    EXPECT_EQ(dynamic_cast<__Double&>(*results->objectAtIndex(2)).getValue(), 1);
}

TEST_F(LuaStackTest, ValuesArriveAsNestedTables) {
    // A null string arrives as '' and a default LuaValue as 0, so neither key disappears from the
    // table as nil would.
    const LuaValueDict inner = {{"text", LuaValue::stringValue(nullptr)}, {"zero", LuaValue()}};
    stack().pushLuaValueArray({LuaValue::dictValue(inner), LuaValue::floatValue(0.5f), LuaValue::booleanValue(true),
                               LuaValue::ccobjectValue(&scene(), "cc.Ref")});
    stack().executeFunctionByHandler(handler("got = ..."), 1);
    run("expectEqual(got, {{text = '', zero = 0}, 0.5, true, runningScene()})");
}

}  // namespace
}  // namespace engine::test
