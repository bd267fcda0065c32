#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/skeletons/Pose.h"
#include "engine/skeletons/RegionQuad.h"

namespace dragonBones::records {
struct Atlas;
}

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

/// How a slot's images combine with what is behind them.
enum class BlendMode { Normal, Add, Multiply, Screen };

struct BoneData {
    std::string name;
    int parent = -1;  ///< Always an earlier bone.
    Pose setup;
};

struct DisplayData {
    std::string name;
    bool isArmature = false;
    engine::AffineTransform placement;  ///< Relative to the slot's bone.
    /// From the image's top left; the point that sits on the placement's origin. Where the file gives none, the
    /// atlas may; else it is the top left.
    std::optional<engine::Vec2> pivot;
};

struct SlotData {
    std::string name;
    std::string bone;
    float zOrder = 0;
    ColorTransform color;  ///< While no animation keys its bone.
    std::vector<DisplayData> displays;
    int displayIndex = 0;  ///< Shown while no animation keys its bone; negative shows none.
    BlendMode blendMode = BlendMode::Normal;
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
    int extraTurns = 0;  ///< Whole counter-clockwise turns on the way to the next key, besides the shorter way.
};

/// The keys of one bone in one animation.
struct Timeline {
    Keys<BoneFrame> keys;
    float scale = 1;   ///< Of the bone's cycle, against the animation's.
    float offset = 0;  ///< How far ahead the bone runs, as a share of the animation.

    /// The pose at `time` of an animation `duration` long; the last key moves on to the first only where
    /// `tweenLastKey` is set, and no key moves on without `tween`. Answers the key in force, null before the first.
    const BoneFrame* sample(float time, float duration, bool tween, bool tweenLastKey, BoneFrame& frame) const;
};

/// Something that a key makes happen when the playhead reaches it.
struct FrameEvent {
    enum class Kind { Event, Sound, Action };

    std::string label;  ///< The event's name, the sound's, or the animation that the action plays.
    std::string bone;   ///< Empty for the animation's own frames.
    Kind kind = Kind::Event;
};

struct AnimationData {
    std::string name;
    float duration = 0;
    float fadeInTime = 0;
    float scale = 1;  ///< Of the duration.
    int playTimes = 1;
    std::map<std::string, Timeline> timelines;
    Keys<FrameEvent> events;
};

struct ArmatureData {
    std::string name;
    std::vector<BoneData> bones;
    std::vector<SkinData> skins;
    std::vector<AnimationData> animations;
};

struct ITextureAtlas;

struct DragonBonesData {
    std::string name;
    std::vector<ArmatureData> armatures;
    std::vector<std::shared_ptr<ITextureAtlas>> atlases;  ///< That the file carries itself.

    /// Reads XML or JSON of data formats 2.3 to 3.x, and the older form whose root is a skeleton. Null, with a line
    /// in the log, when the file is missing, damaged or of a form that is not read.
    static std::shared_ptr<DragonBonesData> read(const std::string& file);
};

struct ITextureAtlas {
    std::string name;
    std::string imagePath;
    std::vector<engine::skeletons::Region> regions;

    /// The first region of the name, or null.
    const engine::skeletons::Region* region(const std::string& name) const;
    /// The pivot that the atlas gives the image of the name, as the oldest atlases do.
    std::optional<engine::Vec2> pivot(const std::string& name) const;

    /// Reads XML or JSON. Null, with a line in the log, when the file or its image is missing or damaged.
    static std::shared_ptr<ITextureAtlas> read(const std::string& file);
    /// Null, with a line in the log, when the image that the atlas names beside the file cannot be read; an atlas
    /// that names none has its image beside it under its own name. What it leaves out it tells `report`.
    static std::shared_ptr<ITextureAtlas> make(const records::Atlas& records, const std::string& file,
                                               const std::function<void(const std::string&)>& report);

private:
    struct Entry {
        std::size_t region = 0;
        std::optional<engine::Vec2> pivot;
    };
    std::unordered_map<std::string, Entry> _byName;
};

/// A record inside a file's data, which it keeps alive. Null for null.
template <class Part, class Whole>
std::shared_ptr<const Part> partOf(const std::shared_ptr<Whole>& whole, const Part* part) {
    return part ? std::shared_ptr<const Part>(whole, part) : nullptr;
}

}  // namespace dragonBones
