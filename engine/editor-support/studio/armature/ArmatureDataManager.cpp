/*
 * Keeps armature, animation and texture data by name and notes under each config file path which
 * names and sprite sheets were added with it. Reading is left to DataReaderHelper and the sheets
 * to ArmatureSpriteFrameHelper; the add methods take a path along with the data, which fills the
 * record that removeArmatureFileInfo later works through. One shared instance is made on first use
 * and ties its own end to the Director's hooks.
 */
#include "engine/editor-support/studio/armature/ArmatureDataManager.h"

#include <utility>

#include "engine/editor-support/studio/armature/loading/ArmatureSpriteFrameHelper.h"
#include "engine/editor-support/studio/armature/loading/DataReaderHelper.h"
#include "engine/main-loop/Director.h"

namespace studio {

using namespace engine;

namespace {

ArmatureDataManager* sharedManager = nullptr;

}  // namespace

// The hooks are registered only when the manager is made, with the manager as their target, so
// that destroyInstance can take both back with one removeHooks call.
ArmatureDataManager* ArmatureDataManager::getInstance() {
    if (!sharedManager) {
        sharedManager = new ArmatureDataManager;
        Director* director = Director::getInstance();
        director->addHook(Director::Hook::StopThreads, sharedManager, &DataReaderHelper::destroyInstance);
        director->addHook(Director::Hook::Shutdown, sharedManager, &destroyInstance);
    }
    return sharedManager;
}

void ArmatureDataManager::destroyInstance() {
    ArmatureSpriteFrameHelper::purge();
    DataReaderHelper::destroyInstance();
    // The global pointer is emptied before the manager is released, so a later getInstance builds
    // a new one with new hooks. Adopting takes over the reference that `new` gave, and the manager
    // lives until the end of this function, long enough for its hooks to be removed. A second call
    // finds null and skips that step.
    const auto manager = RefPtr<ArmatureDataManager>::adopt(std::exchange(sharedManager, nullptr));
    if (Director* director = Director::getExistingInstance(); director && manager) director->removeHooks(manager);
}

bool ArmatureDataManager::init() {
    _armatureDatas.clear();
    _animationDatas.clear();
    _textureDatas.clear();
    return true;
}

void ArmatureDataManager::addArmatureFileInfo(const std::string& configFilePath) {
    // Set before the reader starts, so that whoever asks isAutoLoadSpriteFile during the load gets
    // the answer for this file.
    _autoLoadSpriteFile = true;
    DataReaderHelper::getInstance()->addDataFromFile(configFilePath);
}

void ArmatureDataManager::addArmatureFileInfoAsync(const std::string& configFilePath, ProgressCallback onProgress) {
    _autoLoadSpriteFile = true;
    DataReaderHelper::getInstance()->addDataFromFileAsync("", "", configFilePath, std::move(onProgress));
}

void ArmatureDataManager::addArmatureFileInfo(const std::string& imagePath, const std::string& plistPath,
                                              const std::string& configFilePath) {
    // The caller names the sheet here, so the sheets named in the file are not wanted.
    _autoLoadSpriteFile = false;
    DataReaderHelper::getInstance()->addDataFromFile(configFilePath);
    addSpriteFrameFromFile(plistPath, imagePath, configFilePath);
}

void ArmatureDataManager::addArmatureFileInfoAsync(const std::string& imagePath, const std::string& plistPath,
                                                   const std::string& configFilePath, ProgressCallback onProgress) {
    _autoLoadSpriteFile = false;
    // The sheet goes first, because a file that is loaded already calls back at once.
    addSpriteFrameFromFile(plistPath, imagePath, configFilePath);
    DataReaderHelper::getInstance()->addDataFromFileAsync(imagePath, plistPath, configFilePath, std::move(onProgress));
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& configFilePath) {
    // The record is moved out first, so the loops walk a local copy that nothing else can change.
    // For an unknown path the subscript makes an empty record, the loops do nothing and the erase
    // takes it away again.
    const RelativeData brought = std::move(_relativeDatas[configFilePath]);
    _relativeDatas.erase(configFilePath);
    for (const std::string& name : brought.armatures) {
        removeArmatureData(name);
    }
    for (const std::string& name : brought.animations) {
        removeAnimationData(name);
    }
    for (const std::string& name : brought.textures) {
        removeTextureData(name);
    }
    for (const std::string& plistPath : brought.plistFiles) {
        ArmatureSpriteFrameHelper::getInstance()->removeSpriteFrameFromFile(plistPath);
    }
    // The reader has its own note of loaded files, and the path must leave that too, or it would
    // still count as loaded when it is added again.
    DataReaderHelper::getInstance()->removeLoadedFile(configFilePath);
}

void ArmatureDataManager::addSpriteFrameFromFile(const std::string& plistPath, const std::string& imagePath,
                                                 const std::string& configFilePath) {
    _relativeDatas[configFilePath].plistFiles.insert(plistPath);
    ArmatureSpriteFrameHelper::getInstance()->addSpriteFrameFromFile(plistPath, imagePath);
}

void ArmatureDataManager::addArmatureData(const std::string& id, ArmatureData* data,
                                          const std::string& configFilePath) {
    // The record is a set, so a name registered twice for one file is noted once.
    // removeArmatureData leaves this note in place; only removeArmatureFileInfo drops it.
    _relativeDatas[configFilePath].armatures.insert(id);
    _armatureDatas.insert(id, data);
}

void ArmatureDataManager::addAnimationData(const std::string& id, AnimationData* data,
                                           const std::string& configFilePath) {
    _relativeDatas[configFilePath].animations.insert(id);
    _animationDatas.insert(id, data);
}

void ArmatureDataManager::addTextureData(const std::string& id, TextureData* data, const std::string& configFilePath) {
    _relativeDatas[configFilePath].textures.insert(id);
    _textureDatas.insert(id, data);
}

}  // namespace studio
