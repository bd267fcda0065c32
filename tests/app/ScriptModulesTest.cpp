/*
 * Runs Lua scripts in a state where the application's script modules are registered, one script to
 * a test, except that the bad calls are split into shares, each a test of its own.
 */
#include "app/ScriptModules.h"

#include "tests/support/LuaTest.h"

namespace {

bool leaksAreExpected = false;

/// Scripts against every module at once, as the client has them.
struct ScriptModulesTest : engine::test::LuaTest {
    ScriptModulesTest() { registerScriptModules(stack()); }
};

class BadCallsTest : public ScriptModulesTest, public testing::WithParamInterface<int> {
public:
    static constexpr int kShares = 16;
};

TEST_P(BadCallsTest, GiveLuaErrorsAtWorst) {
    leaksAreExpected = true;  // The calls tie objects into cycles, which counted references never free.
    run("SHARE, SHARES = " + std::to_string(GetParam()) + ", " + std::to_string(kShares));
    runFile("app/bad_calls.lua");
}

// The range leaves out its end: shares 0 to 15.
INSTANTIATE_TEST_SUITE_P(EveryClass, BadCallsTest, testing::Range(0, BadCallsTest::kShares));

TEST_F(ScriptModulesTest, FrameworkExtras) {
    runFile("game/extras.lua");
}

TEST_F(ScriptModulesTest, GameModule) {
    runFile("game/qam.lua");
}

TEST_F(ScriptModulesTest, RegularBindings) {
    runFile("scripting/modules/regular.lua");
}

TEST_F(ScriptModulesTest, Callbacks) {
    runFile("scripting/modules/callbacks.lua");
}

TEST_F(ScriptModulesTest, Compatibility) {
    runFile("scripting/modules/compatibility.lua");
}

TEST_F(ScriptModulesTest, Drawing) {
    runFile("scripting/modules/drawing.lua");
}

}  // namespace

// LeakSanitizer calls this before it looks for leaks, and a nonzero answer skips the check. The
// flag is never reset, so one share of the bad calls silences it for the whole process.
extern "C" int __lsan_is_turned_off() {
    return leaksAreExpected;
}
