#pragma once

#include <string>

#include "engine/platform/GL.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/scripting/binding/Binding.h"

/// The parts of the GL module, a file for each, and what they share.
namespace engine::lua {

/// The table `gl`. Every entry checks its arguments by type and names the GL function in its errors.
class GLTable {
public:
    explicit GLTable(lua_State* L) : _module(L, "gl", "tolua_engine") { _module.style({typeErrors()}); }

    /// Unless an option says otherwise, the GL name follows from the entry's: "_linkProgram" is glLinkProgram.
    template <class Result, class... Parameters, class... Options>
    GLTable& add(const char* name, Result (*function)(Parameters...), const Options&... options) {
        const std::string glName = glNameOf(name);
        const auto aroundTheCache = [function](Parameters... values) {
            GLStateCache::forgetState();
            return function(values...);
        };
        _module.function(name, aroundTheCache, reportedAs(glName.c_str()), options...);
        return *this;
    }

private:
    static std::string glNameOf(std::string_view name) {
        std::string glName = "gl" + std::string(name.substr(name.starts_with('_')));
        glName[2] = static_cast<char>(std::toupper(glName[2]));
        return glName;
    }

    Module _module;
};

void bindPlainCalls(GLTable& gl);
void bindQueries(GLTable& gl);
void bindArrayCalls(GLTable& gl);

/// A parameter that any table fits; the function reads the entries itself.
struct AnyTable {
    std::optional<Table> table;
};

template <>
struct Convert<AnyTable> {
    static constexpr const char* kName = "table";

    static bool read(lua_State* L, int index, AnyTable& value) { return value.table.emplace(L, index).exists(); }
};

inline GLint integerState(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

}  // namespace engine::lua
