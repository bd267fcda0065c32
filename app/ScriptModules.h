#pragma once

namespace engine {
class LuaStack;
}

/// Gives scripts everything that they can reach.
void registerScriptModules(engine::LuaStack& stack);
