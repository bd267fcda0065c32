#include "engine/scripting/modules/studio/armature/ArmatureModule.h"

#include "engine/editor-support/studio/armature/Armature.h"
#include "engine/editor-support/studio/armature/BatchNode.h"
#include "engine/editor-support/studio/armature/displays/Skin.h"
#include "engine/scripting/binding/Binding.h"
#include "engine/scripting/modules/studio/armature/ArmatureDataBindings.h"

namespace engine::lua {
namespace {

using namespace studio;
using Text = const std::string&;

/// Bones and their display managers take displays in the same way.
template <class T, class Base>
void addDisplayMethods(Class<T, Base>& declared) {
    declared
        .overloads("addDisplay", reportedCount(2), form<Node*, int>(&T::addDisplay, nullable(1)),
                   form<DisplayData*, int>(&T::addDisplay))
        .method("removeDisplay", &T::removeDisplay)
        .method("changeDisplayWithIndex", &T::changeDisplayWithIndex)
        .method("changeDisplayWithName", &T::changeDisplayWithName)
        .method("getDisplayRenderNode", &T::getDisplayRenderNode)
        .method("getDisplayRenderNodeType", &T::getDisplayRenderNodeType);
}

void setIgnoreMovementBoneData(Bone& bone, Arguments& args) {
    args.expectCount(1,
                     "'setIgnoreMovementBoneData' function of Bone  has wrong number of arguments: %d, was expecting "
                     "%d\n");
    bone.setIgnoreMovementBoneData(args.isTrue(1));
}

void declareBone(const Module& ccs) {
    Class<Bone, Node> bone(ccs, "Bone");
    addDisplayMethods(bone);
    bone.constructor<>()
        .functionOverloads("create", reportedCount(0), form<Text>(&Bone::create), form<>(&Bone::create))
        .overloads("init", reportedCount(0), form<Text>(&Bone::init), form<>(&Bone::init))
        .method("getBoneData", &Bone::getBoneData)
        .method("setBoneData", &Bone::setBoneData)
        .method("getArmature", &Bone::getArmature)
        .method("setArmature", &Bone::setArmature, nullable(1))
        .method("getChildArmature", &Bone::getChildArmature)
        .method("setChildArmature", &Bone::setChildArmature, nullable(1))
        .method("getParentBone", &Bone::getParentBone)
        .method("setParentBone", &Bone::setParentBone, nullable(1))
        .method("addChildBone", &Bone::addChildBone)
        .method("removeChildBone", &Bone::removeChildBone, nullable(1))
        .method("removeFromParent", [](Bone& self, bool recursive) { self.removeFromParent(recursive); })
        .method("getDisplayManager", &Bone::getDisplayManager)
        // Scripts have no class for a detector.
        .method("getColliderDetector", [](Bone&) { return nullptr; })
        .method("getTween", &Bone::getTween)
        .method("getTweenData", &Bone::getTweenData)
        .method("getWorldInfo", &Bone::getWorldInfo)
        .method("getNodeToArmatureTransform", &Bone::getNodeToArmatureTransform)
        .method("isTransformDirty", &Bone::isTransformDirty)
        .method("setTransformDirty", &Bone::setTransformDirty)
        .method("isBlendDirty", &Bone::isBlendDirty)
        .method("setBlendDirty", &Bone::setBlendDirty)
        .method("updateZOrder", &Bone::updateZOrder)
        .method("updateColor", &Bone::updateColor)
        .method("isIgnoreMovementBoneData", &Bone::isIgnoreMovementBoneData)
        .method("setIgnoreMovementBoneData", setIgnoreMovementBoneData)
        .method("getIgnoreMovementBoneData", &Bone::isIgnoreMovementBoneData,
                countText("'getIgnoreMovementBoneData' function of Bone  has wrong number of arguments: %d, was "
                          "expecting %d\n"));
}

void declareDisplays(const Module& ccs) {
    Class<DisplayManager, Ref> manager(ccs, "DisplayManager");
    addDisplayMethods(manager);
    manager.constructor<>()
        .function("create", &DisplayManager::create)
        .method("init", &DisplayManager::init)
        .method("getCurrentDisplayIndex", &DisplayManager::getCurrentDisplayIndex)
        .method("isForceChangeDisplay", &DisplayManager::isForceChangeDisplay)
        .method("setForceChangeDisplay", &DisplayManager::setForceChangeDisplay)
        // Always empty, since scripts have no class for the entries.
        .method("getDecorativeDisplayList", &DisplayManager::getDecorativeDisplayList)
        .method("getContentSize", &DisplayManager::getContentSize)
        .method("getBoundingBox", &DisplayManager::getBoundingBox)
        .method("getAnchorPoint", &DisplayManager::getAnchorPoint)
        .method("getAnchorPointInPoints", &DisplayManager::getAnchorPointInPoints)
        .method("isVisible", &DisplayManager::isVisible)
        .method("setVisible", &DisplayManager::setVisible)
        .overloads("containPoint", reportedCount(1), form<const Vec2&>(&DisplayManager::containPoint),
                   form<float, float>(&DisplayManager::containPoint));

    Class<Skin, Sprite>(ccs, "Skin")
        .constructor<>()
        .functionOverloads("create", reportedCount(0), form<Text>(&Skin::create), form<>(&Skin::create))
        .function("createWithSpriteFrameName", &Skin::createWithSpriteFrameName)
        .method("initWithFile", [](Skin& skin, Text file) { return skin.initWithFile(file); })
        .method("initWithSpriteFrameName", &Skin::initWithSpriteFrameName)
        .method("getDisplayName", &Skin::getDisplayName)
        .method("getBone", &Skin::getBone)
        .method("setBone", &Skin::setBone)
        .method("updateArmatureTransform", &Skin::updateArmatureTransform)
        .method("getNodeToWorldTransformAR", &Skin::getNodeToWorldTransformAR);
}

// Neither class has a Lua base, so scripts cannot retain them.
void declarePlayback(const Module& ccs) {
    using Player = ArmatureAnimation;
    constexpr int kAsEdited = Player::kAsEdited;
    Class<Player>(ccs, "ArmatureAnimation")
        .constructor<>()
        .function("create", &Player::create)
        .method("init", &Player::init)
        .method("play", &Player::play, defaults(kAsEdited, kAsEdited))
        .method("playWithIndex", &Player::playWithIndex, defaults(kAsEdited, kAsEdited))
        .method("playWithNames", &Player::playWithNames, defaults(kAsEdited, true))
        .method("playWithIndexes", &Player::playWithIndexes, defaults(kAsEdited, true))
        .method("gotoAndPlay", &Player::gotoAndPlay)
        .method("gotoAndPause", &Player::gotoAndPause)
        .method("pause", &Player::pause)
        .method("resume", &Player::resume)
        .method("stop", &Player::stop)
        .method("update", &Player::update)
        .method("getSpeedScale", &Player::getSpeedScale)
        .method("setSpeedScale", &Player::setSpeedScale)
        .method("getAnimationData", &Player::getAnimationData)
        .method("setAnimationData", &Player::setAnimationData, nullable(1))
        .method("getCurrentMovementID", &Player::getCurrentMovementID)
        .method("getMovementCount", &Player::getMovementCount)
        .method(
            "setMovementEventCallFunc",
            [](Player& self, LuaHandler handler) { self.setMovementEventCallFunc(handler); },
            countText("'setMovementEventCallFunc' function of ArmatureAnimation has wrong number of arguments: %d, was "
                      "expecting %d\n"))
        .method(
            "setFrameEventCallFunc", [](Player& self, LuaHandler handler) { self.setFrameEventCallFunc(handler); },
            countText("'setFrameEventCallFunc' function of ArmatureAnimation has wrong number of arguments: %d, was "
                      "expecting %d\n"));

    Class<Tween>(ccs, "Tween")
        .constructor<>()
        .function("create", &Tween::create)
        .method("init", &Tween::init)
        .method("play", &Tween::play)
        .method("gotoAndPlay", &Tween::gotoAndPlay)
        .method("gotoAndPause", &Tween::gotoAndPause)
        .method("getAnimation", &Tween::getAnimation)
        .method("setAnimation", &Tween::setAnimation, nullable(1));
}

void declareArmature(const Module& ccs) {
    Class<Armature, Node>(ccs, "Armature")
        .constructor<>()
        .functionOverloads("create", reportedCount(2), form<>(&Armature::create), form<Text>(&Armature::create),
                           form<Text, Bone*>(&Armature::create, nullable(2)))
        .overloads("init", reportedCount(2), form<>(&Armature::init), form<Text>(&Armature::init),
                   form<Text, Bone*>(&Armature::init, nullable(2)))
        .method("addBone", &Armature::addBone)
        .method("removeBone", &Armature::removeBone)
        .method("changeBoneParent", &Armature::changeBoneParent)
        .method("getBone", &Armature::getBone)
        .method("getBoneDic", &Armature::getBoneDic)
        .method("getBoneAtPoint", &Armature::getBoneAtPoint)
        .method("getAnimation", &Armature::getAnimation)
        .method("setAnimation", &Armature::setAnimation, nullable(1))
        .method("getArmatureData", &Armature::getArmatureData)
        .method("setArmatureData", &Armature::setArmatureData, nullable(1))
        .method("getParentBone", &Armature::getParentBone)
        .method("setParentBone", &Armature::setParentBone, nullable(1))
        .method("getBatchNode", &Armature::getBatchNode)
        .method("setBatchNode", &Armature::setBatchNode, nullable(1))
        .method("getVersion", &Armature::getVersion)
        .method("setVersion", &Armature::setVersion)
        .method("updateOffsetPoint", &Armature::updateOffsetPoint)
        .method("getOffsetPoints", &Armature::getOffsetPoints)
        .method("getArmatureTransformDirty", &Armature::getArmatureTransformDirty);

    Class<BatchNode, Node>(ccs, "BatchNode").function("create", &BatchNode::create).method("init", &BatchNode::init);
}

}  // namespace

void registerArmature(lua_State* L) {
    Module ccs(L, "ccs", "lua_engine_studio");
    ccs.familyStyle({nilIsNull()});
    declareArmatureData(ccs);
    declareBone(ccs);
    declareDisplays(ccs);
    declarePlayback(ccs);
    declareArmature(ccs);
}

}  // namespace engine::lua
