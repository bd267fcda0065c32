/*
 * Measures how messages travel between bytes and Lua. Two benchmarks send the same 1,000-field
 * table through cjson and through AMF3; two more receive frames from a loopback server and hand
 * them to a script. Scripted prepares the Lua state for all four. The socket benchmarks step the
 * engine themselves and watch the count that toScript raises for each message, so nothing advances
 * while they do not step.
 */
#include <lua.hpp>
#include <semaphore>

#include "benchmarks/support/Targets.h"
#include "engine/scripting/binding/LuaHandler.h"
#include "engine/scripting/host/LuaEngine.h"
#include "game/extras/Extras.h"
#include "game/net/AMF3Serializer.h"
#include "game/net/MessageFrame.h"
#include "game/net/TCPSocket.h"
#include "game/values/LuaParams.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/LoopbackServer.h"

namespace {

using engine::test::LoopbackServer;

/// An engine with scripts, whose global `message` is a table of 1,000 mixed fields.
struct Scripted : engine::test::EngineHarness {
    Scripted() {
        engine::ScriptEngineManager::getInstance()->setScriptEngine(lua);
        // The preloads must be in place before the script runs, since it requires cjson.
        engine::extra::registerLuaPreloads(L);
        // Each of the 250 passes sets four fields, which makes 1,000. The flags field is true,
        // except where i is a multiple of 5: those 50 hold a small nested table.
        lua->executeString(R"(
            message = {}
            for i = 1, 250 do
                message["count" .. i], message["ratio" .. i] = i, i / 7
                message["name" .. i], message["flags" .. i] = "player " .. i, i % 5 > 0 or {i, true}
            end
            local cjson = require("cjson")
            function throughJson() return cjson.decode(cjson.encode(message)) and 1 end
            heard = 0
            function onMessage(body) heard = heard + body.n end)");
    }
    ~Scripted() { engine::ScriptEngineManager::destroyInstance(); }

    // Members are set up before the constructor's body, which uses both, and in this order, since
    // the state is taken from the engine.
    engine::LuaEngine* lua = engine::LuaEngine::getInstance();
    lua_State* L = lua->getLuaStack()->getLuaState();
};

/// A message handler that hands each body to the script's `onMessage` and counts those it took.
TCPSocket::MessageHandler toScript(const Scripted& engine, int& heard) {
    // Both arguments are captured by reference, so they must outlive the handler. The callers
    // declare the count before the socket, which is therefore destroyed first.
    return [&engine, &heard](TCPSocket*, int, const Params& body) {
        lua_getglobal(engine.L, "onMessage");
        pushParamsToLua(engine.L, body);
        heard += engine::lua::protectedCall(engine.L, 1, 0);
    };
}

std::string encode(const Variant& value) {
    IOBuffer buffer;
    AMF3Serializer::writeValue(buffer, value);
    return std::string(buffer.content());
}

void throughJson(benchmark::State& state) {
    const Scripted engine;
    for (auto _ : state) {
        // The script returns 1 after a complete round trip, because a decoded table counts as true
        // in Lua; any other result is taken as a failure.
        if (engine.lua->executeGlobalFunction("throughJson") != 1) state.SkipWithError("the script failed");
    }
}
BENCHMARK(throughJson);

void throughAmf3(benchmark::State& state) {
    const Scripted engine;
    // The table stays on the stack for the whole run. Each pass pushes its decoded copy above it
    // and pops that again, so index -1 is the original whenever a pass begins.
    lua_getglobal(engine.L, "message");
    for (auto _ : state) {
        const std::string bytes = encode(readParamsFromLua(engine.L, -1)->node());
        IOBuffer received(engine::asBytes(bytes));
        const Params decoded;
        AMF3Serializer::readValue(received, decoded.node());
        pushParamsToLua(engine.L, decoded);
        lua_pop(engine.L, 1);
    }
}
BENCHMARK(throughAmf3);

/// Counts frames, at their real pace, from the moment the server has sent a thousand messages.
void burst(benchmark::State& state) {
    constexpr int kMessages = 1000;
    Scripted engine;
    const std::string frame = MessageFrame{1, engine::asBytes(encode(Variant::Map{{"n", 1}}))}.encode();
    // Starts at zero, so acquire blocks until the server has written all its messages for this
    // connection. Sending time is thus kept out of the frame count.
    std::binary_semaphore sent(0);
    const LoopbackServer server([&](LoopbackServer::Client& client) {
        for (int i = 0; i < kMessages; ++i) {
            client.write(frame);
        }
        sent.release();
    });

    int worst = 0;
    for (auto _ : state) {
        int heard = 0;
        const engine::RefPtr<TCPSocket> socket = TCPSocket::create("127.0.0.1", server.port());
        socket->setMessageHandler(toScript(engine, heard));
        socket->connect();
        sent.acquire();
        int frames = 0;
        // The limit of 100 frames ends the wait if messages go missing, and the counter then shows
        // 100.
        for (; heard < kMessages && frames < 100; ++frames) {
            std::this_thread::sleep_for(std::chrono::duration<float>(engine.kFrameTime));
            engine.step();
        }
        socket->close();
        // The slowest of the passes is reported, so one late burst is not averaged away.
        worst = std::max(worst, frames);
    }
    state.counters["frames"] = worst;
}
BENCHMARK(burst)->Iterations(5);

/// Frames drawn in two seconds, at full speed, while a server sends small messages to a script as fast as it can.
void flood(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Scripted engine;
    std::string burst;
    for (int i = 0; i < 1000; ++i) {
        // A thousand encoded messages are joined, so the server spends one write on all of them
        // rather than one on each.
        burst += MessageFrame{1, engine::asBytes(encode(Variant::Map{{"n", 1}}))}.encode();
    }
    const LoopbackServer server([&](LoopbackServer::Client& client) {
        // The loop has no other end than a write that returns false.
        while (client.write(burst)) {
        }
    });

    for (auto _ : state) {
        int heard = 0, frames = 0;
        const engine::RefPtr<TCPSocket> socket = TCPSocket::create("127.0.0.1", server.port());
        socket->setMessageHandler(toScript(engine, heard));
        socket->connect();
        // Connecting and waiting for the first message happen before the clock starts, so the
        // frames are measured with messages already flowing.
        while (heard == 0) {
            engine.step();
        }
        Clock::duration longest{};
        const Clock::time_point start = Clock::now();
        for (; Clock::now() - start < std::chrono::seconds(2); ++frames) {
            const Clock::time_point frameStart = Clock::now();
            engine.step();
            longest = std::max(longest, Clock::now() - frameStart);
        }
        socket->close();
        // The divisor is the length of the window in seconds and must change with it.
        state.counters["fps"] = frames / 2.0;
        state.counters["messages a second"] = heard / 2.0;
        state.counters["longest frame ms"] = std::chrono::duration<double, std::milli>(longest).count();
    }
}
BENCHMARK(flood)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return bench::run(
        argc, argv, {{"a table of 1,000 fields through AMF3, against cjson", "throughAmf3", "throughJson", 2}},
        {{"frames until 1,000 messages have reached Lua", "burst", "frames", 3},
         {"the longest frame, in ms, while a server floods the connection", "flood", "longest frame ms", 25}});
}
