#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/math/Size.h"

namespace engine {
class JsonValue;
}

struct ScreenSizeEntry {
    std::string title;
    int width = 0;
    int height = 0;
};

/// The start-up settings of `config.json`. A copy in the writable folder wins over the bundle's, and a value that is
/// missing or of the wrong type leaves its default.
class ConfigParser {
public:
    /// Reads the file on first use, and again after a purge.
    static ConfigParser* getInstance();
    static void purge();

    void readConfig();

    /// Never taller than wide, whatever the orientation.
    engine::Size viewSize() const { return _viewSize; }
    std::string viewName() const { return _viewName; }
    std::string entryScript() const { return _entryScript; }
    /// The entry script's full path, found as any other script is: inside the bundle or the writable folder. Nothing,
    /// and why in `refusal`, when it is not found or its name leads elsewhere or to a folder.
    std::optional<std::string> findEntryScript(std::string& refusal) const;
    /// The same, with the refusal as a line in the log.
    std::optional<std::string> entryScriptPath() const;
    bool isLandscape() const { return _landscape; }
    bool isWindowTop() const { return _windowTop; }
    int consolePort() const { return _consolePort; }
    int uploadPort() const { return _uploadPort; }
    const std::vector<ScreenSizeEntry>& screenSizes() const { return _screenSizes; }

private:
    static constexpr int kDefaultConsolePort = 6010;
    static constexpr int kDefaultUploadPort = 6020;

    void applySettings(const engine::JsonValue& settings);
    void addScreenSizes(const engine::JsonValue& list);

    std::vector<ScreenSizeEntry> _screenSizes;
    engine::Size _viewSize{960, 640};
    std::string _viewName = "morvel";
    std::string _entryScript = "src/main.lua";
    bool _landscape = true;
    bool _windowTop = false;
    int _consolePort = kDefaultConsolePort;
    int _uploadPort = kDefaultUploadPort;
};
