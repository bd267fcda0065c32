/*
 * Adds five methods to the Lua class of spine skeleton animations and records the file names of
 * observed skeleton loads in the game context.
 */
#include "engine/scripting/binding/Binding.h"
#include "engine/scripting/modules/skeletons/SpineModule.h"
#include "engine/skeletons/spine/SkeletonAnimation.h"
#include "game/extras/Extras.h"
#include "game/services/GameContext.h"

namespace engine::extra {

void registerSkeletonAnimationExtras(lua_State* L) {
    using spine::SkeletonAnimation;
    lua::Class<SkeletonAnimation>::extend(lua::Module(L, "sp", "lua_engine_spine"))
        .method("hasAnimation", &SkeletonAnimation::hasAnimation)
        .method("getBonePosition", &SkeletonAnimation::getBonePosition)
        .method("getFlipX", &SkeletonAnimation::getFlipX)
        .method("setFlipX", &SkeletonAnimation::setFlipX)
        .method("updateTo", &SkeletonAnimation::updateTo);
    // Both keys are fixed, so skeletons get no entries of their own: a later load writes to the
    // same two values as an earlier one.
    lua::observeSkeletonLoads(L, [](const std::string& skeletonFile, const std::string& atlasFile) {
        GameContext::get()->setValue("skeleton_json", skeletonFile);
        GameContext::get()->setValue("skeleton_atlas", atlasFile);
    });
}

}  // namespace engine::extra
