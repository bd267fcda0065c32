/*
 * Turns layout files into animations that can be run, keeping the parsed results in `_actions`
 * under the file's name. `createAction` picks the JSON or the flat-buffer path by suffix; the load
 * step reads the file if its name is not kept yet, and the create step clones the answer, so that
 * running copies share no playback state. The simulator path goes round the map. The one instance
 * is made on first use and taken down by a hook on the Director's shutdown.
 */
#include "engine/editor-support/studio/timeline/ActionTimelineCache.h"

#include "engine/editor-support/studio/loader/CSLoader.h"
#include "engine/editor-support/studio/loader/StudioXmlSerializer.h"
#include "engine/editor-support/studio/timeline/TimelineReaders.h"
#include "engine/foundation/FileUtils.h"
#include "engine/foundation/Json.h"
#include "engine/foundation/ScriptEngine.h"
#include "engine/main-loop/Director.h"

using namespace engine;

namespace studio::timeline {
namespace {

ActionTimelineCache* sharedCache = nullptr;

}  // namespace

ActionTimelineCache* ActionTimelineCache::getInstance() {
    if (!sharedCache) {
        sharedCache = new ActionTimelineCache;
        Director::getInstance()->addHook(Director::Hook::Shutdown, sharedCache, &destroyInstance);
    }
    return sharedCache;
}

// `sharedCache` is emptied first, so a repeated call ends at the null check. The object itself
// dies on return, after the calls that make the script engine and the Director let go of it.
void ActionTimelineCache::destroyInstance() {
    const std::unique_ptr<ActionTimelineCache> cache(std::exchange(sharedCache, nullptr));
    if (!cache) return;
    ScriptEngineManager::forgetObject(cache.get());
    if (Director* director = Director::getExistingInstance()) director->removeHooks(cache.get());
}

// The suffix is matched with its case. Without a dot, `rfind` gives npos, and adding 1 wraps to 0,
// so the whole name counts as the suffix.
ActionTimeline* ActionTimelineCache::createAction(const std::string& fileName) {
    const std::string suffix = fileName.substr(fileName.rfind('.') + 1);
    if (suffix == "csb") return getInstance()->createActionWithFlatBuffersFile(fileName);
    if (suffix == "json" || suffix == "ExportJson") return getInstance()->createActionFromJson(fileName);
    return nullptr;
}

ActionTimeline* ActionTimelineCache::createActionFromJson(const std::string& fileName) {
    return loadAnimationActionWithFile(fileName)->clone();
}

ActionTimeline* ActionTimelineCache::loadAnimationActionWithFile(const std::string& fileName) {
    if (ActionTimeline* kept = _actions.at(fileName)) return kept;
    return loadAnimationActionWithContent(fileName, FileUtils::getInstance()->getStringFromFile(fileName));
}

// For a name already kept, `content` is ignored; `removeAction` has to come first if new text is
// to be read.
ActionTimeline* ActionTimelineCache::loadAnimationActionWithContent(const std::string& fileName,
                                                                    const std::string& content) {
    if (!_actions.contains(fileName)) {
        const JsonDocument document(content);
        _actions.insert(fileName, readJsonAction(document.root()["action"], CSLoader::getInstance()->getJsonPath()));
    }
    return _actions.at(fileName);
}

ActionTimeline* ActionTimelineCache::createActionWithFlatBuffersFile(const std::string& fileName) {
    const ActionTimeline* action = loadAnimationActionWithFlatBuffersFile(fileName);
    return action ? action->clone() : nullptr;
}

ActionTimeline* ActionTimelineCache::loadAnimationActionWithFlatBuffersFile(const std::string& fileName) {
    if (!_actions.contains(fileName)) _actions.insert(fileName, readFlatAction(FlatFile::read(fileName)));
    return _actions.at(fileName);
}

ActionTimeline* ActionTimelineCache::createActionWithFlatBuffersForSimulator(const std::string& fileName) {
    return readFlatAction(StudioXmlSerializer::serializeXmlFileForSimulator(fileName));
}

}  // namespace studio::timeline
