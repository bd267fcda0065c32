/*
 * Holds references to the frames of sprite sheets, filed under each sheet's plist path, until the
 * sheet is released or everything is purged. Adding a sheet fills the SpriteFrameCache first,
 * because the frames are then collected from it by the names listed in the plist.
 */
#include "engine/editor-support/studio/armature/loading/ArmatureSpriteFrameHelper.h"

#include "engine/foundation/FileUtils.h"
#include "engine/renderer/textures/SpriteFrameCache.h"

namespace studio {

using namespace engine;

ArmatureSpriteFrameHelper* ArmatureSpriteFrameHelper::getInstance() {
    static auto* const instance = new ArmatureSpriteFrameHelper;  // Never destroyed: textures need their GL context.
    return instance;
}

void ArmatureSpriteFrameHelper::purge() {
    getInstance()->_sheets.clear();
}

void ArmatureSpriteFrameHelper::addSpriteFrameFromFile(const std::string& plistPath, const std::string& imagePath) {
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plistPath, imagePath);
    retainSpriteFrames(plistPath);
}

void ArmatureSpriteFrameHelper::removeSpriteFrameFromFile(const std::string& plistPath) {
    SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(plistPath);
    releaseSpriteFrames(plistPath);
}

void ArmatureSpriteFrameHelper::retainSpriteFrames(const std::string& plistPath) {
    Vector<SpriteFrame*>& frames = _sheets[plistPath];
    // A sheet that already holds frames is left alone, so a repeated call neither parses the plist
    // again nor holds a frame twice, and one release undoes any number of retains.
    if (!frames.empty()) return;
    const ValueMap sheet = FileUtils::getInstance()->getValueMapFromFile(plistPath);
    for (const auto& [name, description] : valueAt(sheet, "frames").asValueMap()) {
        frames.pushBack(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
    }
}

void ArmatureSpriteFrameHelper::releaseSpriteFrames(const std::string& plistPath) {
    _sheets.erase(plistPath);
}

}  // namespace studio
