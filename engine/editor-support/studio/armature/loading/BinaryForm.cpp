// The same tree as the JSON form, but some values are taken by position and several defaults differ.

#include <algorithm>

#include "engine/editor-support/studio/armature/loading/Decoding.h"
#include "engine/editor-support/studio/formats/DocLoader.h"

namespace studio {

using namespace engine;

namespace {

// Only the Null type counts as absent here, so a zero or an empty text that is written in the file
// still wins over the fallbacks below.
bool hasValue(const DocNode& node) {
    return node.getType() != DocNode::Type::Null;
}

float floatOr(const DocNode& node, float fallback) {
    return hasValue(node) ? node.asFloat() : fallback;
}

int intOr(const DocNode& node, int fallback) {
    return hasValue(node) ? node.asInt() : fallback;
}

// The comparison is with the exact text: an absent flag and "1" are on, anything else, such as "0"
// or "true", is off.
bool isOnByDefault(const DocNode& node) {
    return !hasValue(node) || node.getValue() == "1";
}

RefPtr<ContourData> readContour(const DocNode& node) {
    const auto contour = makeRef<ContourData>();
    for (const DocNode& vertex : node["vertex"].getChildren()) {
        contour->addVertex({vertex[0].asFloat(), vertex[1].asFloat()});
    }
    // The list ends up in the opposite of file order, A, B, C becoming C, B, A, which also turns
    // the winding of the contour around.
    std::ranges::reverse(contour->vertices);
    return contour;
}

RefPtr<TextureData> readTexture(const DocNode& node) {
    const auto texture = makeRef<TextureData>();
    texture->name = node["name"].getValue();
    texture->width = node["width"].asFloat();
    texture->height = node["height"].asFloat();
    // The fallback is the pivot that a new TextureData starts with, so an absent pivot leaves it
    // unchanged.
    texture->pivotX = floatOr(node["pX"], texture->pivotX);
    texture->pivotY = floatOr(node["pY"], texture->pivotY);
    for (const DocNode& contour : node["contour_data"].getChildren()) {
        texture->addContourData(readContour(contour));
    }
    return texture;
}

// Carries the scale and the version from node to node while it builds the data objects, so one
// decoder serves one document and the sections must reach it in document order.
class BinaryDecoder {
public:
    explicit BinaryDecoder(const std::string& basePath) : _basePath(basePath) {}

    /// The scale and the version hold for what follows them in the document.
    void readSection(const DocNode& section, ArmatureFile& file) {
        const std::string_view key = section.getName();
        if (key == "content_scale") _contentScale = section.asFloat();
        for (const DocNode& node : section.getChildren()) {
            if (key == "armature_data") file.armatures.pushBack(readArmature(node));
            if (key == "animation_data") file.animations.pushBack(readAnimation(node));
            if (key == "texture_data") file.textures.pushBack(readTexture(node));
            if (key == "config_file_path") file.spriteSheets.emplace_back(node.getValue());
        }
    }

private:
    RefPtr<ArmatureData> readArmature(const DocNode& node) {
        const auto armature = makeRef<ArmatureData>();
        // Version, name and bones are taken as children 1, 2 and 3. The version has to be stored
        // before the bones are read, since readPose chooses the place of the colour by it, and it
        // stays in force for later animations.
        armature->dataVersion = _dataVersion = node[1].asFloat();
        armature->name = node[2].getValue();
        for (const DocNode& bone : node[3].getChildren()) {
            armature->addBoneData(readBone(bone));
        }
        return armature;
    }

    // Only the position is multiplied by the content scale: with a scale of 0.5, an x of 40
    // becomes 20, while skews and scale factors are taken as written. An absent scale factor means
    // 1, as 0 would collapse the display.
    void readPlacement(const DocNode& node, Pose& pose) const {
        pose.x = node["x"].asFloat() * _contentScale;
        pose.y = node["y"].asFloat() * _contentScale;
        pose.skewX = node["kX"].asFloat();
        pose.skewY = node["kY"].asFloat();
        pose.scaleX = floatOr(node["cX"], 1);
        pose.scaleY = floatOr(node["cY"], 1);
    }

    void readPose(const DocNode& node, Pose& pose) const {
        readPlacement(node, pose);
        pose.zOrder = node["z"].asInt();

        // From kVersionNamedColor on, the colour is found by its name; before that it is child 0,
        // whatever that is called, and counts as used only when it has children.
        const bool named = _dataVersion >= kVersionNamedColor;
        const DocNode& color = named ? node["color"] : node[0];
        pose.colorUsed = named ? color.exists() : color.getChildCount() > 0;
        // The channels are read by position, alpha first, so they are touched only when exactly
        // four are there. Otherwise the pose keeps the channels it was made with.
        if (!color.isObject() || color.getChildCount() != 4) return;
        pose.a = color[0].asInt();
        pose.r = color[1].asInt();
        pose.g = color[2].asInt();
        pose.b = color[3].asInt();
    }

    RefPtr<BoneData> readBone(const DocNode& node) const {
        const auto bone = makeRef<BoneData>();
        readPose(node, *bone);
        bone->name = node["name"].getValue();
        bone->parentName = node["parent"].getValue();
        for (const DocNode& display : node["display_data"].getChildren()) {
            // readDisplay goes by position, so the name of the second child serves as the check
            // that the node has the expected layout. Other nodes are skipped without a display,
            // which moves the indexes of those after them down by one.
            if (display[1].getName() == "displayType") bone->addDisplayData(readDisplay(display));
        }
        return bone;
    }

    RefPtr<DisplayData> readDisplay(const DocNode& node) const {
        const int type = node[1].asInt();
        const auto display = makeDisplayData(type);
        if (type == DISPLAY_SPRITE) {
            display->displayName = node[0].getValue();
            // The cast relies on makeDisplayData returning a SpriteDisplayData for DISPLAY_SPRITE.
            // The placement is the first element of the list in child 2.
            readPlacement(node[2][0], static_cast<SpriteDisplayData&>(*display).skinData);
        } else if (type == DISPLAY_ARMATURE) {
            display->displayName = node.getValue();
        } else if (type == DISPLAY_PARTICLE && hasValue(node["plist"])) {
            // A particle file is named relative to the armature file: with a base path of "fx/",
            // "smoke.plist" becomes "fx/smoke.plist". Without a plist the name stays as it was
            // made.
            display->displayName = _basePath + std::string(node["plist"].getValue());
        }
        return display;
    }

    RefPtr<AnimationData> readAnimation(const DocNode& node) const {
        const auto animation = makeRef<AnimationData>();
        animation->name = node["name"].getValue();
        for (const DocNode& movement : node["mov_data"].getChildren()) {
            animation->addMovement(readMovement(movement));
        }
        return animation;
    }

    RefPtr<MovementData> readMovement(const DocNode& node) const {
        const auto movement = makeRef<MovementData>();
        movement->name = node["name"].getValue();
        movement->loop = isOnByDefault(node["lp"]);
        movement->durationTween = node["drTW"].asInt();
        movement->durationTo = node["to"].asInt();
        movement->duration = node["dr"].asInt();
        // An absent scale means 1, and an absent loop flag above means that the movement loops.
        movement->scale = floatOr(node["sc"], 1);
        movement->tweenEasing = node["twE"].asInt();
        for (const DocNode& track : node["mov_bone_data"].getChildren()) {
            movement->addMovementBoneData(readTrack(track));
        }
        return movement;
    }

    RefPtr<MovementBoneData> readTrack(const DocNode& node) const {
        const auto track = makeRef<MovementBoneData>();
        track->name = node["name"].getValue();
        track->delay = node["dl"].asFloat();
        for (const DocNode& frame : node["frame_data"].getChildren()) {
            track->addFrameData(readFrame(frame));
        }
        // Runs once all frames are in, with the same version by which readFrame chose between
        // durations and frame indexes.
        finishTrack(*track, _dataVersion);
        return track;
    }

    RefPtr<FrameData> readFrame(const DocNode& node) const {
        const auto frame = makeRef<FrameData>();
        readPose(node, *frame);
        frame->tweenEasing = node["twE"].asInt();
        frame->displayIndex = node["dI"].asInt();
        // Without blend factors in the file, the frame gets the pair for premultiplied alpha.
        frame->blendFunc.src = intOr(node["bd_src"], BlendFunc::kOne);
        frame->blendFunc.dst = intOr(node["bd_dst"], BlendFunc::kOneMinusSrcAlpha);
        frame->tweenFrame = isOnByDefault(node["tweenFrame"]);
        frame->eventName = node["evt"].getValue();
        // Older files give each frame a length, 1 when absent, and newer ones give its position on
        // the track. Only one of the two fields is filled, so later code needs the version to know
        // which.
        if (_dataVersion < kVersionRelativeKeys) {
            frame->duration = intOr(node["dr"], 1);
        } else {
            frame->frameIndex = node["fi"].asInt();
        }
        for (const DocNode& parameter : node["twEP"].getChildren()) {
            frame->easingParams.push_back(parameter.asFloat());
        }
        return frame;
    }

    // A reference, so the string must outlive the decoder; decodeBinary keeps its decoder within
    // the call that received the string.
    const std::string& _basePath;
    float _contentScale = 1;
    float _dataVersion = 0;
};

}  // namespace

// Content that fails to load or whose root is not an object yields an empty file. The refusal is
// filled only when the loader reports that a bound was outgrown, so other failures stay silent.
ArmatureFile decodeBinary(ByteSpan content, const std::string& basePath) {
    ArmatureFile file;
    DocLoader loader;
    if (!loader.loadBuffer(content, kListBound)) {
        if (const auto outgrown = loader.outgrown()) file.refusal = kListBound.describe(*outgrown);
        return file;
    }
    if (!loader.getRootNode().isObject()) return file;
    BinaryDecoder decoder(basePath);
    for (const DocNode& section : loader.getRootNode().getChildren()) {
        decoder.readSection(section, file);
    }
    return file;
}

}  // namespace studio
