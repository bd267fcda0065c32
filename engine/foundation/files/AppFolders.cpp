/*
 * Works out where the game's files lie and keeps one set of folders for the whole process.
 * `forGame` takes the data and cache homes from the environment or the home folder and lets
 * `below` lay out the rest. `current` makes a default set on first use unless `setCurrent` came
 * before; both take the same mutex.
 */
#include "engine/foundation/files/AppFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <optional>

#include "engine/foundation/files/FileAccess.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

struct Current {
    std::mutex mutex;
    std::optional<AppFolders> folders;
};

Current& shared() {
    static auto* const current = new Current;  // Never destroyed: worker threads may outlive static destructors.
    return *current;
}

/// The XDG rules disregard a relative path.
std::optional<fs::path> pathFromEnvironment(const char* variable) {
    const char* value = std::getenv(variable);
    // Unset, empty and relative values alike count as absent, so the caller's fallback applies.
    return value && value[0] == '/' ? std::optional<fs::path>(value) : std::nullopt;
}

fs::path homeFolder() {
    if (const auto home = pathFromEnvironment("HOME")) return *home;
    const passwd* account = getpwuid(getuid());
    return account ? account->pw_dir : "/";
}

}  // namespace

AppFolders AppFolders::forGame(const fs::path& bundle, const std::string& gameName) {
    // An empty name, or one with a ".." part, gives way to the bundle's folder name. The bundle is
    // made absolute first: "." in /games/foo gives "foo".
    const std::string name = isContainedName(gameName) ? gameName : normalFolder(bundle).filename().string();
    const auto gameFolder = [&](const char* variable, const char* belowHome) {
        return normalFolder(pathFromEnvironment(variable).value_or(homeFolder() / belowHome) / "lantern" / name);
    };
    AppFolders folders = below(gameFolder("XDG_DATA_HOME", ".local/share"), bundle);
    // `below` has put the caches beside the documents; here they move to the cache home.
    folders.caches = gameFolder("XDG_CACHE_HOME", ".cache");
    return folders;
}

AppFolders AppFolders::below(const fs::path& root, const fs::path& bundle) {
    const fs::path base = normalFolder(root);
    return {normalFolder(bundle), base / "documents", base / "support", base / "preferences", base / "caches"};
}

void AppFolders::removeAbandonedDrafts(const std::function<bool(const fs::path&)>& isAbandoned) const {
    for (const fs::path* folder : {&documents, &support, &preferences, &caches}) {
        // Qualified because the member of the same name hides the free function.
        engine::removeAbandonedDrafts(*folder, isAbandoned);
    }
}

AppFolders AppFolders::current() {
    const std::lock_guard lock(shared().mutex);
    if (!shared().folders) shared().folders = forGame(".");
    // Copied while the lock is held, so a later `setCurrent` does not change what the caller has.
    return *shared().folders;
}

void AppFolders::setCurrent(AppFolders folders) {
    const std::lock_guard lock(shared().mutex);
    shared().folders = std::move(folders);
}

}  // namespace engine
