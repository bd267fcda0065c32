#pragma once

#include <string>

#include "engine/scripting/binding/Convert.h"

/// A parameter that a string or a number fits, but not nil.
struct RequiredString : std::string {};

template <>
struct engine::lua::Convert<RequiredString> {
    static bool read(lua_State* L, int index, RequiredString& text) {
        return lua_isstring(L, index) && Convert<std::string>::read(L, index, text);
    }
};
