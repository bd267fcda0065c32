/*
 * Holds one ordered table of registration functions and hands it whole to a Lua stack. The table
 * runs from the core of the engine through its features to the additions and the game's own
 * module, and position in it is what settles precedence. A new entry therefore belongs below those
 * whose classes it derives from and below those whose functions it means to replace. The launch
 * calls this once, after the script engine is set and before the entry script runs.
 */
#include "app/ScriptModules.h"

#include "engine/scripting/host/LuaStack.h"
#include "engine/scripting/modules/3d/Module3D.h"
#include "engine/scripting/modules/actions/ActionsModule.h"
#include "engine/scripting/modules/assets-update/AssetsUpdateModule.h"
#include "engine/scripting/modules/audio/AudioModule.h"
#include "engine/scripting/modules/builder/BuilderModule.h"
#include "engine/scripting/modules/compatibility/CompatibilityModule.h"
#include "engine/scripting/modules/console/ConsoleModule.h"
#include "engine/scripting/modules/events/EventsModule.h"
#include "engine/scripting/modules/extension-controls/ExtensionControlsModule.h"
#include "engine/scripting/modules/foundation/FoundationModule.h"
#include "engine/scripting/modules/gl/GLModule.h"
#include "engine/scripting/modules/host/HostModule.h"
#include "engine/scripting/modules/main-loop/MainLoopModule.h"
#include "engine/scripting/modules/math/MathModule.h"
#include "engine/scripting/modules/menus/MenusModule.h"
#include "engine/scripting/modules/network/NetworkModule.h"
#include "engine/scripting/modules/particles/ParticlesModule.h"
#include "engine/scripting/modules/physics/PhysicsModule.h"
#include "engine/scripting/modules/renderer/RendererModule.h"
#include "engine/scripting/modules/scene/SceneModule.h"
#include "engine/scripting/modules/skeletons/DragonBonesModule.h"
#include "engine/scripting/modules/skeletons/SpineModule.h"
#include "engine/scripting/modules/studio/armature/ArmatureModule.h"
#include "engine/scripting/modules/studio/layouts/LayoutsModule.h"
#include "engine/scripting/modules/studio/scene/StudioSceneModule.h"
#include "engine/scripting/modules/studio/timeline/TimelineModule.h"
#include "engine/scripting/modules/text/TextModule.h"
#include "engine/scripting/modules/tilemaps/TileMapsModule.h"
#include "engine/scripting/modules/transitions/TransitionsModule.h"
#include "engine/scripting/modules/ui/UIModule.h"
#include "game/extras/Extras.h"
#include "game/scripting/GameModule.h"

using namespace engine;

namespace {

// A class comes after its base, and a later function replaces an earlier one of its name.
// clang-format off
constexpr LuaStack::ModuleRegistration kModules[] = {
    // The core of module cc
    lua::registerFoundation,
    lua::registerHost,
    lua::registerMath,
    lua::registerRenderer,
    lua::registerEvents,
    lua::registerScene,
    lua::registerActions,
    lua::registerText,
    lua::registerMainLoop,
    lua::registerGL,
    lua::registerCompatibility,

    // Features
    lua::registerMenus,
    lua::registerTransitions,
    lua::registerUI,
    lua::registerExtensionControls,
    lua::registerParticles,
    lua::registerTileMaps,
    lua::registerSpine,
    lua::registerConsole,
    lua::registerAudio,
    lua::registerNetwork,
    lua::registerAssetsUpdate,
    lua::registerBuilder,
    lua::registerArmature,
    lua::registerTimelines,
    lua::registerStudioScenes,
    lua::registerLayoutLoader,
    lua::registerPhysics,
    lua::register3D,

    // The framework's additions, and the game's own
    extra::registerLuaPreloads,
    extra::registerExtraBindings,
    extra::registerVectorDrawingBindings,
    extra::registerHelperFuncBindings,
    extra::registerFileUtilsAndNodeExtras,
    extra::registerSkeletonAnimationExtras,
    lua::registerDragonBones,
    registerGameModule,
};
// clang-format on

}  // namespace

// The stack is borrowed for the length of the call and stays the caller's. A module added to the
// table reaches scripts through here without any change to this function; it needs only its header
// above and its place in the list.
void registerScriptModules(LuaStack& stack) {
    // The whole array goes over in one call, its length taken from its type, so no count has to be
    // kept in step with the list. For example, registerGameModule stands last: a function that it
    // registers under a name already used by registerFoundation wins, and would lose if the two
    // changed places.
    stack.registerModules(kModules);
}
