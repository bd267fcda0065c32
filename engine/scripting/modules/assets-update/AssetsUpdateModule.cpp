/*
 * Declares two separate update systems for Lua: AssetsManager, a node that reports through a
 * delegate, and AssetsManagerEx, which works with manifests and reports through events. For the
 * first, setDelegate installs a relay in the manager and puts Lua functions into its slots, one
 * for each kind of report. For the second, a script creates a listener with a function and reads
 * the details from the event.
 */
#include "engine/scripting/modules/assets-update/AssetsUpdateModule.h"

#include <array>

#include "engine/assets-update/AssetsManager.h"
#include "engine/assets-update/EventAssetsManagerEx.h"
#include "engine/scripting/binding/Binding.h"

namespace engine::lua {
namespace {

using namespace extension;

/// Passes a manager's reports on to Lua functions, which go when the manager does.
struct LuaAssetsManagerDelegateProtocol : AssetsManagerDelegateProtocol {
    // Scripts pass these values as numbers: 0 for progress, 1 for success, 2 for an error. Their
    // order is thus part of the Lua interface, and a new kind belongs just before kSelectorCount,
    // which sizes the array and bounds the check in setDelegate.
    enum Selector { kProgress, kSuccess, kError, kSelectorCount };

    // Reports go straight to their slot, whether or not a script has filled it, so a default
    // LuaHandler has to bear being called.
    void onProgress(int percent) override { handlers[kProgress](percent); }
    void onSuccess() override { handlers[kSuccess](); }
    void onError(AssetsManager::ErrorCode code) override { handlers[kError](code); }

    std::array<LuaHandler, kSelectorCount> handlers;
};

// Sets the Lua function for one kind of report and leaves the others alone. The function is the
// first argument, the selector the second.
void setDelegate(AssetsManager& manager, Arguments& args) {
    using Relay = LuaAssetsManagerDelegateProtocol;
    args.expectCount(2);
    // A selector that isn't a number counts as 0, so the function then gets the progress reports.
    const int selector = args.find<int>(2).value_or(0);
    // A selector outside 0 to 2 is ignored without an error. The check has to come before the
    // array is indexed.
    if (selector < 0 || selector >= Relay::kSelectorCount) return;
    // A relay that is already there is kept, so handlers add up: after setDelegate(f, 0) and
    // setDelegate(g, 2), one relay holds both. A missing delegate or one of another class is
    // replaced.
    if (!dynamic_cast<Relay*>(manager.getDelegate())) manager.setDelegate(std::make_shared<Relay>());
    // The cast needs no check, since the line above has made sure that the delegate is a relay.
    static_cast<Relay*>(manager.getDelegate())->handlers[selector] = args.get<LuaHandler>(1);
}

// Spells out the parameter as a LuaHandler, so the binding takes a Lua function there and the C++
// create receives it as its callback.
EventListenerAssetsManagerEx* createListener(AssetsManagerEx* manager, LuaHandler handler) {
    return EventListenerAssetsManagerEx::create(manager, handler);
}

void registerPackageManager(const Module& cc) {
    // The constructor takes up to three strings, and those left out are empty. update is wrapped
    // in a lambda so that scripts call it without arguments.
    Class<AssetsManager, Node>(cc, "AssetsManager")
        .constructor<std::string, std::string, std::string>(defaults(std::string(), std::string(), std::string()))
        .function("create", &AssetsManager::create)
        .method("checkUpdate", &AssetsManager::checkUpdate)
        .method("update", [](AssetsManager& manager) { manager.update(); })
        .method("getVersion", &AssetsManager::getVersion)
        .method("deleteVersion", &AssetsManager::deleteVersion)
        .method("getPackageUrl", &AssetsManager::getPackageUrl)
        .method("setPackageUrl", &AssetsManager::setPackageUrl)
        .method("getVersionFileUrl", &AssetsManager::getVersionFileUrl)
        .method("setVersionFileUrl", &AssetsManager::setVersionFileUrl)
        .method("getStoragePath", &AssetsManager::getStoragePath)
        .method("setStoragePath", &AssetsManager::setStoragePath)
        .method("getConnectionTimeout", &AssetsManager::getConnectionTimeout)
        .method("setConnectionTimeout", &AssetsManager::setConnectionTimeout)
        .method("setDelegate", &setDelegate);
}

void registerManifestManager(const Module& cc) {
    Class<AssetsManagerEx, Ref>(cc, "AssetsManagerEx")
        .function("create", &AssetsManagerEx::create)
        .method("checkUpdate", &AssetsManagerEx::checkUpdate)
        .method("update", &AssetsManagerEx::update)
        .method("downloadFailedAssets", &AssetsManagerEx::downloadFailedAssets)
        .method("getState", &AssetsManagerEx::getState)
        .method("getStoragePath", &AssetsManagerEx::getStoragePath)
        .method("getLocalManifest", &AssetsManagerEx::getLocalManifest)
        .method("getRemoteManifest", &AssetsManagerEx::getRemoteManifest);

    // Manifest has neither a constructor nor a create in Lua. A script gets one from
    // getLocalManifest or getRemoteManifest.
    Class<Manifest, Ref>(cc, "Manifest")
        .method("isLoaded", &Manifest::isLoaded)
        .method("isVersionLoaded", &Manifest::isVersionLoaded)
        .method("getVersion", &Manifest::getVersion)
        .method("getPackageUrl", &Manifest::getPackageUrl)
        .method("getManifestFileUrl", &Manifest::getManifestFileUrl)
        .method("getVersionFileUrl", &Manifest::getVersionFileUrl);

    Class<EventAssetsManagerEx, EventCustom>(cc, "EventAssetsManagerEx")
        .method("getAssetsManagerEx", &EventAssetsManagerEx::getAssetsManagerEx)
        .method("getEventCode", &EventAssetsManagerEx::getEventCode)
        .method("getAssetId", &EventAssetsManagerEx::getAssetId)
        .method("getMessage", &EventAssetsManagerEx::getMessage)
        .method("getCURLECode", &EventAssetsManagerEx::getCURLECode)
        .method("getCURLMCode", &EventAssetsManagerEx::getCURLMCode)
        .method("getPercent", &EventAssetsManagerEx::getPercent)
        .method("getPercentByFile", &EventAssetsManagerEx::getPercentByFile);

    // This create has its own error text and wrapper name in place of the module's usual ones. The
    // two %d stand for the count passed and the count expected, in that order.
    Class<EventListenerAssetsManagerEx, EventListenerCustom>(cc, "EventListenerAssetsManagerEx")
        .function("create", &createListener, countText("create has wrong number of arguments: %d, was expecting %d \n"),
                  wrapperNamed("lua_engine_Extension_EventListenerAssetsManagerEx_create"));
}

}  // namespace

void registerAssetsUpdate(lua_State* L) {
    const Module cc(L, "cc", "lua_engine_assetsmanager");
    registerPackageManager(cc);
    registerManifestManager(cc);
}

}  // namespace engine::lua
