/*
 * Decodes the JSON form into armatures, animations, textures and sprite sheet names. decodeJson()
 * parses the text, then walks the root lists in a fixed order, with one JsonDecoder for the
 * armatures and animations. That decoder carries the content scale and the version of the last
 * armature, and the version decides where a colour is found and how keys are timed, so armatures
 * must be read before animations. Bones and keys share readPose(), and a track ends with
 * finishTrack().
 */
#include <algorithm>

#include "engine/editor-support/studio/armature/loading/Decoding.h"
#include "engine/foundation/Json.h"

namespace studio {

using namespace engine;

namespace {

RefPtr<ContourData> readContour(JsonValue json) {
    const auto contour = makeRef<ContourData>();
    for (JsonValue vertex : json["vertex"].elements()) {
        contour->addVertex({vertex.getFloatValue("x"), vertex.getFloatValue("y")});
    }
    // The outline is stored in the opposite order to the file: vertices A, B, C come out as C, B,
    // A.
    std::ranges::reverse(contour->vertices);
    return contour;
}

RefPtr<TextureData> readTexture(JsonValue json) {
    const auto texture = makeRef<TextureData>();
    texture->name = json.getStringValue("name");
    // Sizes and pivots are taken as they stand; the content scale reaches only the positions that
    // readPlacement() reads.
    texture->width = json.getFloatValue("width");
    texture->height = json.getFloatValue("height");
    texture->pivotX = json.getFloatValue("pX");
    texture->pivotY = json.getFloatValue("pY");
    for (JsonValue contour : json["contour_data"].elements()) {
        texture->addContourData(readContour(contour));
    }
    return texture;
}

class JsonDecoder {
public:
    JsonDecoder(const std::string& basePath, float contentScale) : _basePath(basePath), _contentScale(contentScale) {}

    RefPtr<ArmatureData> readArmature(JsonValue json) {
        const auto armature = makeRef<ArmatureData>();
        armature->name = json.getStringValue("name");
        // Set before the bones are read, because readPose() looks at the version to find their
        // colour. A missing version counts as the default one, not as 0.
        armature->dataVersion = _dataVersion = json.getFloatValue("version", ArmatureData::kDefaultVersion);
        for (JsonValue bone : json["bone_data"].elements()) {
            armature->addBoneData(readBone(bone));
        }
        return armature;
    }

    RefPtr<AnimationData> readAnimation(JsonValue json) const {
        const auto animation = makeRef<AnimationData>();
        animation->name = json.getStringValue("name");
        for (JsonValue movement : json["mov_data"].elements()) {
            animation->addMovement(readMovement(movement));
        }
        return animation;
    }

private:
    // Only the position is scaled: with a content scale of 0.5, an x of 40 becomes 20, while skews
    // and scales are kept. The caller chooses the skew for a missing key, since poses and skins
    // differ in it.
    void readPlacement(JsonValue json, Pose& pose, float defaultSkew) const {
        pose.x = json.getFloatValue("x") * _contentScale;
        pose.y = json.getFloatValue("y") * _contentScale;
        pose.skewX = json.getFloatValue("kX", defaultSkew);
        pose.skewY = json.getFloatValue("kY", defaultSkew);
        pose.scaleX = json.getFloatValue("cX", 1);
        pose.scaleY = json.getFloatValue("cY", 1);
    }

    void readPose(JsonValue json, Pose& pose) const {
        readPlacement(json, pose, 0);
        pose.zOrder = json.getIntValue("z");
        // Older files hold the colour as the first child, newer ones under a name. Without a
        // colour the pose is marked as not using one and its channels get 255.
        const JsonValue color = _dataVersion < kVersionNamedColor ? json[0] : json["color"];
        pose.colorUsed = color.exists();
        pose.a = color.getIntValue("a", 255);
        pose.r = color.getIntValue("r", 255);
        pose.g = color.getIntValue("g", 255);
        pose.b = color.getIntValue("b", 255);
    }

    RefPtr<BoneData> readBone(JsonValue json) const {
        const auto bone = makeRef<BoneData>();
        readPose(json, *bone);
        bone->name = json.getStringValue("name");
        bone->parentName = json.getStringValue("parent");
        for (JsonValue display : json["display_data"].elements()) {
            bone->addDisplayData(readDisplay(display));
        }
        return bone;
    }

    RefPtr<DisplayData> readDisplay(JsonValue json) const {
        const int type = json.getIntValue("displayType");
        const auto display = makeDisplayData(type);
        if (type == DISPLAY_SPRITE || type == DISPLAY_ARMATURE) display->displayName = json.getStringValue("name");
        if (type == DISPLAY_PARTICLE && json["plist"].exists()) {
            // The two parts are joined as they are, so the base path has to bring its own
            // separator.
            display->displayName = _basePath + json.getStringValue("plist");
        }
        // Only the first skin counts. The type check also makes the cast below valid, as
        // makeDisplayData() gives a SpriteDisplayData for that type.
        if (const JsonValue skin = json["skin_data"][0]; type == DISPLAY_SPRITE && skin.exists()) {
            // A skin without skews is slanted by one radian; shipped files rely on the default.
            readPlacement(skin, static_cast<SpriteDisplayData&>(*display).skinData, 1);
        }
        return display;
    }

    RefPtr<MovementData> readMovement(JsonValue json) const {
        const auto movement = makeRef<MovementData>();
        movement->name = json.getStringValue("name");
        movement->loop = json.getBoolValue("lp", true);
        movement->durationTween = json.getIntValue("drTW");
        movement->durationTo = json.getIntValue("to");
        movement->duration = json.getIntValue("dr");
        // The scale is read only along with a duration; otherwise the movement keeps the one it
        // was created with.
        if (json.has("dr")) movement->scale = json.getFloatValue("sc", 1);
        movement->tweenEasing = json.getIntValue("twE");
        for (JsonValue track : json["mov_bone_data"].elements()) {
            movement->addMovementBoneData(readTrack(track));
        }
        return movement;
    }

    RefPtr<MovementBoneData> readTrack(JsonValue json) const {
        const auto track = makeRef<MovementBoneData>();
        track->name = json.getStringValue("name");
        track->delay = json.getFloatValue("dl");
        for (JsonValue frame : json["frame_data"].elements()) {
            track->addFrameData(readFrame(frame));
        }
        finishTrack(*track, _dataVersion);
        return track;
    }

    RefPtr<FrameData> readFrame(JsonValue json) const {
        const auto frame = makeRef<FrameData>();
        readPose(json, *frame);
        frame->tweenEasing = json.getIntValue("twE");
        frame->displayIndex = json.getIntValue("dI");
        frame->blendFunc.src = json.getIntValue("bd_src", BlendFunc::kOne);
        frame->blendFunc.dst = json.getIntValue("bd_dst", BlendFunc::kOneMinusSrcAlpha);
        frame->tweenFrame = json.getBoolValue("tweenFrame", true);
        frame->eventName = json.getStringValue("evt");
        // Must split at the same version as finishTrack(). Older keys bring only a length, and
        // durations of 5 and 3 are numbered there as 0 and 5 with a closing key at 8; newer keys
        // bring their index, which finishTrack() leaves alone.
        if (_dataVersion < kVersionRelativeKeys) {
            frame->duration = json.getIntValue("dr", 1);
        } else {
            frame->frameIndex = json.getIntValue("fi");
        }
        for (JsonValue parameter : json["twEP"].elements()) {
            frame->easingParams.push_back(parameter.asFloat());
        }
        return frame;
    }

    // A reference, so the string must outlive the decoder, as it does within decodeJson().
    const std::string& _basePath;
    float _contentScale;
    float _dataVersion = 0;  ///< Of the armature read last; it holds for the animations too.
};

}  // namespace

ArmatureFile decodeJson(std::string_view content, const std::string& basePath) {
    const JsonDocument document(content, kListBound);
    ArmatureFile file;
    // A file over a limit comes back with the refusal alone; none of its lists are filled.
    if (const auto outgrown = document.outgrown()) {
        file.refusal = kListBound.describe(*outgrown);
        return file;
    }
    const JsonValue root = document.root();
    JsonDecoder decoder(basePath, root.getFloatValue("content_scale", 1));

    for (JsonValue json : root["armature_data"].elements()) {
        file.armatures.pushBack(decoder.readArmature(json));
    }
    for (JsonValue json : root["animation_data"].elements()) {
        file.animations.pushBack(decoder.readAnimation(json));
    }
    for (JsonValue json : root["texture_data"].elements()) {
        file.textures.pushBack(readTexture(json));
    }
    for (JsonValue path : root["config_file_path"].elements()) {
        // The first entry that is no string ends the list, and the names before it are kept.
        if (!path.isString()) break;
        file.spriteSheets.push_back(path.asString());
    }
    return file;
}

}  // namespace studio
