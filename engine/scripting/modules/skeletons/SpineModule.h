#pragma once

#include <string>

struct lua_State;

namespace engine::lua {

/// Declares module `sp`. It follows `registerScene`.
void registerSpine(lua_State* L);

/// Is told the two files before `sp.SkeletonAnimation:create` reads them, and two empty names afterwards.
using SkeletonLoadObserver = void (*)(const std::string& skeletonFile, const std::string& atlasFile);

/// Declares that function anew, with an observer.
void observeSkeletonLoads(lua_State* L, SkeletonLoadObserver observer);

}  // namespace engine::lua
