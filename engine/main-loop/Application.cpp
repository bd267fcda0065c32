/*
 * Ties the application object's lifetime to the engine's: the constructor registers it for
 * getInstance, run launches the game and starts the loop, and the destructor takes down the script
 * engine and the pools.
 */
#include "engine/main-loop/Application.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/foundation/AutoreleasePool.h"
#include "engine/foundation/ScriptEngine.h"
#include "engine/platform/Device.h"

namespace engine {
namespace {

/// In the order of `LanguageType`.
constexpr auto kLanguageCodes = std::to_array<std::string_view>(
    {"en", "zh", "fr", "it", "de", "es", "nl", "ru", "ko", "ja", "hu", "pt", "ar", "nb", "pl"});

Application* sharedApplication = nullptr;

}  // namespace

Application* Application::getInstance() {
    return sharedApplication;
}

Application::Application() {
    sharedApplication = this;
}

Application::~Application() {
    // Cleared first, so whatever runs during the teardown below gets null from getInstance rather
    // than a half-destroyed object.
    sharedApplication = nullptr;
    ScriptEngineManager::destroyInstance();
    PoolManager::destroyInstance();
}

int Application::run() {
    if (applicationDidFinishLaunching()) _displayLink.startMainLoop();
    return 0;
}

LanguageType Application::getCurrentLanguage() const {
    // The position in the table is the enum value: "fr" is found at index 2, which is French.
    const auto found = std::ranges::find(kLanguageCodes, Device::getPreferredLanguage());
    return found != kLanguageCodes.end() ? static_cast<LanguageType>(found - kLanguageCodes.begin())
                                         : LanguageType::English;
}

std::string Application::getCurrentLanguageCode() const {
    return Device::getPreferredLanguage().substr(0, 2);
}

bool Application::openURL(const std::string& url) const {
    return Device::openURL(url);
}

}  // namespace engine
