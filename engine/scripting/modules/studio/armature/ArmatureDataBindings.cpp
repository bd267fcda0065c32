#include "engine/scripting/modules/studio/armature/ArmatureDataBindings.h"

#include "engine/editor-support/studio/armature/ArmatureDataManager.h"
#include "engine/scripting/binding/Binding.h"

namespace engine::lua {
namespace {

using namespace studio;
using Text = const std::string&;

/// Every data class has `new` and `create`, and shows scripts no fields.
template <class T, class Base = Ref>
Class<T, Base> dataClass(const Module& ccs, const char* name) {
    Class<T, Base> declared(ccs, name);
    declared.template constructor<>().function("create", &T::create);
    return declared;
}

void declareSkeletonData(const Module& ccs) {
    dataClass<BaseData>(ccs, "BaseData")
        .method("getColor", &BaseData::getColor)
        .method("setColor", &BaseData::setColor);
    dataClass<DisplayData>(ccs, "DisplayData")
        .method("copy", &DisplayData::copy)
        .function("changeDisplayToTexture", &DisplayData::changeDisplayToTexture);
    dataClass<SpriteDisplayData, DisplayData>(ccs, "SpriteDisplayData").method("copy", &SpriteDisplayData::copy);
    dataClass<ArmatureDisplayData, DisplayData>(ccs, "ArmatureDisplayData");
    dataClass<ParticleDisplayData, DisplayData>(ccs, "ParticleDisplayData");
    dataClass<BoneData, BaseData>(ccs, "BoneData")
        .method("init", &BoneData::init)
        .method("addDisplayData", &BoneData::addDisplayData)
        .method("getDisplayData", &BoneData::getDisplayData);
    dataClass<ArmatureData>(ccs, "ArmatureData")
        .method("init", &ArmatureData::init)
        .method("addBoneData", &ArmatureData::addBoneData)
        .method("getBoneData", &ArmatureData::getBoneData);
}

void declareAnimationData(const Module& ccs) {
    dataClass<FrameData, BaseData>(ccs, "FrameData").method("copy", &FrameData::copy);
    dataClass<MovementBoneData>(ccs, "MovementBoneData")
        .method("init", &MovementBoneData::init)
        .method("addFrameData", &MovementBoneData::addFrameData)
        .method("getFrameData", &MovementBoneData::getFrameData);
    dataClass<MovementData>(ccs, "MovementData")
        .method("addMovementBoneData", &MovementData::addMovementBoneData)
        .method("getMovementBoneData", &MovementData::getMovementBoneData);
    dataClass<AnimationData>(ccs, "AnimationData")
        .method("addMovement", &AnimationData::addMovement)
        .method("getMovement", &AnimationData::getMovement)
        .method("getMovementCount", &AnimationData::getMovementCount);
}

void declareTextureData(const Module& ccs) {
    dataClass<ContourData>(ccs, "ContourData")
        .method("init", &ContourData::init)
        .method("addVertex", &ContourData::addVertex);
    dataClass<TextureData>(ccs, "TextureData")
        .method("init", &TextureData::init)
        .method("addContourData", &TextureData::addContourData)
        .method("getContourData", &TextureData::getContourData);
}

void addArmatureFileInfoAsync(ArmatureDataManager& manager, Arguments& args) {
    const auto path = [&](int position) { return args.find<std::string>(position).value_or(""); };
    if (args.count() == 2) return manager.addArmatureFileInfoAsync(path(1), args.get<LuaHandler>(2));
    if (args.count() == 4) return manager.addArmatureFileInfoAsync(path(1), path(2), path(3), args.get<LuaHandler>(4));
    args.failCount(2,
                   "'addArmatureFileInfoAsync' function of ArmatureDataManager has wrong number of arguments: %d, was "
                   "expecting %d\n");
}

void declareManager(const Module& ccs) {
    using Manager = ArmatureDataManager;
    Class<Manager, Ref>(ccs, "ArmatureDataManager")
        .function("getInstance", &Manager::getInstance)
        .function("destroyInstance", &Manager::destroyInstance)
        .method("init", &Manager::init)
        .overloads("addArmatureFileInfo", reportedCount(1), form<Text, Text, Text>(&Manager::addArmatureFileInfo),
                   form<Text>(&Manager::addArmatureFileInfo))
        .method("addArmatureFileInfoAsync", addArmatureFileInfoAsync)
        .method("removeArmatureFileInfo", &Manager::removeArmatureFileInfo)
        .method("addSpriteFrameFromFile", &Manager::addSpriteFrameFromFile, defaults(""))
        .method("isAutoLoadSpriteFile", &Manager::isAutoLoadSpriteFile)
        .method("addArmatureData", &Manager::addArmatureData, defaults(""))
        .method("getArmatureData", &Manager::getArmatureData)
        .method("getArmatureDatas", &Manager::getArmatureDatas)
        .method("removeArmatureData", &Manager::removeArmatureData)
        .method("addAnimationData", &Manager::addAnimationData, defaults(""))
        .method("getAnimationData", &Manager::getAnimationData)
        .method("getAnimationDatas", &Manager::getAnimationDatas)
        .method("removeAnimationData", &Manager::removeAnimationData)
        .method("addTextureData", &Manager::addTextureData, defaults(""))
        .method("getTextureData", &Manager::getTextureData)
        .method("getTextureDatas", &Manager::getTextureDatas)
        .method("removeTextureData", &Manager::removeTextureData);
}

}  // namespace

void declareArmatureData(const Module& ccs) {
    declareSkeletonData(ccs);
    declareAnimationData(ccs);
    declareTextureData(ccs);
    declareManager(ccs);
}

}  // namespace engine::lua
