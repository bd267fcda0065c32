#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/skeletons/Pose.h"
#include "engine/skeletons/RegionQuad.h"

/// What the files hold, with y up, times in seconds and every pose relative to its parent bone.
namespace dragonBones {

using engine::skeletons::Keys;
using engine::skeletons::Pose;

/// A bone's place in armature space from its parent's and its own. Only the parent's rotation, the angle of its x
/// axis, passes on to the child's axes; its scale and skew move the child's position alone.
Pose compose(const Pose& parentWorld, const Pose& local);
/// The inverse: the pose relative to the parent that puts the bone at `world`.
Pose relative(const Pose& parentWorld, const Pose& world);

/// Each channel becomes its value times the multiplier plus the offset, in units where 1 is full.
struct ColorTransform {
    engine::Color4F multiplier = engine::Color4F::WHITE;
    engine::Color4F offset{0, 0, 0, 0};

    /// This transform, then `outer`.
    ColorTransform then(const ColorTransform& outer) const;
    bool operator==(const ColorTransform&) const = default;
};

ColorTransform mix(const ColorTransform& from, const ColorTransform& to, float share);

struct BoneData {
    std::string name;
    int parent = -1;  ///< Always an earlier bone.
    Pose setup;
};

struct DisplayData {
    std::string name;
    bool isArmature = false;
    engine::AffineTransform placement;  ///< Relative to the slot's bone.
    engine::Vec2 pivot;                 ///< From the image's top left; the point that sits on the placement's origin.
};

struct SlotData {
    std::string name;
    std::string bone;
    float zOrder = 0;
    ColorTransform color;  ///< While no animation keys its bone.
    std::vector<DisplayData> displays;
};

struct SkinData {
    std::string name;
    std::vector<SlotData> slots;
};

struct BoneFrame {
    Pose pose;
    ColorTransform color;
    int displayIndex = 0;  ///< Negative hides the bone's slots.
    std::optional<float> zOrder;
};

struct FrameEvent {
    std::string label;
    std::string bone;  ///< Empty for the animation's own frames.
};

struct AnimationData {
    std::string name;
    float duration = 0;
    float fadeInTime = 0;
    float scale = 1;  ///< Of the duration.
    int playTimes = 1;
    std::map<std::string, Keys<BoneFrame>> timelines;
    Keys<FrameEvent> events;
};

struct ArmatureData {
    std::string name;
    std::vector<BoneData> bones;
    std::vector<SkinData> skins;
    std::vector<AnimationData> animations;
};

struct DragonBonesData {
    std::string name;
    std::vector<ArmatureData> armatures;

    /// Null when the file is missing or damaged.
    static std::shared_ptr<DragonBonesData> read(const std::string& file);
};

struct ITextureAtlas {
    std::string name;
    std::string imagePath;
    std::vector<engine::skeletons::Region> regions;

    /// Null when the file or its image is missing or damaged.
    static std::shared_ptr<ITextureAtlas> read(const std::string& file);
};

/// A record inside a file's data, which it keeps alive. Null for null.
template <class Part, class Whole>
std::shared_ptr<const Part> partOf(const std::shared_ptr<Whole>& whole, const Part* part) {
    return part ? std::shared_ptr<const Part>(whole, part) : nullptr;
}

}  // namespace dragonBones
