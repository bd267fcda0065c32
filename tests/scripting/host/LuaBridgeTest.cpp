/*
 * Drives native methods from Lua through LuaObjcBridge.callStaticMethod and checks which argument
 * values get through, which code each kind of failure returns, and how long the id of a passed Lua
 * function stays usable.
 */
#include "engine/scripting/host/LuaBridge.h"

#include <stdexcept>

#include "tests/scripting/host/HostTest.h"

namespace engine::test {
namespace {

struct LuaBridgeTest : HostTest {
    ~LuaBridgeTest() override { LuaObjcBridge::removeClass("Kit"); }
};

TEST_F(LuaBridgeTest, CallsNativeMethodsByName) {
    LuaObjcBridge::addMethod("Kit", "echo", [](const ValueMap& arguments) { return Value(arguments); });
    LuaObjcBridge::addMethod("Kit", "fail", []() -> Value { throw std::runtime_error("no"); });
    LuaObjcBridge::addMethod("Kit", "rest", [] { return Value(); });
    // A nil third argument counts as given, while leaving it out answers -1. In the echoed table
    // index 1 has become the key "1", and the entries with a nested table or a boolean key are
    // gone.
    run(R"(local call = LuaObjcBridge.callStaticMethod
           expectEqual({call("Kit", "echo", {0.5, on = true, name = "x", nested = {}, [true] = 1})},
                       {true, {["1"] = 0.5, on = true, name = "x"}})
           expectEqual({call("Kit", "rest", nil)}, {true})
           expectEqual({call("Kit", "rest")}, {false, -1})
           expectEqual({call("Nobody", "rest", nil)}, {false, -2})
           expectEqual({call("Kit", "fail", nil)}, {false, -4})
           expectEqual({call("Kit", "echo", nil)}, {false, -5}))");
}

TEST_F(LuaBridgeTest, AFunctionKeepsItsIdUntilEveryRetainIsReleased) {
    std::vector<int> ids;
    LuaObjcBridge::addMethod("Kit", "keep", [&](const ValueMap& arguments) {
        ids.push_back(valueAt(arguments, "listener").asInt());
        return Value();
    });
    run("for _ = 1, 2 do LuaObjcBridge.callStaticMethod('Kit', 'keep', {listener = math.abs}) end");
    ASSERT_THAT(ids, testing::ElementsAre(ids.at(0), ids.at(0)));

    // Two calls retained one id twice, so the first release leaves 1 and the function can still be
    // pushed: abs(-4) gives 4. The second release leaves 0, and pushing then answers 0.
    EXPECT_EQ(LuaBridge::releaseLuaFunctionById(ids[0]), 1);
    ASSERT_EQ(LuaBridge::pushLuaFunctionById(ids[0]), -1);
    stack().pushInt(-4);
    EXPECT_EQ(stack().executeFunction(1), 4);
    stack().clean();
    EXPECT_EQ(LuaBridge::releaseLuaFunctionById(ids[0]), 0);
    EXPECT_EQ(LuaBridge::pushLuaFunctionById(ids[0]), 0);
}

}  // namespace
}  // namespace engine::test
