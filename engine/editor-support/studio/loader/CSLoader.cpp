/*
 * Sends a layout or timeline request down the path that fits the file's suffix, and keeps one
 * shared loader for the static calls. A JSON layout passes from createNodeFromJson, which sets the
 * folder of its images, through loadNodeWithFile, which reads the text, to loadNodeWithContent,
 * which has the nodes built. The shared loader is made on first use and initialised at once,
 * because JSON content gives null until init has run. Flat layouts go straight to loadFlatLayout
 * and use no state of the loader.
 */
#include "engine/editor-support/studio/loader/CSLoader.h"

#include "engine/editor-support/studio/loader/Assembly.h"
#include "engine/editor-support/studio/loader/GUIReader.h"
#include "engine/editor-support/studio/loader/LayoutTrees.h"
#include "engine/editor-support/studio/timeline/ActionTimelineCache.h"
#include "engine/editor-support/studio/widget-readers/ReaderProtocols.h"
#include "engine/foundation/FileUtils.h"
#include "engine/foundation/ScriptEngine.h"

namespace engine {

using studio::timeline::ActionTimelineCache;

namespace {

CSLoader* sharedLoader = nullptr;

enum class Form { Unknown, Flat, Json };

// The match is exact and minds the case: "ui/Main.csb" is Flat, "ui/Main.CSB" is Unknown. Without
// a dot, rfind gives npos, npos + 1 wraps to 0 and the whole name is taken as the suffix.
Form formOf(std::string_view fileName) {
    const std::string_view suffix = fileName.substr(fileName.rfind('.') + 1);
    if (suffix == "csb") return Form::Flat;
    return suffix == "json" || suffix == "ExportJson" ? Form::Json : Form::Unknown;
}

}  // namespace

CSLoader* CSLoader::getInstance() {
    if (!sharedLoader) {
        sharedLoader = new CSLoader();
        sharedLoader->init();
    }
    return sharedLoader;
}

void CSLoader::destroyInstance() {
    // The pointer is cleared before the destructor runs, so it never leads to a loader that is
    // being destroyed. Deleting null does nothing, which covers the case that no loader was made.
    delete std::exchange(sharedLoader, nullptr);
    ActionTimelineCache::destroyInstance();
}

Node* CSLoader::createNode(const std::string& fileName) {
    const Form form = formOf(fileName);
    if (form == Form::Flat) return getInstance()->createNodeWithFlatBuffersFile(fileName);
    return form == Form::Json ? getInstance()->createNodeFromJson(fileName) : nullptr;
}

studio::timeline::ActionTimeline* CSLoader::createTimeline(const std::string& fileName) {
    const Form form = formOf(fileName);
    if (form == Form::Flat) return ActionTimelineCache::getInstance()->createActionWithFlatBuffersFile(fileName);
    return form == Form::Json ? ActionTimelineCache::getInstance()->createActionFromJson(fileName) : nullptr;
}

CSLoader::CSLoader() {
    studio::registerReaders();
}

CSLoader::~CSLoader() {
    ScriptEngineManager::forgetObject(this);
}

Node* CSLoader::createNodeFromJson(const std::string& fileName) {
    // Set anew for every layout: with recording off the path becomes empty, even if setJsonPath
    // gave one before.
    _jsonPath = _recordJsonPath ? studio::folderOf(fileName) : "";
    studio::GUIReader::getInstance()->setFilePath(_jsonPath);
    return loadNodeWithFile(fileName);
}

Node* CSLoader::loadNodeWithFile(const std::string& fileName) {
    // Stays in scope while the nodes are built, so that a layout reached again through its own
    // children ends in null instead of endless recursion.
    const studio::OpenLayout open(fileName);
    if (open.includesItself()) return nullptr;
    const std::string text = FileUtils::getInstance()->getStringFromFile(fileName);
    if (text.empty()) return nullptr;  // Caches no empty timeline for a file that may yet arrive.
    Node* root = loadNodeWithContent(text);
    // Runs even when root is null. It must not use a member, since the build above may have
    // destroyed this loader.
    ActionTimelineCache::getInstance()->loadAnimationActionWithContent(fileName, text);
    return root;
}

Node* CSLoader::loadNodeWithContent(const std::string& text) {
    if (!_initialized) return nullptr;
    const JsonDocument document(text);
    // A copy, because a script's widget class may change the path or destroy this loader meanwhile.
    const std::string folder = _jsonPath;
    return studio::buildJsonLayout(document.root(), folder);
}

Node* CSLoader::createNodeWithFlatBuffersFile(const std::string& fileName) {
    return studio::loadFlatLayout(fileName, studio::FlatSource::Binary);
}

Node* CSLoader::createNodeWithFlatBuffersForSimulator(const std::string& fileName) {
    return studio::loadFlatLayout(fileName, studio::FlatSource::EditorXml);
}

bool CSLoader::bindCallback(const std::string& name, const std::string& type, ui::Widget* sender, Node* handler) {
    return sender && studio::bindWidgetCallback(name, type, *sender, handler);
}

}  // namespace engine
