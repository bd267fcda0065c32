#include "engine/scripting/modules/console/ConsoleModule.h"

#include <thread>

#include "engine/console/Console.h"
#include "engine/main-loop/Director.h"
#include "engine/scripting/binding/Binding.h"

namespace engine::lua {
namespace {

void addCommand(Console& console, const ValueMap& command, LuaHandler handler) {
    console.addCommand({valueAt(command, "name").asString(), valueAt(command, "help").asString(), handler});
}

}  // namespace

void registerConsole(lua_State* L) {
    const Module cc(L, "cc", "lua_engine");
    Class<Console, Ref>(cc, "Console")
        .method("listenOnTCP", &Console::listenOnTCP)
        .method("listenOnFileDescriptor", &Console::listenOnFileDescriptor)
        .method("stop", &Console::stop)
        .method("log", &Console::log)
        .style({countText(kOverloadedStaticCountText), quiet()})
        .method("send", &Console::send)
        .method("addCommand", &addCommand)
        .method("wait", [](Console&, int seconds) { std::this_thread::sleep_for(std::chrono::seconds(seconds)); });
    Class<Director>::extend(cc).method("getConsole", [](Director&) { return Console::getInstance(); });
}

}  // namespace engine::lua
