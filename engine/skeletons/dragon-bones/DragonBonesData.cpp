#include "engine/skeletons/dragon-bones/DragonBonesData.h"

#include "engine/foundation/FileUtils.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Xml.h"

namespace dragonBones {
namespace {

using namespace engine;
using namespace engine::skeletons;

/// The editor writes "NaN" for what it leaves open.
float number(XmlElement element, const char* name, float fallback = 0) {
    const float value = element.getFloat(name, fallback);
    return std::isfinite(value) ? value : fallback;
}

Pose readPose(XmlElement owner) {
    const XmlElement t = owner.child("transform");
    return {{number(t, "x"), -number(t, "y")},
            -number(t, "skY"),
            -number(t, "skX"),
            {number(t, "scX", 1), number(t, "scY", 1)}};
}

/// Multipliers in percent, offsets from -255 to 255.
ColorTransform readColor(XmlElement owner) {
    const XmlElement color = owner.child("colorTransform");
    const auto multiplier = [&](const char* name) { return std::clamp(number(color, name, 100) / 100, 0.0f, 1.0f); };
    const auto offset = [&](const char* name) { return std::clamp(number(color, name) / 255, -1.0f, 1.0f); };
    return {{multiplier("rM"), multiplier("gM"), multiplier("bM"), multiplier("aM")},
            {offset("rO"), offset("gO"), offset("bO"), offset("aO")}};
}

/// Down to -1 eases in, up to 1 out, and up to 2 both ways. An animation's easing overrides that of its frames.
Curve readCurve(XmlElement frame, XmlElement animation) {
    if (frame.getString("tweenEasing") == "NaN") return {Curve::Kind::Stepped};
    const float easing = number(animation, "tweenEasing", number(frame, "tweenEasing"));
    if (easing == 0 || easing < -1 || easing > 2) return {};
    constexpr float kThird = 1.0f / 3;
    const float first = easing > 1 ? 1 - easing : easing;
    const float second = easing > 1 ? easing - 1 : easing;
    return {Curve::Kind::Bezier, {kThird, kThird * (1 + first), 2 * kThird, kThird * (2 + second)}};
}

/// Where a bone is in armature space, by the timelines that have been read so far.
Pose boneWorld(const ArmatureData& armature, int bone, const AnimationData& animation = {}, float time = 0) {
    const BoneData& data = armature.bones[bone];
    Pose pose = data.setup;
    const auto timeline = animation.timelines.find(data.name);
    if (const auto* key = timeline == animation.timelines.end() ? nullptr : keyAt(timeline->second, time)) {
        pose = key->value.pose;
        if (key != &timeline->second.back())
            pose = mix(pose, key[1].value.pose, key->curve.at((time - key->time) / (key[1].time - key->time)));
    }
    return data.parent < 0 ? pose : compose(boneWorld(armature, data.parent, animation, time), pose);
}

/// The file may name a child before its parent. False when a parent is missing, or bones form a ring.
bool readBones(ArmatureData& armature, std::vector<XmlElement> waiting) {
    const auto place = [&](XmlElement bone) {
        const std::string parentName = bone.getString("parent");
        const int parent = parentName.empty() ? -1 : indexOf(armature.bones, parentName);
        if (parent < 0 && !parentName.empty()) return false;
        const Pose pose = readPose(bone);
        armature.bones.push_back(
            {bone.getString("name"), parent, parent < 0 ? pose : relative(boneWorld(armature, parent), pose)});
        return true;
    };
    while (std::erase_if(waiting, place) > 0) {
    }
    return waiting.empty();
}

bool readSkin(ArmatureData& armature, XmlElement element) {
    SkinData& skin = armature.skins.emplace_back();
    skin.name = element.getString("name");
    for (XmlElement slotElement : element.children("slot")) {
        SlotData slot{slotElement.getString("name"),
                      slotElement.getString("parent"),
                      number(slotElement, "zOrder", number(slotElement, "z")),
                      readColor(slotElement),
                      {}};
        if (indexOf(armature.bones, slot.bone) < 0) return false;
        for (XmlElement display : slotElement.children("display")) {
            const XmlElement transform = display.child("transform");
            slot.displays.push_back({display.getString("name"),
                                     display.getString("type") == "armature",
                                     readPose(display).matrix(),
                                     {number(transform, "pX"), number(transform, "pY")}});
        }
        skin.slots.push_back(std::move(slot));
    }
    return true;
}

/// Calls `visit` with each frame and its time, and collects their events.
template <class Visit>
void readFrames(AnimationData& animation, XmlElement owner, const std::string& bone, float frameRate, Visit visit) {
    double frames = 0;
    for (XmlElement frame : owner.children("frame")) {
        const auto time = static_cast<float>(std::min<double>(frames / frameRate, animation.duration));
        if (std::string label = frame.getString("event"); !label.empty())
            animation.events.push_back({time, {label, bone}, {}});
        visit(frame, time);
        frames += usableTime(number(frame, "duration", 1));
    }
}

AnimationData readAnimation(const ArmatureData& armature, XmlElement element, float frameRate) {
    AnimationData animation;
    animation.name = element.getString("name");
    animation.duration = static_cast<float>(usableTime(number(element, "duration") / frameRate));
    animation.fadeInTime = number(element, "fadeInTime");
    animation.scale = number(element, "scale", 1);
    animation.playTimes = std::max(element.getInt("loop", 1), 0);
    readFrames(animation, element, "", frameRate, [](XmlElement, float) {});

    std::map<std::string, XmlElement> timelines;
    for (XmlElement timeline : element.children("timeline"))
        timelines[timeline.getString("name")] = timeline;
    for (const BoneData& bone : armature.bones) {
        Keys<BoneFrame> keys;
        readFrames(animation, timelines[bone.name], bone.name, frameRate, [&](XmlElement frame, float time) {
            BoneFrame value{bone.setup, readColor(frame), frame.getInt("hide") ? -1 : frame.getInt("displayIndex"), {}};
            if (frame.child("transform")) {
                value.pose = readPose(frame);
                if (bone.parent >= 0)
                    value.pose = relative(boneWorld(armature, bone.parent, animation, time), value.pose);
            }
            if (frame.has("z")) value.zOrder = number(frame, "z");
            keys.push_back({time, value, readCurve(frame, element)});
        });
        if (!keys.empty()) animation.timelines[bone.name] = std::move(keys);
    }
    std::ranges::stable_sort(animation.events, {}, &Key<FrameEvent>::time);
    return animation;
}

bool readArmature(ArmatureData& armature, XmlElement element, float frameRate) {
    armature.name = element.getString("name");
    if (!readBones(armature, element.children("bone"))) return false;
    for (XmlElement skin : element.children("skin")) {
        if (!readSkin(armature, skin)) return false;
    }
    for (XmlElement animation : element.children("animation")) {
        armature.animations.push_back(readAnimation(armature, animation, frameRate));
    }
    return true;
}

std::nullptr_t refuse(const std::string& file) {
    log("Armature: cannot read %s", file.c_str());
    return nullptr;
}

}  // namespace

ColorTransform ColorTransform::then(const ColorTransform& outer) const {
    const auto times = [](const Color4F& a, const Color4F& b) {
        return Color4F(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
    };
    const Color4F scaled = times(offset, outer.multiplier);
    return {
        times(multiplier, outer.multiplier),
        {scaled.r + outer.offset.r, scaled.g + outer.offset.g, scaled.b + outer.offset.b, scaled.a + outer.offset.a}};
}

ColorTransform mix(const ColorTransform& from, const ColorTransform& to, float share) {
    return {engine::skeletons::mix(from.multiplier, to.multiplier, share),
            engine::skeletons::mix(from.offset, to.offset, share)};
}

Pose compose(const Pose& parentWorld, const Pose& local) {
    return {PointApplyAffineTransform(local.position, parentWorld.matrix()), parentWorld.angleX + local.angleX,
            parentWorld.angleX + local.angleY, local.scale};
}

Pose relative(const Pose& parentWorld, const Pose& world) {
    const AffineTransform parent = parentWorld.matrix();
    const bool invertible = parent.a * parent.d != parent.b * parent.c;
    return {invertible ? PointApplyAffineTransform(world.position, AffineTransformInvert(parent)) : Vec2(),
            world.angleX - parentWorld.angleX, world.angleY - parentWorld.angleX, world.scale};
}

std::shared_ptr<DragonBonesData> DragonBonesData::read(const std::string& file) {
    const XmlDocument document(FileUtils::getInstance()->getStringFromFile(file));
    const XmlElement root = document.root();
    const float frameRate = number(root, "frameRate", 24);
    if (root.name() != "dragonBones" || frameRate <= 0) return refuse(file);
    auto data = std::make_shared<DragonBonesData>();
    data->name = root.getString("name");
    for (XmlElement armature : root.children("armature")) {
        if (!readArmature(data->armatures.emplace_back(), armature, frameRate)) return refuse(file);
    }
    return data;
}

std::shared_ptr<ITextureAtlas> ITextureAtlas::read(const std::string& file) {
    const XmlDocument document(FileUtils::getInstance()->getStringFromFile(file));
    const XmlElement root = document.root();
    const std::string image = root.getString("imagePath");
    Texture2D* texture = root.name() == "TextureAtlas" ? loadAtlasImage(image, file) : nullptr;
    if (!texture) return refuse(file);
    auto atlas = std::make_shared<ITextureAtlas>();
    atlas->name = root.getString("name");
    atlas->imagePath = atlasImagePath(image, file);
    for (XmlElement part : root.children("SubTexture")) {
        const Vec2 size(number(part, "width"), number(part, "height"));
        const Vec2 full(number(part, "frameWidth", size.x), number(part, "frameHeight", size.y));
        const Vec2 offset(-number(part, "frameX"), full.y - size.y + number(part, "frameY"));
        atlas->regions.push_back(
            {part.getString("name"), texture, {number(part, "x"), number(part, "y")}, size, full, offset});
    }
    return atlas;
}

}  // namespace dragonBones
