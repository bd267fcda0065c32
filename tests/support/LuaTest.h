#pragma once

#include <initializer_list>
#include <string>

#include "engine/scripting/host/LuaEngine.h"
#include "tests/support/EngineTest.h"

namespace engine::test {

/// The fixture of tests that are written in Lua: a whole engine with the script engine, cc.Ref and the given modules.
///
///     struct SceneModuleTest : LuaTest {
///         SceneModuleTest() : LuaTest({lua::registerScene}) {}
///     };
///     TEST_F(SceneModuleTest, Nodes) { runFile("scripting/modules/scene/nodes.lua"); }
///     TEST_F(SceneModuleTest, Tags) { run("expectEqual(cc.Node:create():getTag(), -1)"); }
///
/// LuaTest.lua lists what the scripts can use. A Lua error in a handler fails the test, unless the test has set
/// `__G__TRACKBACK__` to nil or to a function of its own.
class LuaTest : public EngineTest {
protected:
    explicit LuaTest(std::initializer_list<LuaStack::ModuleRegistration> modules = {},
                     const Size& size = Size(480, 320));
    ~LuaTest() override;

    LuaStack& stack() const { return *LuaEngine::getInstance()->getLuaStack(); }
    lua_State* state() const { return stack().getLuaState(); }

    /// Runs a script in a coroutine, and the frames that it waits for in between; then each `test` that it has declared
    /// in the same way. Failures are reported at the script's lines.
    void run(const std::string& code, const std::string& chunkName = "=script");
    /// The same for a file, named from the folder tests/.
    void runFile(const std::string& path);

    /// What has been logged since the last call.
    std::string takeLog();

private:
    struct Log;

    void declareHarness();
    /// Does what a waiting script has asked for: a word and its arguments, on a stack of their own.
    void serve(lua_State* request);
    /// Pops a function and runs it to its end.
    void runToEnd();

    std::unique_ptr<Log> _log;
};

}  // namespace engine::test
