/*
 * Builds the node for a display entry from its data and later brings a bone's shown node in line
 * with the bone. Building branches on the data's displayType, while updating uses the type that
 * the bone reports for its node. A sprite also gets a placement and, where its texture data has
 * contours, a collider. Colliders come last in an update, since they read the display's transform.
 */
#include "engine/editor-support/studio/armature/displays/DisplayFactory.h"

#include "engine/editor-support/studio/armature/Armature.h"
#include "engine/editor-support/studio/armature/ArmatureDataManager.h"
#include "engine/editor-support/studio/armature/data/TransformHelper.h"
#include "engine/editor-support/studio/armature/displays/Skin.h"
#include "engine/editor-support/studio/armature/loading/Decoding.h"
#include "engine/particles/ParticleSystemQuad.h"

namespace studio::DisplayFactory {

using namespace engine;

namespace {

Skin* createSkin(Bone& bone, DecorativeDisplay& entry, const DisplayData& data) {
    const std::string textureName = DisplayData::changeDisplayToTexture(data.displayName);
    // Any extension gives way to .png, so "hand.psd" asks for the frame "hand.png"; an empty name
    // makes a skin without asking for a frame.
    Skin* skin = textureName.empty() ? Skin::create() : Skin::createWithSpriteFrameName(textureName + ".png");
    if (!skin) return nullptr;
    skin->setBone(&bone);
    initSpriteDisplay(bone, entry, data.displayName, *skin);

    if (!bone.getArmature()) return skin;
    // Older data has no separate placement for skins, so the bone's rest pose serves. In newer
    // data, an object that is not a SpriteDisplayData falls back to a default Pose.
    if (bone.getArmature()->getDataVersion() < kVersionRelativeKeys) {
        if (bone.getBoneData()) skin->setSkinData(*bone.getBoneData());
    } else {
        const auto* sprite = dynamic_cast<const SpriteDisplayData*>(&data);
        skin->setSkinData(sprite ? sprite->skinData : Pose());
    }
    return skin;
}

Node* createParticles(Bone& bone, const DisplayData& data) {
    Node* system = ParticleSystemQuad::create(data.displayName);
    if (system) initParticleDisplay(bone, *system);
    return system;
}

/// An emitter follows its bone's position and scale, but does not turn with it.
void updateParticleDisplay(const Bone& bone, Node& system, float dt) {
    Pose pose;
    TransformHelper::matrixToNode(bone.getNodeToArmatureTransform(), pose);
    system.setPosition(pose.x, pose.y);
    system.setScaleX(pose.scaleX);
    system.setScaleY(pose.scaleY);
    system.update(dt);
}

void updateCollider(const Bone& bone, const Node& display) {
    ColliderDetector* detector = bone.getColliderDetector();
    if (!detector || !bone.getArmature()) return;
    // Read from right to left: contour points are measured from the pivot, so they start at the
    // anchor, pass through the display into the armature, and then into the armature's parent.
    detector->updateTransform(bone.getArmature()->getNodeToParentTransform() *
                              startingAt(display.getAnchorPointInPoints(), display.getNodeToParentTransform()));
}

}  // namespace

void addDisplay(Bone& bone, DecorativeDisplay& entry, const DisplayData& data) {
    if (data.displayType < DISPLAY_SPRITE || data.displayType > DISPLAY_PARTICLE) return;
    // The new object is made to match displayType rather than the class of data; copying takes a
    // skin placement only where both are sprites.
    const auto own = makeDisplayData(data.displayType);
    own->copy(&data);
    entry.setDisplayData(own);
    createDisplay(bone, entry);
}

void createDisplay(Bone& bone, DecorativeDisplay& entry) {
    const RefPtr<DisplayData> data = entry.getDisplayData();
    switch (data->displayType) {
        case DISPLAY_SPRITE: return entry.setDisplay(createSkin(bone, entry, *data));
        case DISPLAY_ARMATURE: return entry.setDisplay(Armature::create(data->displayName, &bone));
        case DISPLAY_PARTICLE: return entry.setDisplay(createParticles(bone, *data));
        default: return;
    }
}

void initSpriteDisplay(Bone& bone, DecorativeDisplay& entry, const std::string& displayName, Skin& skin) {
    const TextureData* texture =
        ArmatureDataManager::getInstance()->getTextureData(DisplayData::changeDisplayToTexture(displayName));
    if (!texture) return;
    skin.setAnchorPoint({texture->pivotX, texture->pivotY});
    if (texture->contours.empty()) return;
    entry.setColliderDetector(ColliderDetector::create(&bone));
    entry.getColliderDetector()->addContourDataList(texture->contours);
}

void initParticleDisplay(Bone& bone, Node& system) {
    // The node leaves its old parent first. setParent then only names the armature, so
    // updateParticleDisplay has to place the emitter and pass it the time.
    system.removeFromParent();
    system.cleanup();
    if (bone.getArmature()) system.setParent(bone.getArmature());
}

DisplayType typeOf(Node* display) {
    if (dynamic_cast<Skin*>(display)) return DISPLAY_SPRITE;
    if (dynamic_cast<Armature*>(display)) return DISPLAY_ARMATURE;
    return dynamic_cast<ParticleSystemQuad*>(display) ? DISPLAY_PARTICLE : DISPLAY_NONE;
}

void updateDisplay(Bone& bone, float dt, bool dirty) {
    Node* shown = bone.getDisplayRenderNode();
    if (!shown) return;
    if (bone.getDisplayRenderNodeType() == DISPLAY_SPRITE) {
        // Nothing here reaches a script, so the skin needs no holding.
        if (!dirty) return;
        // The skin's transform must be fresh before updateCollider reads it.
        static_cast<Skin&>(*shown).updateArmatureTransform();
        return updateCollider(bone, *shown);
    }
    const RefPtr<Node> display = shown;
    // Nested armatures and emitters run on in time, so they update even while the bone is at rest;
    // only the collider waits for dirty.
    switch (bone.getDisplayRenderNodeType()) {
        case DISPLAY_ARMATURE:
            display->sortAllChildren();
            display->update(dt);
            break;
        case DISPLAY_PARTICLE: updateParticleDisplay(bone, *display, dt); break;
        default: display->setAdditionalTransform(&bone.getNodeToArmatureTransform());
    }
    if (dirty) updateCollider(bone, *display);
}

}  // namespace studio::DisplayFactory
