/*
 * Runs Lua test scripts against a live engine and turns their failures into GoogleTest failures.
 * The constructor installs the script engine, binds the harness functions and loads the Lua
 * prelude; running a script then goes through the Lua globals `startTest` and `nextTest`. A script
 * advances in turns: each yields a word with arguments, which C++ acts on before resuming it. Log
 * lines gather meanwhile in a buffer guarded by a mutex.
 */
#include "tests/support/LuaTest.h"

#include <mutex>
#include <thread>

#include "engine/foundation/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scripting/binding/Binding.h"
#include "engine/scripting/modules/foundation/FoundationModule.h"
#include "tests/support/TestFiles.h"

namespace engine::test {
namespace {

// Positions count from 1 after the word in slot 1: for "down", 10, 20, 0 the finger is position 3,
// in slot 4.
template <class T>
T requestArgument(lua_State* request, int position) {
    T value{};
    lua::read(request, position + 1, value);
    return value;
}

void reportFailure(const std::string& file, int line, const std::string& message) {
    ADD_FAILURE_AT(file.c_str(), line) << message;
}

}  // namespace

/// Collects the log, to which any thread may write.
struct LuaTest::Log {
    std::mutex mutex;
    std::string text;
    // Declared last, so that the mutex and the text exist before any thread can log through the
    // sink. The sink captures `this`, so a Log must stay at one address.
    LogSink previous = setLogSink([this](std::string_view line) {
        const std::lock_guard lock(mutex);
        text += line;
    });

    ~Log() { setLogSink(std::move(previous)); }
};

LuaTest::LuaTest(std::initializer_list<LuaStack::ModuleRegistration> modules, const Size& size)
    : EngineTest(size), _log(std::make_unique<Log>()) {
    ScriptEngineManager::getInstance()->setScriptEngine(LuaEngine::getInstance());
    lua::registerFoundation(state());
    stack().registerModules(modules);
    declareHarness();
    // The harness's own scene is older than the script engine, and would send it no events.
    director().replaceScene(Scene::create());
    step();

    const std::string prelude = readTestFile("support/LuaTest.lua");
    EXPECT_EQ(stack().luaLoadBuffer(state(), asBytes(prelude), "@tests/support/LuaTest.lua"), 0);
    stack().executeFunction(0);
}

LuaTest::~LuaTest() {
    EXPECT_EQ(lua_gettop(state()), 0) << "Something was left on the Lua stack";
    ScriptEngineManager::destroyInstance();
}

void LuaTest::declareHarness() {
    lua::Module(state(), "", "harness")
        .function("reportFailure", &reportFailure)
        .function("runningScene", [this] { return &scene(); })
        .function("handlerCount", &lua::handlerCount)
        .function("patience", [] { return static_cast<double>(kPatience.count()); })
        .function("takeLog", [this] { return takeLog(); })
        .function("writeFile",
                  [this](const std::string& name, std::string_view bytes) { return writeFile(name, bytes); })
        .function("pixelAt", [this](int x, int y) { return readPixels().at(x, y); });
}

void LuaTest::run(const std::string& code, const std::string& chunkName) {
    lua_State* L = state();
    const lua::StackScope scope(L);
    ASSERT_EQ(stack().luaLoadBuffer(L, asBytes(code), chunkName), 0) << lua_tostring(L, -1);
    runToEnd();
    // `nextTest` gives a name and a function; a nil function ends the loop. The trace keeps its
    // own copy of the name, which is then removed to leave the function on top for `runToEnd`.
    for (;;) {
        lua::pushRawField(L, LUA_GLOBALSINDEX, "nextTest");
        if (!lua::protectedCall(L, 0, 2) || lua_isnil(L, -1)) return;
        SCOPED_TRACE(lua_tostring(L, -2));
        lua_remove(L, -2);
        runToEnd();
    }
}

void LuaTest::runFile(const std::string& path) {
    run(readTestFile(path), "@tests/" + path);
}

void LuaTest::runToEnd() {
    lua_State* L = state();
    lua::pushRawField(L, LUA_GLOBALSINDEX, "startTest");
    // Moves `startTest` below the script's function, which becomes its one argument.
    lua_insert(L, -2);
    if (!lua::protectedCall(L, 1, 1)) return;
    const lua::LuaHandler resume(L, -1);
    lua_pop(L, 1);

    // Frames run here, between the script's turns and with an empty stack, as they do in a game.
    lua_State* request = lua_newthread(L);
    // Lua would collect a thread that nothing refers to, once it is popped.
    const lua::LuaReference keepsRequest(L, -1);
    lua_pop(L, 1);
    constexpr int kRequestSize = 4;
    const auto takeRequest = [&](lua_State* results, int count) { lua_xmove(results, request, count); };
    // A turn whose first value is no string ends the run. Clearing the request's stack after each
    // turn puts the next word in slot 1 again.
    while (resume.callAndRead(kRequestSize, takeRequest) && lua_isstring(request, 1)) {
        serve(request);
        lua_settop(request, 0);
    }
}

void LuaTest::serve(lua_State* request) {
    const std::string what = lua_tostring(request, 1);
    const Vec2 point(requestArgument<float>(request, 1), requestArgument<float>(request, 2));
    const int finger = requestArgument<int>(request, 3);
    if (what == "frame") return step(requestArgument<float>(request, 1));
    if (what == "text") return typeText(requestArgument<std::string>(request, 1));
    if (what == "down") return touchDown(point, finger);
    if (what == "move") return touchMove(point, finger);
    if (what == "up") return touchUp(point, finger);
    if (what == "cancel") return touchCancel(point, finger);
    if (what == "poll") {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return step();
    }
    // Leaves only this call: `runToEnd` still resumes the script afterwards.
    FAIL() << "A test yielded " << what;
}

std::string LuaTest::takeLog() {
    const std::lock_guard lock(_log->mutex);
    // Taken and emptied under one lock, so a line logged meanwhile by another thread lands in this
    // answer or the next.
    return std::exchange(_log->text, {});
}

}  // namespace engine::test
