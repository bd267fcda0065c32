#pragma once

#include "engine/foundation/ScriptEngine.h"

namespace engine::test {

/// A script engine that does nothing, for tests to override the calls they want to hear.
struct IdleScriptEngine : ScriptEngineProtocol {
    ScriptType getScriptType() const override { return ScriptType::Lua; }
    void removeScriptObjectByObject(Ref*) override {}
    void removeScriptHandler(int) override {}
    void removeLuaEventNode(Ref*) override {}
    int reallocateScriptHandler(int handler) override { return handler; }
    int executeString(const std::string&) override { return 0; }
    int executeScriptFile(const std::string&) override { return 0; }
    int executeGlobalFunction(const std::string&) override { return 0; }
    int sendEvent(ScriptEvent*) override { return 0; }
    bool handleAssert(const std::string&) override { return false; }
    bool parseConfig(int, const std::string&) override { return false; }
};

}  // namespace engine::test
