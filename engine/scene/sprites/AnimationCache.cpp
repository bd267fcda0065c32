/*
 * Holds animations by name in one shared cache and fills it from property lists in either of two
 * formats. Loading a list first brings its sprite sheets into the sprite frame cache, then looks
 * up each frame there by name and stores the finished animations. That order matters, as the
 * parsers do not load images themselves.
 */
#include "engine/scene/sprites/AnimationCache.h"

#include "engine/foundation/FileUtils.h"
#include "engine/renderer/textures/SpriteFrameCache.h"

namespace engine {
namespace {

/// Not a RefPtr: at exit it would release textures after the GL context has gone.
AnimationCache* sharedCache = nullptr;

SpriteFrame* spriteFrameNamed(const Value& name) {
    return SpriteFrameCache::getInstance()->getSpriteFrameByName(name.asString());
}

void loadSpriteSheets(const ValueVector& sheets, const std::string& plist) {
    for (const Value& sheet : sheets) {
        // Sheet names are resolved relative to the list that mentions them.
        const std::string path = FileUtils::getInstance()->fullPathFromRelativeFile(sheet.asString(), plist);
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(path);
    }
}

Vector<AnimationFrame*> readVersion2Frames(const ValueVector& entries) {
    Vector<AnimationFrame*> frames;
    for (const Value& entry : entries) {
        const ValueMap& fields = entry.asValueMap();
        // An entry whose sprite frame is not found is left out together with its delay: if entries
        // of 1 and 2 units lose the second, the animation lasts 1 unit.
        if (SpriteFrame* spriteFrame = spriteFrameNamed(valueAt(fields, "spriteframe"))) {
            frames.pushBack(AnimationFrame::create(spriteFrame, valueAt(fields, "delayUnits").asFloat(),
                                                   valueAt(fields, "notification").asValueMap()));
        }
    }
    return frames;
}

}  // namespace

AnimationCache* AnimationCache::getInstance() {
    if (!sharedCache) sharedCache = new AnimationCache();
    return sharedCache;
}

void AnimationCache::destroyInstance() {
    // The pointer is cleared before the release, so a second call does nothing and a later
    // getInstance makes a new, empty cache.
    if (AnimationCache* cache = std::exchange(sharedCache, nullptr)) cache->release();
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    // A name already in use gets the new animation in place of the old.
    _animations[name] = animation;
}

void AnimationCache::removeAnimation(const std::string& name) {
    if (!name.empty()) _animations.erase(name);
}

Animation* AnimationCache::getAnimation(const std::string& name) const {
    const auto entry = _animations.find(name);
    // The caller gets a plain pointer without a reference of its own, and must retain the
    // animation to keep it beyond its removal from the cache.
    return entry == _animations.end() ? nullptr : entry->second.get();
}

void AnimationCache::addAnimationsWithFile(const std::string& plist) {
    const FileUtils& files = *FileUtils::getInstance();
    addAnimationsWithDictionary(files.getValueMapFromFile(files.fullPathForFilename(plist)), plist);
}

void AnimationCache::addAnimationsWithDictionary(const ValueMap& dictionary, const std::string& plist) {
    if (!dictionary.contains("animations")) return;
    const ValueMap& properties = valueAt(dictionary, "properties").asValueMap();
    loadSpriteSheets(valueAt(properties, "spritesheets").asValueVector(), plist);

    const Value& statedFormat = valueAt(properties, "format");
    // A list that states no format is read as version 1. With a number other than 1 or 2 no
    // animation is added, though the sheets have been loaded by then.
    const int format = statedFormat.isNull() ? 1 : statedFormat.asInt();
    const ValueMap& animations = valueAt(dictionary, "animations").asValueMap();
    if (format == 1) parseVersion1(animations);
    if (format == 2) parseVersion2(animations);
}

void AnimationCache::parseVersion1(const ValueMap& animations) {
    for (const auto& [name, entry] : animations) {
        const ValueMap& fields = entry.asValueMap();
        Vector<SpriteFrame*> frames;
        for (const Value& frameName : valueAt(fields, "frames").asValueVector()) {
            if (SpriteFrame* frame = spriteFrameNamed(frameName)) frames.pushBack(frame);
        }
        if (frames.empty()) continue;
        // Each frame lasts one unit here, so the delay is in seconds per frame: 4 frames at 0.25
        // make a loop of 1 second.
        addAnimation(Animation::createWithSpriteFrames(frames, valueAt(fields, "delay").asFloat()), name);
    }
}

void AnimationCache::parseVersion2(const ValueMap& animations) {
    for (const auto& [name, entry] : animations) {
        const ValueMap& fields = entry.asValueMap();
        const ValueVector& frames = valueAt(fields, "frames").asValueVector();
        // This looks at the entries as written, before their sprite frames are looked up.
        if (frames.empty()) continue;

        // Only a missing count becomes 1. A stated 0 stays 0, and -1 turns into the largest
        // unsigned value.
        const Value& loops = valueAt(fields, "loops");
        Animation* animation = Animation::create(readVersion2Frames(frames), valueAt(fields, "delayPerUnit").asFloat(),
                                                 loops.isNull() ? 1 : static_cast<unsigned>(loops.asInt()));
        animation->setRestoreOriginalFrame(valueAt(fields, "restoreOriginalFrame").asBool());
        addAnimation(animation, name);
    }
}

}  // namespace engine
