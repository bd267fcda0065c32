// In this form angles are degrees, y grows downward, and keys are in armature space.

#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/editor-support/studio/armature/data/TransformHelper.h"
#include "engine/editor-support/studio/armature/loading/Decoding.h"
#include "engine/foundation/NumberCast.h"
#include "engine/foundation/Xml.h"
#include "engine/math/Scalar.h"

namespace studio {

using namespace engine;

namespace {

constexpr float kVersionPrefixedNames = 2;

float numberOr(XmlElement element, const char* name, float fallback) {
    const float value = element.getFloat(name, fallback);
    // Infinities and NaN give way to the fallback, so they cannot spread through the divisions and
    // transforms that follow.
    return std::isfinite(value) ? value : fallback;
}

// Words are matched in three spellings only; other text is read as a number, so "1" is true and
// "0" false. A missing attribute ends up at the fallback, which passes through getInt() as 1 or 0.
bool flagOr(XmlElement element, const char* name, bool fallback) {
    const std::string text = element.getString(name);
    if (text == "true" || text == "True" || text == "TRUE") return true;
    if (text == "false" || text == "False" || text == "FALSE") return false;
    return element.getInt(name, fallback) != 0;
}

int easingOf(XmlElement element) {
    constexpr int kExportedInOut = 2;
    constexpr int kSineInOut = 3;
    const int code = element.getInt("twE");
    return code == kExportedInOut ? kSineInOut : code;
}

BlendFunc blendFuncOf(int blendType) {
    constexpr std::uint32_t kOneMinusSrcColor = 0x0301;
    constexpr std::uint32_t kDstColor = 0x0306;
    switch (blendType) {
        case 3: return {kDstColor, BlendFunc::kOneMinusSrcAlpha};  // Multiply
        case 5: return {BlendFunc::kOne, kOneMinusSrcColor};       // Screen
        case 8: return BlendFunc::ADDITIVE;
        default: return BlendFunc::ALPHA_PREMULTIPLIED;
    }
}

void readColor(XmlElement element, Pose& pose) {
    // A multiplier of 100 gives 254, and blue has defaults of its own; shipped files are tuned to both.
    const auto channel = [](int percent, int offset) { return numberCast<int>(percent * 2.55 + offset); };
    // With a multiplier of 50 and an offset of 10, the sum of 137.5 is stored as 137. It is not
    // clamped to the range of a colour channel here.
    pose.a = channel(element.getInt("aM", 100), element.getInt("a"));
    pose.r = channel(element.getInt("rM", 100), element.getInt("r"));
    pose.g = channel(element.getInt("gM", 100), element.getInt("g"));
    pose.b = channel(element.getInt("bM"), element.getInt("b", 100));
    pose.colorUsed = true;
}

// Apart from the z-order, a bone gets no pose in this form: placement and scale come with the
// keys. A display is either an armature or a sprite.
RefPtr<BoneData> readBone(XmlElement element) {
    const auto bone = makeRef<BoneData>();
    bone->name = element.getString("name");
    bone->parentName = element.getString("parent");
    bone->zOrder = element.getInt("z");
    for (XmlElement child : element.children("d")) {
        const auto display = makeDisplayData(child.getInt("isArmature") ? DISPLAY_ARMATURE : DISPLAY_SPRITE);
        display->displayName = child.getString("name");
        bone->addDisplayData(display);
    }
    return bone;
}

RefPtr<ArmatureData> readArmature(XmlElement element) {
    const auto armature = makeRef<ArmatureData>();
    armature->name = element.getString("name");
    for (XmlElement child : element.children("b")) {
        armature->addBoneData(readBone(child));
    }
    return armature;
}

RefPtr<ContourData> readContour(XmlElement element) {
    const auto contour = makeRef<ContourData>();
    for (XmlElement vertex : element.children("con_vt")) {
        // Negated to turn the downward y axis upward: a vertex at (4, 12) is stored as (4, -12).
        contour->addVertex({numberOr(vertex, "x", 0), -numberOr(vertex, "y", 0)});
    }
    return contour;
}

/// Follows the keys of a parent's track forward in time.
class ParentKeys {
public:
    explicit ParentKeys(XmlElement track) : _next(track.child("f")) {}

    /// The key whose span holds `time`, or else the last. Missing when the track has none.
    XmlElement at(std::int64_t time) {
        // Moves forward only, so the times asked for must not decrease. For parent keys of 10 and
        // 5 frames, a time of 12 passes the first, which spans 0 to 9, and stops at the second,
        // which starts at 10 and ends before 15.
        while (_next && (!_current || time < _start || time >= _start + _length)) {
            _current = std::exchange(_next, _next.nextSibling("f"));
            // Advances by the length of the key just left, so it has to come before the next line
            // replaces that length. A key without a duration takes over the one before.
            _start += _length;
            _length = _current.getInt("dr", _length);
        }
        return _current;
    }

private:
    XmlElement _next;
    XmlElement _current;
    std::int64_t _start = 0;
    int _length = 0;
};

class XmlDecoder {
public:
    explicit XmlDecoder(float version) : _version(version) {}

    RefPtr<AnimationData> readAnimation(XmlElement element, Hierarchies& known) const {
        const auto animation = makeRef<AnimationData>();
        animation->name = element.getString("name");
        for (XmlElement child : element.children("mov")) {
            // Armature and animation are paired by name. For an unknown name this adds an empty
            // hierarchy, so its bones count as parentless and their keys stay in armature space.
            animation->addMovement(readMovement(child, known[animation->name]));
        }
        return animation;
    }

    RefPtr<TextureData> readTexture(XmlElement element) const {
        const auto texture = makeRef<TextureData>();
        texture->name = element.getString("name");
        const float width = numberOr(element, "width", 0);
        const float height = numberOr(element, "height", 0);
        // The pivot is stored as a share of the size. For a height of 100 and a pY of 30 it is
        // 0.7, since y is flipped; a missing pivot gives 0.5. A size of 0 skips the division and
        // leaves the pivot as created.
        if (width != 0) texture->pivotX = coordinate(element, "pX", width / 2) / width;
        if (height != 0) texture->pivotY = (height - coordinate(element, "pY", height / 2)) / height;
        for (XmlElement child : element.children("con")) {
            texture->addContourData(readContour(child));
        }
        return texture;
    }

private:
    /// Newer exporters put a prefix of their own and an underscore before these names.
    float coordinate(XmlElement element, const char* name, float fallback = 0) const {
        if (_version < kVersionPrefixedNames) return numberOr(element, name, fallback);
        const std::string ending = std::string("_") + name;
        for (const auto& [key, value] : element.attributes()) {
            // The underscore is part of the match, so "a_pX" answers to "pX" but not to "X". The
            // first match is taken, and a plain "pX" is passed over.
            if (key.ends_with(ending)) return numberOr(element, key.data(), fallback);
        }
        return fallback;
    }

    // Flips y together with skewY and turns degrees into radians: a y of 20 and a kY of 90 become
    // -20 and about -1.57. Scale is left out, so a parent pose read for the transform keeps its
    // default scale.
    void readPlacement(XmlElement key, Pose& pose) const {
        pose.x = coordinate(key, "x");
        pose.y = -coordinate(key, "y");
        pose.skewX = degreesToRadians(numberOr(key, "kX", 0));
        pose.skewY = -degreesToRadians(numberOr(key, "kY", 0));
    }

    RefPtr<MovementData> readMovement(XmlElement element, const BoneParents& parents) const {
        const auto movement = makeRef<MovementData>();
        movement->name = element.getString("name");
        movement->duration = element.getInt("dr");
        movement->durationTo = element.getInt("to");
        movement->durationTween = element.getInt("drTW");
        movement->loop = element.getInt("lp", 1) != 0;
        movement->tweenEasing = easingOf(element);

        std::unordered_map<std::string, XmlElement> tracks;  // The first of each name.
        // All tracks are collected before any is read, since a child may stand ahead of its parent
        // in the file. The map has no fixed order, so neither has the order in which tracks are
        // added to the movement.
        for (XmlElement track : element.children("b")) {
            tracks.emplace(track.getString("name"), track);
        }
        for (const auto& [name, track] : tracks) {
            const auto parent = parents.find(name);
            // Comes out empty when the bone has no parent or the parent has no track in this
            // movement; the keys then stay in armature space.
            const auto parentTrack = parent == parents.end() ? tracks.end() : tracks.find(parent->second);
            movement->addMovementBoneData(
                readTrack(track, parentTrack == tracks.end() ? XmlElement() : parentTrack->second));
        }
        return movement;
    }

    RefPtr<MovementBoneData> readTrack(XmlElement element, XmlElement parentTrack) const {
        const auto track = makeRef<MovementBoneData>();
        track->name = element.getString("name");
        track->scale = numberOr(element, "sc", 1);
        track->delay = numberOr(element, "dl", 0);
        if (track->delay > 0) track->delay -= 1;

        ParentKeys parentKeys(parentTrack);
        std::int64_t time = 0;
        for (XmlElement key : element.children("f")) {
            // The time is the start of the key being read, so the parent is sampled there: keys of
            // 4 and 6 frames ask for 0 and 4.
            track->addFrameData(readFrame(key, parentKeys.at(time)));
            time += track->frames.back()->duration;
        }
        // The file's own version decides only attribute names; keys are finished by the rules of
        // the default one. This runs after the parent transform, so that angles are unwrapped in
        // the form in which they are tweened.
        finishTrack(*track, ArmatureData::kDefaultVersion);
        return track;
    }

    RefPtr<FrameData> readFrame(XmlElement element, XmlElement parentKey) const {
        const auto frame = makeRef<FrameData>();
        frame->movementName = element.getString("mov");
        frame->eventName = element.getString("evt");
        frame->soundName = element.getString("sd");
        frame->soundEffectName = element.getString("sdE");
        frame->tweenFrame = flagOr(element, "tweenFrame", true);
        readPlacement(element, *frame);
        frame->scaleX = numberOr(element, "cX", 1);
        frame->scaleY = numberOr(element, "cY", 1);
        frame->duration = element.getInt("dr", 1);
        frame->displayIndex = element.getInt("dI");
        frame->zOrder = element.getInt("z");
        frame->tweenRotate = numberOr(element, "twR", 0);
        frame->blendFunc = blendFuncOf(element.getInt("bd"));
        frame->tweenEasing = easingOf(element);
        if (const XmlElement color = element.child("colorTransform")) readColor(color, *frame);

        if (parentKey) {
            Pose parent;
            readPlacement(parentKey, parent);
            TransformHelper::transformFromParent(*frame, parent);
        }
        return frame;
    }

    float _version;
};

}  // namespace

ArmatureFile decodeXml(std::string_view content, Hierarchies known) {
    const XmlDocument document(content, kListBound);
    ArmatureFile file;
    if (const auto outgrown = document.outgrown()) {
        file.refusal = kListBound.describe(*outgrown);
        return file;
    }
    const XmlElement root = document.root();
    const XmlDecoder decoder(numberOr(root, "version", 0));

    for (XmlElement element : root.child("armatures").children("armature")) {
        const auto armature = readArmature(element);
        // Must be filled before the animations below, which look up each bone's parent here. An
        // armature of this file replaces a known one of the same name.
        known[armature->name] = boneParentsOf(*armature);
        file.armatures.pushBack(armature);
    }
    for (XmlElement element : root.child("animations").children("animation")) {
        file.animations.pushBack(decoder.readAnimation(element, known));
    }
    for (XmlElement element : root.child("TextureAtlas").children("SubTexture")) {
        file.textures.pushBack(decoder.readTexture(element));
    }
    return file;
}

}  // namespace studio
