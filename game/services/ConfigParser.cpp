#include "game/services/ConfigParser.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "engine/foundation/FileUtils.h"
#include "engine/foundation/Json.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/StringUtils.h"
#include "engine/foundation/files/AppFolders.h"
#include "engine/foundation/files/FileAccess.h"

using engine::JsonValue;

namespace {

std::unique_ptr<ConfigParser> sharedParser;

std::string findConfigFile() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::vector<std::string> searchPaths = files->getSearchPaths();
    std::vector<std::string> writableFirst = searchPaths;
    writableFirst.insert(writableFirst.begin(), files->getWritablePath());

    files->setSearchPaths(writableFirst);
    std::string path = files->fullPathForFilename("config.json");
    files->setSearchPaths(searchPaths);
    return path;
}

/// Whether `path`, once its links are followed, lies in `folder`.
bool liesIn(const std::filesystem::path& path, const std::filesystem::path& folder) {
    std::error_code error;
    const std::filesystem::path root = std::filesystem::canonical(folder, error);
    return !error && engine::isContainedName(path.lexically_relative(root).native());
}

int positiveOr(const JsonValue& value, int fallback) {
    return value.isInteger() && value.asInt() > 0 ? value.asInt() : fallback;
}

}  // namespace

ConfigParser* ConfigParser::getInstance() {
    if (!sharedParser) {
        sharedParser = std::make_unique<ConfigParser>();
        sharedParser->readConfig();
    }
    return sharedParser.get();
}

std::optional<std::string> ConfigParser::findEntryScript(std::string& refusal) const {
    const std::string shown = engine::printable(_entryScript);
    const auto refuse = [&](const std::string& cause) {
        refusal = "the entry script " + shown + " is not run: " + cause;
        return std::nullopt;
    };
    if (_entryScript.empty()) return refuse("its name is empty");
    if (_entryScript.find('\0') != std::string::npos) return refuse("its name holds a zero byte");
    if (!engine::isContainedName(_entryScript)) return refuse("its name leads out of the bundle");
    const engine::FileUtils& files = *engine::FileUtils::getInstance();
    std::string found = files.getFullPathIfExists(_entryScript);
    if (found.empty()) {
        refusal = "the entry script " + shown + " is not found in the bundle " +
                  engine::AppFolders::current().bundle.string();
        return std::nullopt;
    }

    std::error_code error;
    const std::filesystem::path path = std::filesystem::canonical(found, error);
    if (error || (!liesIn(path, engine::AppFolders::current().bundle) && !liesIn(path, files.getWritablePath()))) {
        return refuse("a link leads it out of the bundle and the writable folder");
    }
    if (std::filesystem::is_directory(path, error)) return refuse(engine::printable(found) + " is a folder");
    return found;
}

std::optional<std::string> ConfigParser::entryScriptPath() const {
    std::string refusal;
    std::optional<std::string> found = findEntryScript(refusal);
    if (!found) engine::log("lantern: %s", refusal.c_str());
    return found;
}

void ConfigParser::purge() {
    sharedParser.reset();
}

void ConfigParser::readConfig() {
    const std::string path = findConfigFile();
    const engine::Data bytes = engine::FileUtils::getInstance()->getDataFromFile(path);
    const std::string_view text = engine::StringUtils::beforeFirstZero(engine::asText(bytes));
    if (text.empty() && !bytes.isNull()) {
        return engine::log("read json file %s failed because it starts with a zero byte", path.c_str());
    }
    if (text.empty()) return;

    const engine::JsonDocument document(text);
    if (!document.ok()) return engine::log("read json file %s failed because of %s", path.c_str(), document.error());
    applySettings(document.root()["init_cfg"]);
    addScreenSizes(document.root()["simulator_screen_size"]);
}

void ConfigParser::applySettings(const JsonValue& settings) {
    const int width = positiveOr(settings["width"], 0);
    const int height = positiveOr(settings["height"], 0);
    if (width && height) _viewSize = engine::Size(std::max(width, height), std::min(width, height));

    _viewName = settings.getStringValue("name", _viewName);
    _entryScript = settings.getStringValue("entry", _entryScript);
    if (settings["isLandscape"].isBool()) _landscape = settings.getBoolValue("isLandscape");
    if (settings["isWindowTop"].isBool()) _windowTop = settings.getBoolValue("isWindowTop");
    _consolePort = positiveOr(settings["consolePort"], kDefaultConsolePort);
    _uploadPort = positiveOr(settings["uploadPort"], kDefaultUploadPort);
}

void ConfigParser::addScreenSizes(const JsonValue& list) {
    for (const JsonValue& entry : list.elements()) {
        if (entry["title"].isString() && entry["width"].isInteger() && entry["height"].isInteger()) {
            _screenSizes.push_back({entry["title"].asString(), entry["width"].asInt(), entry["height"].asInt()});
        }
    }
}
