/*
 * Gives Lua scripts the `qam` functions for quitting, the bundle's details, files, local
 * notifications and the backup mark. `registerGameFunctions` binds them: some take typed
 * parameters, while others work on the raw `Arguments`. The file functions collect errors in codes
 * instead of throwing, so a script sees a shorter list or a false result. Notifications are polled
 * from a Director hook, so they depend on the main loop running.
 */
#include <sys/xattr.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/foundation/FileUtils.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/UserDefault.h"
#include "engine/foundation/files/AppFolders.h"
#include "engine/foundation/files/FileAccess.h"
#include "engine/main-loop/Director.h"
#include "engine/platform/LocalNotifications.h"
#include "engine/scripting/binding/Binding.h"
#include "game/scripting/GameModule.h"
#include "game/scripting/RequiredString.h"
#include "game/services/GameContext.h"

using namespace engine;
using namespace engine::lua;
namespace fs = std::filesystem;

namespace {

/// Runs no destructors: scripts, downloads and other threads are all still under way.
void exitProgram(Arguments&) {
    // `_Exit` runs no exit handlers and need not flush streams, so the settings and the open
    // output streams are flushed by hand before it.
    GameContext::get()->setValue("exit", "true");
    UserDefault::getInstance()->flush();
    std::fflush(nullptr);
    std::_Exit(EXIT_SUCCESS);
}

std::string bundleInfo(const char* key) {
    const fs::path path = AppFolders::current().bundle / "Info.plist";
    return valueAt(FileUtils::getInstance()->getValueMapFromFile(path), key).asString();
}

/// No separator is put after the folder's name.
std::vector<std::string> listFiles(RequiredString folder) {
    std::vector<std::string> paths;
    std::error_code error, ignored;
    // A folder that cannot be opened gives an empty list, and an error on the way ends the list
    // with what was found so far.
    for (fs::directory_iterator entry(folder.c_str(), error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename();
        // The folder has to end in its separator: "saves/" gives "saves/a.txt", but "saves" gives
        // "savesa.txt", which the check for existence below then normally drops.
        const std::string path = folder + name;
        // A writer's draft is no file of the game's yet.
        if (isDraftName(name)) continue;
        if (fs::exists(path, ignored) && !fs::is_directory(path, ignored)) paths.push_back(path);
    }
    return paths;
}

Results deleteFile(Arguments& args) {
    if (args.count() != 1) return args.results(false);
    const auto path = args.find<RequiredString>(1);
    if (!path) return {};
    std::error_code error;
    fs::remove_all(path->c_str(), error);
    // A path that does not exist is no error to `remove_all`, so it counts as deleted. So does
    // "a.txt/b" where a.txt is a file, since nothing can be there. A folder goes with all its
    // contents.
    return args.results(!error || error == std::errc::not_a_directory);
}

void scheduleLocalNotification(RequiredString name, int id, RequiredString, RequiredString body, int delay) {
    LocalNotifications& notifications = LocalNotifications::shared();
    notifications.schedule({name, id, body, std::chrono::system_clock::now() + std::chrono::seconds(delay)});
    // The hook captures the shared object itself, not the local name, so it stays usable after
    // this function returns.
    Director::getInstance()->addHook(Director::Hook::EveryLoop, &notifications, [&] { notifications.presentDue(); });
}

void unscheduleLocalNotification(RequiredString name, int id) {
    LocalNotifications::shared().cancel(name, id);
}

/// Sets the attribute by which desktop backup programs skip a file.
void excludeFromBackup(RequiredString path) {
    constexpr std::string_view kNo = "false";
    if (setxattr(path.c_str(), "user.xdg.robots.backup", kNo.data(), kNo.size(), 0) == 0) return;
    // Taken before the log's arguments are built, since those calls may change `errno`. The script
    // is not told of the failure.
    const char* reason = std::strerror(errno);
    engine::log("Error excluding %s from backup %s",
                engine::printable(fs::path(path.c_str()).filename().native()).c_str(), reason);
}

}  // namespace

double getUptime() {
    // Set by the first call, which therefore gives about 0; later calls count from there,
    // unaffected by changes to the system's date.
    static const auto zero = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - zero).count();
}

void registerGameFunctions(lua_State* L) {
    Module(L, "qam", "lua_talvoren")
        .style({silent()})
        .function("exitProgram", &exitProgram)
        .function("isDebug", [](Arguments&) { return false; })
        .function("getPackageName", [](Arguments&) { return bundleInfo("CFBundleIdentifier"); })
        .function("getVersionName", [](Arguments&) { return bundleInfo("CFBundleShortVersionString"); })
        .function("getApplicationName", [](Arguments&) { return bundleInfo("CFBundleDisplayName"); })
        .function("getUptime", [](Arguments&) { return getUptime(); })
        .function("listFiles", &listFiles)
        .function("deleteFile", &deleteFile)
        .function("scheduleLocalNotification", &scheduleLocalNotification)
        .function("unscheduleLocalNotification", &unscheduleLocalNotification)
        .function("addSkipBackupAttributeToItemAtPath", &excludeFromBackup);
}
