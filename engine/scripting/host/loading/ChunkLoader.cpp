/*
 * Takes script bytes through optional deciphering to a compiled Lua function. Single chunks, the
 * entries of an archive and the modules that `require` asks for all pass through
 * `ChunkLoader::load`, so each of them may be plain or enciphered. The searcher is a C closure
 * that carries the loader's address and reads `package.path` anew on every call.
 */
#include "engine/scripting/host/loading/ChunkLoader.h"

#include <algorithm>

#include "engine/foundation/FileUtils.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/compression/ZipFile.h"
#include "engine/scripting/host/loading/CheckedLoading.h"
#include "engine/scripting/host/loading/ScriptCipher.h"
#include "engine/scripting/host/runtime/LuaState.h"

namespace engine {
namespace {

/// The cipher text of an empty script is its length word alone.
constexpr std::size_t kEmptyCipherSize = 4;

int compile(lua_State* L, ByteSpan bytes, const std::string& chunkName) {
    return loadCheckedBuffer(L, bytes, chunkName.c_str());
}

/// "a.b", "a.b.lua" and "a.b.luac" all give "a/b".
std::string modulePath(std::string name) {
    if (const auto suffix = name.rfind(".luac"); suffix != std::string::npos) {
        name.resize(suffix);
    } else if (name.ends_with(".lua")) {
        name.resize(name.size() - 4);
    }
    // The suffix has to be gone by now, or "a.lua" would turn into "a/lua".
    std::ranges::replace(name, '.', '/');
    return name;
}

/// The first file that an entry of the search path has for a module, or "".
std::string findModule(std::string_view searchPath, const std::string& module) {
    // For the module "a/b", the entry "./src/?.lua" becomes the stem "src/a/b", which is tried as
    // "src/a/b.luac" and then as "src/a/b.lua". A precompiled file therefore wins over the source
    // beside it.
    while (!searchPath.empty()) {
        std::string_view entry = searchPath.substr(0, searchPath.find(';'));
        // The last entry has no semicolon after it, so the step is capped at what is left.
        searchPath.remove_prefix(std::min(entry.size() + 1, searchPath.size()));
        if (entry.starts_with("./")) entry.remove_prefix(2);
        const std::string stem = std::string(entry.substr(0, entry.find("?.lua"))) + module;
        for (const char* suffix : {".luac", ".lua"}) {
            if (FileUtils::getInstance()->isFileExist(stem + suffix)) return stem + suffix;
        }
    }
    return {};
}

/// Its upvalues are the loader and the table `package`.
int lua_module_loader(lua_State* L) {
    const std::string module = modulePath(luaL_checkstring(L, 1));
    lua_getfield(L, lua_upvalueindex(2), "path");
    const std::string file = findModule(lua_isstring(L, -1) ? lua_tostring(L, -1) : "", module);
    // Without a result `require` simply asks its next searcher.
    if (file.empty()) return 0;
    const Data bytes = FileUtils::getInstance()->getDataFromFile(file);
    if (bytes.isNull()) return 0;

    // A failure is only this searcher's message: `require` goes on with the others.
    static_cast<const ChunkLoader*>(lua_touserdata(L, lua_upvalueindex(1)))->load(L, bytes, file);
    return 1;
}

}  // namespace

void ChunkLoader::setKeyAndSign(std::string_view key, std::string_view sign) {
    // Both are kept or both are cleared, so a sign that is not empty implies a key, and
    // `isEnciphered` need look only at the sign.
    const bool enabled = !key.empty() && !sign.empty();
    _key = enabled ? key : "";
    _sign = enabled ? sign : "";
}

bool ChunkLoader::isEnciphered(ByteSpan bytes) const {
    // Every text starts with an empty sign, so without the first test all bytes would count as
    // enciphered when deciphering is off.
    return !_sign.empty() && asText(bytes).starts_with(_sign);
}

std::optional<Data> ChunkLoader::decipher(ByteSpan bytes) const {
    if (!isEnciphered(bytes)) return std::nullopt;
    const ByteSpan cipher = bytes.subspan(_sign.size());
    // `xxtea_decrypt` gives nothing for four bytes or fewer, which would read as damage, so an
    // empty script is answered here.
    return cipher.size() <= kEmptyCipherSize ? Data() : xxtea_decrypt(cipher, asBytes(_key));
}

int ChunkLoader::load(lua_State* L, ByteSpan bytes, const std::string& chunkName) const {
    if (!isEnciphered(bytes)) return compile(L, bytes, chunkName);
    // Plain bytes were dealt with above, so nothing here can only mean that deciphering failed.
    if (const std::optional<Data> plain = decipher(bytes)) return compile(L, *plain, chunkName);
    lua_pushfstring(L, "cannot decipher '%s': it is damaged or has another key", chunkName.c_str());
    return LUA_ERRSYNTAX;
}

bool ChunkLoader::preloadArchive(lua_State* L, const std::string& filename) const {
    std::optional<Data> bytes = FileUtils::getInstance()->getFileData(filename);
    // The archive as a whole may be enciphered, and `load` deciphers its entries separately. If
    // deciphering fails here, `bytes` becomes empty and the answer is false.
    if (bytes && isEnciphered(*bytes)) bytes = decipher(*bytes);
    const std::unique_ptr<ZipFile> archive = bytes ? ZipFile::createWithBuffer(*bytes, filename) : nullptr;
    if (!archive) return false;

    const lua::StackScope scope(L);
    lua::pushSubtable(L, LUA_GLOBALSINDEX, "package");
    lua::pushSubtable(L, -1, "preload");
    for (std::string name = archive->getFirstFilename(); !name.empty(); name = archive->getNextFilename()) {
        const std::optional<Data> chunk = archive->getFileData(name);
        if (!chunk) {
            log("the chunk %s of %s is left out: its entry cannot be read", printable(name).c_str(),
                printable(filename).c_str());
            continue;
        }
        if (chunk->isNull()) continue;
        // The chunk is compiled but not run. `require` looks in `preload` for the exact name, so
        // an entry "a/b.lua" is found only by that name.
        if (load(L, *chunk, name) == 0) {
            lua::setRawField(L, -2, name.c_str());
        } else {
            log("the chunk %s of %s is left out: %s", printable(name).c_str(), printable(filename).c_str(),
                printable(lua_tostring(L, -1)).c_str());
            // The message is popped only after it has been logged, and it must go so that -2 is
            // the `preload` table again in the next round.
            lua_pop(L, 1);
        }
    }
    return true;
}

void ChunkLoader::pushModuleSearcher(lua_State* L) {
    lua_pushlightuserdata(L, this);
    lua::pushSubtable(L, LUA_GLOBALSINDEX, "package");
    // The order of the pushes sets the upvalue numbers that `lua_module_loader` uses: 1 for the
    // loader, 2 for `package`.
    lua_pushcclosure(L, lua_module_loader, 2);
}

}  // namespace engine
