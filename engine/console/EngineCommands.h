#pragma once

namespace engine {

class Console;

/// Adds the commands that show or change the state of the engine.
void addEngineCommands(Console& console);

}  // namespace engine
