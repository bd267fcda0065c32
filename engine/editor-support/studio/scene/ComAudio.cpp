/*
 * Fills an audio component from a scene record and stops the sound when the component leaves. The
 * record comes in two forms, a binary node or JSON, and they differ in where the loop flag is and
 * in what counts as success. The preload methods also store the path and reset the flag, which the
 * playing methods without arguments then use.
 */
#include "engine/editor-support/studio/scene/ComAudio.h"

#include "engine/editor-support/studio/formats/DocLoader.h"
#include "engine/editor-support/studio/scene/SerData.h"
#include "engine/foundation/FileUtils.h"

using namespace engine;

namespace studio {
namespace {

// Positions in a binary record.
constexpr std::size_t kFileData = 4;
constexpr std::size_t kLoop = 5;

}  // namespace

void ComAudio::onExit() {
    stopBackgroundMusic(true);
    stopAllEffects();
}

bool ComAudio::readSettings(void* record) {
    const auto* entry = static_cast<const SerData*>(record);
    const auto resource = ComponentResource::read(entry, kFileData);
    if (!resource || !resource->path || resource->type != ComponentResource::kFile) return false;
    setName(resource->name);

    // The binary form keeps a component that has nothing to play; JSON drops it.
    const bool isBinary = entry->docNode != nullptr;
    if (resource->path->empty()) return isBinary;
    const std::string path = FileUtils::getInstance()->fullPathForFilename(*resource->path);
    if (resource->className == "CCBackgroundAudio") {
        preloadBackgroundMusic(path);
        // Must follow the preload, which clears the flag, and precede the play call, which reads
        // it together with the stored path.
        setLoop(isBinary ? (*entry->docNode)[kLoop].asInt() != 0 : readSwitch(entry->rData["loop"], false));
        playBackgroundMusic();
    } else if (resource->className == "CCComAudio") {
        preloadEffect(path);  // An effect never takes its record's loop flag.
    } else {
        // A class that is neither kind of sound loads nothing, yet counts as success in the binary
        // form.
        return isBinary;
    }
    return true;
}

void ComAudio::preloadBackgroundMusic(const std::string& path) {
    audio().preloadBackgroundMusic(path);
    setFile(path);
    setLoop(false);
}

void ComAudio::preloadEffect(const std::string& path) {
    audio().preloadEffect(path);
    setFile(path);
    setLoop(false);
}

}  // namespace studio
