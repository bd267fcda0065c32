#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>

#include "app/AppController.h"
#include "app/AppDelegate.h"
#include "engine/console/DevelopmentMessages.h"
#include "engine/foundation/Version.h"
#include "engine/foundation/files/AppFolders.h"
#include "engine/foundation/files/FileTransaction.h"
#include "game/services/ConfigParser.h"

namespace {

constexpr int kUsageError = 2;
constexpr std::string_view kHelp = R"(Usage: lantern [BUNDLE]

Runs the game whose scripts and resources are in the folder BUNDLE, or the demo.

  -h, --help  show this text
  --version   show the version
)";

int fail(const std::string& message, int status = EXIT_FAILURE) {
    std::cerr << "lantern: " << message << '\n';
    return status;
}

engine::WindowSettings windowFromConfiguration() {
    const ConfigParser& configuration = *ConfigParser::getInstance();
    engine::Size size = configuration.viewSize();
    if (!configuration.isLandscape()) std::swap(size.width, size.height);
    return {.title = configuration.viewName(), .size = size};
}

int runGame(const std::filesystem::path& bundle) {
    if (std::error_code ignored; !std::filesystem::is_directory(bundle, ignored)) {
        return fail("there is no bundle folder at " + bundle.string());
    }
    // The game's saves are its player's alone: its folders are made 0700, as the XDG rules ask, and its files 0600.
    umask(S_IRWXG | S_IRWXO);
    engine::AppFolders::setCurrent(engine::AppFolders::forGame(bundle));
    engine::FileTransaction::finishInterrupted();
    engine::AppFolders::current().removeAbandonedDrafts(engine::FileTransaction::isAbandonedStaging);
    std::signal(SIGPIPE, SIG_IGN);  // A peer that hangs up is an error on its socket, not the end of the game.

    // Without its entry script the game would show an empty window for ever: the client cannot start.
    if (std::string refusal; !ConfigParser::getInstance()->findEntryScript(refusal)) return fail(refusal);

    const engine::DevelopmentMessages messages;
    AppDelegate application;
    AppController controller(application);
    if (std::string error; !controller.launch(windowFromConfiguration(), error)) return fail(error);
    while (controller.runRefresh()) {
    }
    return EXIT_SUCCESS;
}

/// The demo beside an installed client, else the one of the source tree that it was built from.
std::string demoBundle() {
    std::error_code error;
    const std::filesystem::path client = std::filesystem::canonical("/proc/self/exe", error);
    const std::filesystem::path installed = client.parent_path() / LANTERN_INSTALLED_DEMO;
    return !error && std::filesystem::is_directory(installed, error) ? installed.lexically_normal().string()
                                                                     : LANTERN_DEMO_BUNDLE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2) return fail("too many arguments; see --help", kUsageError);
    const std::string argument = argc == 2 ? argv[1] : demoBundle();

    if (argument == "--help" || argument == "-h") {
        std::cout << kHelp;
    } else if (argument == "--version") {
        std::cout << engine::engineVersion() << '\n';
    } else if (argument.starts_with('-')) {
        return fail("unknown option " + argument + "; see --help", kUsageError);
    } else {
        return runGame(argument);
    }
    return EXIT_SUCCESS;
}
