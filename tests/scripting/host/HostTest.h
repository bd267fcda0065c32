/*
 * Gives host tests a Lua state with the host and scene modules registered, plus short access to
 * the engine and to function ids.
 */
#pragma once

#include <gmock/gmock.h>

#include "engine/scripting/host/runtime/HandlerTable.h"
#include "engine/scripting/modules/host/HostModule.h"
#include "engine/scripting/modules/scene/SceneModule.h"
#include "tests/support/LuaTest.h"

namespace engine::test {

class HostTest : public LuaTest {
protected:
    HostTest() : LuaTest({lua::registerHost, lua::registerScene}) {}

    static LuaEngine& scripts() { return *LuaEngine::getInstance(); }

    /// A new handler id for a function with this body.
    int handler(const std::string& body) {
        // Takes the compiled function off the stack again once its id has been made.
        const lua::StackScope scope(state());
        EXPECT_EQ(luaL_loadstring(state(), body.c_str()), 0);
        return toluafix_ref_function(state(), -1);
    }
};

}  // namespace engine::test
