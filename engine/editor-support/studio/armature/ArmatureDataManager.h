#pragma once

#include <functional>
#include <set>
#include <string>
#include <unordered_map>

#include "engine/editor-support/studio/armature/data/AnimationData.h"
#include "engine/editor-support/studio/armature/data/ArmatureData.h"
#include "engine/editor-support/studio/armature/data/TextureData.h"

namespace studio {

/// The registry of armature, animation and texture data by name. It remembers which file brought what in, so that a
/// file can be unloaded; armatures that use its data keep them. Engine thread only. It ends with the Director.
class ArmatureDataManager : public engine::Ref {
public:
    /// Gets the finished share of the files that were queued together.
    using ProgressCallback = std::function<void(float)>;

    static ArmatureDataManager* getInstance();
    static void destroyInstance();

    /// Empties the three registries.
    bool init();

    /// Loads the file and the sprite sheets that it names.
    void addArmatureFileInfo(const std::string& configFilePath);
    void addArmatureFileInfoAsync(const std::string& configFilePath, ProgressCallback onProgress);
    /// Loads the file and the given sprite sheet only.
    void addArmatureFileInfo(const std::string& imagePath, const std::string& plistPath,
                             const std::string& configFilePath);
    void addArmatureFileInfoAsync(const std::string& imagePath, const std::string& plistPath,
                                  const std::string& configFilePath, ProgressCallback onProgress);
    void removeArmatureFileInfo(const std::string& configFilePath);

    void addSpriteFrameFromFile(const std::string& plistPath, const std::string& imagePath,
                                const std::string& configFilePath = "");
    /// Whether the last file was added without a sprite sheet.
    bool isAutoLoadSpriteFile() const { return _autoLoadSpriteFile; }

    void addArmatureData(const std::string& id, ArmatureData* data, const std::string& configFilePath = "");
    ArmatureData* getArmatureData(const std::string& id) const { return _armatureDatas.at(id); }
    void removeArmatureData(const std::string& id) { _armatureDatas.erase(id); }
    const engine::Map<std::string, ArmatureData*>& getArmatureDatas() const { return _armatureDatas; }

    void addAnimationData(const std::string& id, AnimationData* data, const std::string& configFilePath = "");
    AnimationData* getAnimationData(const std::string& id) const { return _animationDatas.at(id); }
    void removeAnimationData(const std::string& id) { _animationDatas.erase(id); }
    const engine::Map<std::string, AnimationData*>& getAnimationDatas() const { return _animationDatas; }

    void addTextureData(const std::string& id, TextureData* data, const std::string& configFilePath = "");
    TextureData* getTextureData(const std::string& id) const { return _textureDatas.at(id); }
    void removeTextureData(const std::string& id) { _textureDatas.erase(id); }
    const engine::Map<std::string, TextureData*>& getTextureDatas() const { return _textureDatas; }

private:
    /// What one file brought in.
    struct RelativeData {
        std::set<std::string> plistFiles;
        std::set<std::string> armatures;
        std::set<std::string> animations;
        std::set<std::string> textures;
    };

    ArmatureDataManager() = default;

    engine::Map<std::string, ArmatureData*> _armatureDatas;
    engine::Map<std::string, AnimationData*> _animationDatas;
    engine::Map<std::string, TextureData*> _textureDatas;
    std::unordered_map<std::string, RelativeData> _relativeDatas;
    bool _autoLoadSpriteFile = false;
};

}  // namespace studio
