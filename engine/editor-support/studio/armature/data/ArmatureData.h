#pragma once

#include <string>
#include <vector>

#include "engine/editor-support/studio/armature/data/BaseData.h"
#include "engine/foundation/Map.h"
#include "engine/foundation/Vector.h"

namespace studio {

enum DisplayType : int { DISPLAY_SPRITE, DISPLAY_ARMATURE, DISPLAY_PARTICLE, DISPLAY_NONE };

/// One thing that a bone can show.
class DisplayData : public engine::Ref {
public:
    static DisplayData* create() { return engine::makeAutoreleased<DisplayData>(); }
    /// The name without its extension.
    static std::string changeDisplayToTexture(const std::string& displayName);

    virtual void copy(const DisplayData* source);

    /// Files and `copy` can set any value, so it does not tell the object's class.
    DisplayType displayType = DISPLAY_NONE;
    /// An image, an armature, or the path of a particle file.
    std::string displayName;
};

class SpriteDisplayData : public DisplayData {
public:
    static SpriteDisplayData* create() { return engine::makeAutoreleased<SpriteDisplayData>(); }
    SpriteDisplayData() { displayType = DISPLAY_SPRITE; }

    void copy(const DisplayData* source) override;

    Pose skinData;  ///< Where the image sits on its bone.
};

class ArmatureDisplayData : public DisplayData {
public:
    static ArmatureDisplayData* create() { return engine::makeAutoreleased<ArmatureDisplayData>(); }
    ArmatureDisplayData() { displayType = DISPLAY_ARMATURE; }
};

class ParticleDisplayData : public DisplayData {
public:
    static ParticleDisplayData* create() { return engine::makeAutoreleased<ParticleDisplayData>(); }
    ParticleDisplayData() { displayType = DISPLAY_PARTICLE; }
};

/// A bone's rest pose and what it can show.
class BoneData : public BaseData {
public:
    static BoneData* create() { return engine::makeInitialized<BoneData>(); }
    bool init() { return true; }

    void addDisplayData(DisplayData* display) { displays.pushBack(display); }
    /// Null outside the list.
    DisplayData* getDisplayData(int index) const { return displays.at(index); }

    std::string name;
    std::string parentName;  ///< Empty for a root.
    engine::Vector<DisplayData*> displays;
};

/// The bones of a skeleton.
class ArmatureData : public engine::Ref {
public:
    static constexpr float kDefaultVersion = 0.1f;

    static ArmatureData* create() { return engine::makeInitialized<ArmatureData>(); }
    bool init() { return true; }

    /// Replaces a bone of the same name.
    void addBoneData(BoneData* bone);
    BoneData* getBoneData(const std::string& boneName) const { return bones.at(boneName); }

    std::string name;
    engine::Map<std::string, BoneData*> bones;
    std::vector<std::string> boneNames;  ///< The keys of `bones` in order of arrival.
    float dataVersion = kDefaultVersion;
};

}  // namespace studio
