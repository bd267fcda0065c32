#pragma once

#include <optional>

#include "game/values/Params.h"

struct lua_State;

/// Pushes one table: the designated map, or an empty table for a node of any other kind.
void pushParamsToLua(lua_State* state, const Params& params);

/// Reads a table as a message; any other value gives a null root. The table itself is always read as a map, and a table
/// inside it as an array when it has a length. Gives nothing for a table that holds itself or is nested too deeply.
std::optional<Params> readParamsFromLua(lua_State* state, int index);
