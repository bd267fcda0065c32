#pragma once

struct lua_State;

/// The framework's additions to what scripts reach.
namespace engine::extra {

/// Lets scripts require cjson, zlib, pack, lfs and lsqlite3.
void registerLuaPreloads(lua_State* L);

/// `cc.Crypto`, `cc.Native`, `cc.Network`, `cc.HTTPRequest` and `cc.Store`, which scripts test for; they have no
/// methods.
void registerExtraBindings(lua_State* L);
/// `cc.NVGNode` and `cc.NVGDrawNode`.
void registerVectorDrawingBindings(lua_State* L);
void registerHelperFuncBindings(lua_State* L);
void registerFileUtilsAndNodeExtras(lua_State* L);
/// Adds to `sp.SkeletonAnimation`, and has its `create` note its files in the game context.
void registerSkeletonAnimationExtras(lua_State* L);

/// Adds `string.pack` and `string.unpack`.
int luaopen_pack(lua_State* L);
int luaopen_lsqlite3(lua_State* L);

}  // namespace engine::extra
