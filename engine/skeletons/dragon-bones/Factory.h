#pragma once

#include "engine/skeletons/dragon-bones/DBCCArmatureNode.h"

namespace dragonBones {

/// Keeps skeleton data and atlases by name, and builds armatures from them. What it has built outlives their removal.
class BaseFactory {
public:
    virtual ~BaseFactory() = default;

    /// An empty name is the file's own.
    void addDragonBonesData(std::shared_ptr<DragonBonesData> data, const std::string& name);
    void addTextureAtlas(std::shared_ptr<ITextureAtlas> atlas, const std::string& name);
    std::shared_ptr<DragonBonesData> getDragonBonesData(const std::string& name) const;
    std::shared_ptr<ITextureAtlas> getTextureAtlas(const std::string& name) const;
    /// `disposeData` also ends the handle that scripts may hold.
    void removeDragonBonesData(const std::string& name, bool disposeData);
    void removeTextureAtlas(const std::string& name, bool disposeData);
    void dispose(bool disposeData);

    /// `animationName` names another armature, whose animations are played. Empty names take the first that fits, and
    /// the atlas of the data's name. Null for an unknown armature.
    std::shared_ptr<DBCCArmature> buildArmature(const std::string& armatureName, const std::string& skinName,
                                                const std::string& animationName, const std::string& dragonBonesName,
                                                const std::string& textureAtlasName) const;
    /// Searches every atlas when none has that name.
    engine::Node* getTextureDisplay(const std::string& textureName, const std::string& atlasName,
                                    const DisplayData* display) const;

protected:
    std::map<std::string, std::shared_ptr<ITextureAtlas>> _atlases;

private:
    struct Build;

    std::shared_ptr<DBCCArmature> build(Build& job, const ArmatureData& data, const std::string& skinName) const;
    Slot::Display buildDisplay(Build& job, const DisplayData& data) const;

    std::map<std::string, std::shared_ptr<DragonBonesData>> _data;
};

/// The factory that reads files.
class DBCCFactory : public BaseFactory {
public:
    static std::shared_ptr<DBCCFactory> getInstance();
    static void destroyInstance();

    /// Answers what is kept under the name already, if anything; null when the file cannot be read. Also keeps the
    /// atlases that the file carries, under their names, where none of the name is known.
    std::shared_ptr<DragonBonesData> loadDragonBonesData(const std::string& file, const std::string& name);
    std::shared_ptr<ITextureAtlas> loadTextureAtlas(const std::string& file, const std::string& name);
    /// Reads the image again.
    void refreshTextureAtlasTexture(const std::string& name);
    void refreshAllTextureAtlasTexture();
    /// Empty names are not looked for.
    bool hasDragonBones(const std::string& name, const std::string& armatureName,
                        const std::string& animationName) const;
};

}  // namespace dragonBones
