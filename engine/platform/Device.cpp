/*
 * Answers the engine's requests to the machine from SDL, the shared Accelerometer, the environment
 * and a spawned desktop program. It keeps no state of its own.
 */
#include "engine/platform/Device.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "engine/platform/Accelerometer.h"
#include "engine/platform/Window.h"

namespace engine {
namespace {

constexpr float kPhoneDotsPerInch = 163;

/// Requiring a scheme also keeps the text from being taken for an option or a file name.
bool isURL(std::string_view text) {
    // Without a colon, substr yields the whole text, so the size test below fails. That also
    // rejects empty text before front() is reached.
    const std::string_view scheme = text.substr(0, text.find(':'));
    const auto inScheme = [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; };
    const auto isBlank = [](unsigned char c) { return c <= ' '; };
    return scheme.size() < text.size() && std::isalpha(static_cast<unsigned char>(text.front())) &&
           std::ranges::all_of(scheme, inScheme) && std::ranges::none_of(text, isBlank);
}

}  // namespace

int Device::getDPI() {
    const std::shared_ptr<Window> window = Window::getCurrent();
    // A content scale of 2 gives 326; with no window the scale counts as 1 and the answer is 163.
    return static_cast<int>(kPhoneDotsPerInch * (window ? window->getContentScaleFactor() : 1));
}

void Device::setKeepScreenOn(bool on) {
    on ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
}

void Device::setAccelerometerEnabled(bool enabled) {
    Accelerometer::getInstance().setEnabled(enabled);
}

void Device::setAccelerometerInterval(float seconds) {
    Accelerometer::getInstance().setInterval(seconds);
}

std::string Device::getPreferredLanguage() {
    // The first variable that is set and not empty decides; later ones are not consulted.
    // "pt_BR:en" is cut at the underscore to "pt", and "C.UTF-8" becomes "C", which answers "en".
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value) continue;
        const std::string_view locale = value;
        const std::string_view language = locale.substr(0, locale.find_first_of("_-.@:"));
        return std::string(language.empty() || language == "C" || language == "POSIX" ? "en" : language);
    }
    return "en";
}

bool Device::openURL(const std::string& url) {
    if (!isURL(url)) return false;

    // The argument array needs writable characters, hence the copies. No shell is involved, so
    // characters such as & in the address reach the program as they are.
    std::string program = "xdg-open";
    std::string address = url;
    char* arguments[] = {program.data(), address.data(), nullptr};
    // The browser outlives us, and must not keep our sockets open.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptors 0 to 2 stay open in the child; those from 3 up are closed.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    pid_t child = 0;
    const bool started = posix_spawnp(&child, program.c_str(), &actions, nullptr, arguments, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);

    // A finished child stays a zombie until someone waits for it. The detached thread does so
    // without blocking the caller, and ignores the exit status: true means only that the program
    // started.
    if (started) std::thread([child] { waitpid(child, nullptr, 0); }).detach();
    return started;
}

}  // namespace engine
