#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/foundation/Data.h"

struct lua_State;

namespace engine {

/// Turns the bytes of a script into a Lua function. They are source, a precompiled chunk, or either of these
/// enciphered behind the sign.
class ChunkLoader {
public:
    /// Deciphering is off unless both are given.
    void setKeyAndSign(std::string_view key, std::string_view sign);
    const std::string& key() const { return _key; }
    const std::string& sign() const { return _sign; }

    bool isEnciphered(ByteSpan bytes) const;
    /// The plain form of enciphered bytes; nothing when they are damaged or the key is another.
    std::optional<Data> decipher(ByteSpan bytes) const;

    /// Answers as `luaL_loadbuffer`: 0 with the function on top, or a status with the message there.
    int load(lua_State* L, ByteSpan bytes, const std::string& chunkName) const;

    /// Compiles every entry of a zip file into `package.preload` under its own name, leaving out those that fail. False
    /// when the file is no archive.
    bool preloadArchive(lua_State* L, const std::string& filename) const;

    /// Pushes the searcher that lets `require` find modules through FileUtils. This loader must outlive the state.
    void pushModuleSearcher(lua_State* L);

private:
    std::string _key;
    std::string _sign;
};

}  // namespace engine
