#include "engine/scripting/host/loading/CheckedLoading.h"

#include <lua.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "engine/scripting/host/loading/PrecompiledChunk.h"

namespace engine {
namespace {

/// How a chunk's name reads in a message, as Lua writes it: "@file" and "=name" lose their mark, and the bytes of a
/// precompiled chunk that name themselves are not shown.
const char* shownName(const char* chunkName) {
    if (*chunkName == LUA_SIGNATURE[0]) return "binary string";
    return *chunkName == '@' || *chunkName == '=' ? chunkName + 1 : chunkName;
}

/// Answers like `lua_load`'s callers: the function, or nil and the message.
int functionOrMessage(lua_State* L, int status) {
    if (status == 0) return 1;
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

/// Reads the whole of a file, or of the standard input for null, as `luaL_loadfile` does: a first line that starts
/// with '#' is skipped, and stands as an empty line before source.
int loadFile(lua_State* L, const char* filename) {
    if (filename) {
        lua_pushfstring(L, "@%s", filename);
    } else {
        lua_pushliteral(L, "=stdin");
    }
    const char* chunkName = lua_tostring(L, -1);
    using File = std::unique_ptr<std::FILE, decltype(&std::fclose)>;
    File file(filename ? std::fopen(filename, "rb") : nullptr, std::fclose);
    std::FILE* input = filename ? file.get() : stdin;
    if (!input) {
        lua_pushfstring(L, "cannot open %s: %s", filename, std::strerror(errno));
        lua_remove(L, -2);
        return LUA_ERRFILE;
    }
    std::string bytes;
    char block[LUAL_BUFFERSIZE];
    for (std::size_t count; (count = std::fread(block, 1, sizeof block, input)) > 0;)
        bytes.append(block, count);
    if (std::ferror(input)) {
        lua_pushfstring(L, "cannot read %s: %s", shownName(chunkName), std::strerror(errno));
        lua_remove(L, -2);
        return LUA_ERRFILE;
    }
    if (bytes.starts_with('#')) {
        const std::size_t lineEnd = bytes.find('\n');
        bytes.erase(0, lineEnd == std::string::npos ? bytes.size() : lineEnd + 1);
        if (!bytes.starts_with(LUA_SIGNATURE[0])) bytes.insert(0, 1, '\n');
    }
    const int status = loadCheckedBuffer(L, asBytes(bytes), chunkName);
    lua_remove(L, -2);
    return status;
}

int checkedLoadstring(lua_State* L) {
    std::size_t size = 0;
    const char* text = luaL_checklstring(L, 1, &size);
    const char* chunkName = luaL_optstring(L, 2, text);
    return functionOrMessage(L, loadCheckedBuffer(L, asBytes(std::string_view(text, size)), chunkName));
}

int checkedLoadfile(lua_State* L) {
    return functionOrMessage(L, loadFile(L, luaL_optstring(L, 1, nullptr)));
}

int checkedDofile(lua_State* L) {
    const char* filename = luaL_optstring(L, 1, nullptr);
    const int before = lua_gettop(L);
    if (loadFile(L, filename) != 0) return lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - before;
}

/// Calls `load`'s reader, the function at 1, for the next piece, which is kept at 3 while the parser reads it. The
/// first piece was read already and waits at 3.
const char* readPiece(lua_State* L, void* firstPending, std::size_t* size) {
    if (!std::exchange(*static_cast<bool*>(firstPending), false)) {
        luaL_checkstack(L, 2, "too many nested functions");
        lua_pushvalue(L, 1);
        lua_call(L, 0, 1);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            *size = 0;
            return nullptr;
        }
        if (!lua_isstring(L, -1)) luaL_error(L, "reader function must return a string");
        lua_replace(L, 3);
    }
    return lua_tolstring(L, 3, size);
}

/// The answer to a piece that is not a text, placed as `luaL_error` places it: where `load` was called.
int refusedPiece(lua_State* L) {
    luaL_where(L, 1);
    lua_pushliteral(L, "reader function must return a string");
    lua_concat(L, 2);
    return functionOrMessage(L, LUA_ERRRUN);
}

/// As Lua's own `load`: the reader is called until it gives nil or an empty text, and a source chunk is parsed as its
/// pieces arrive. A precompiled chunk is gathered whole first, for its check.
int checkedLoad(lua_State* L) {
    const char* chunkName = luaL_optstring(L, 2, "=(load)");
    luaL_checktype(L, 1, LUA_TFUNCTION);
    lua_settop(L, 3);
    lua_pushvalue(L, 1);
    if (lua_pcall(L, 0, 1, 0) != 0) return functionOrMessage(L, LUA_ERRRUN);
    if (!lua_isnil(L, -1) && !lua_isstring(L, -1)) return refusedPiece(L);
    lua_replace(L, 3);
    std::size_t size = 0;
    const char* first = lua_tolstring(L, 3, &size);
    if (size == 0 || *first != LUA_SIGNATURE[0]) {
        bool firstPending = true;
        return functionOrMessage(L, lua_load(L, readPiece, &firstPending, chunkName));
    }
    std::string bytes(first, size);
    for (;;) {
        lua_pushvalue(L, 1);
        if (lua_pcall(L, 0, 1, 0) != 0) return functionOrMessage(L, LUA_ERRRUN);
        if (lua_isnil(L, -1)) break;
        if (!lua_isstring(L, -1)) return refusedPiece(L);
        const char* piece = lua_tolstring(L, -1, &size);
        if (size == 0) break;
        bytes.append(piece, size);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return functionOrMessage(L, loadCheckedBuffer(L, asBytes(bytes), chunkName));
}

bool isReadable(const char* filename) {
    std::FILE* file = std::fopen(filename, "r");
    if (!file) return false;
    std::fclose(file);
    return true;
}

/// The searcher of `require` that tries each template of `package.path`, with the module's dots as separators.
int searchLuaFiles(lua_State* L) {
    const char* module = luaL_checkstring(L, 1);
    const std::string stem = luaL_gsub(L, module, ".", LUA_DIRSEP);
    lua_pop(L, 1);
    lua_getfield(L, LUA_ENVIRONINDEX, "path");
    const char* path = lua_tostring(L, -1);
    if (!path) return luaL_error(L, "'package.path' must be a string");
    std::string tried;
    for (std::string_view rest = path; !rest.empty();) {
        const std::string_view entry = rest.substr(0, rest.find(';'));
        rest.remove_prefix(std::min(entry.size() + 1, rest.size()));
        if (entry.empty()) continue;
        const std::string filename = luaL_gsub(L, std::string(entry).c_str(), LUA_PATH_MARK, stem.c_str());
        lua_pop(L, 1);
        if (!isReadable(filename.c_str())) {
            tried += "\n\tno file '" + filename + "'";
            continue;
        }
        if (loadFile(L, filename.c_str()) != 0) {
            return luaL_error(L, "error loading module '%s' from file '%s':\n\t%s", module, filename.c_str(),
                              lua_tostring(L, -1));
        }
        return 1;
    }
    lua_pushlstring(L, tried.data(), tried.size());
    return 1;
}

}  // namespace

int loadCheckedBuffer(lua_State* L, ByteSpan bytes, const char* chunkName) {
    // Lua takes bytes that start as a precompiled chunk's signature for one.
    if (asText(bytes).starts_with(LUA_SIGNATURE[0]) && !holdsWhatItAnnounces(bytes)) {
        lua_pushfstring(L, "%s: unexpected end in precompiled chunk", shownName(chunkName));
        return LUA_ERRSYNTAX;
    }
    return luaL_loadbuffer(L, asText(bytes).data(), bytes.size(), chunkName);
}

void replaceLoadingFunctions(lua_State* L) {
    lua_register(L, "loadstring", checkedLoadstring);
    lua_register(L, "loadfile", checkedLoadfile);
    lua_register(L, "dofile", checkedDofile);
    lua_register(L, "load", checkedLoad);

    // The searcher reads `package.path` from its environment, the table `package`, as Lua's own does.
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaders");
    lua_pushcfunction(L, searchLuaFiles);
    lua_pushvalue(L, -3);
    lua_setfenv(L, -2);
    lua_rawseti(L, -2, 2);
    lua_pop(L, 2);
}

}  // namespace engine
