#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/skeletons/Pose.h"
#include "engine/skeletons/RegionQuad.h"

namespace spine {

using engine::skeletons::Keys;
using engine::skeletons::Pose;

struct BoneData {
    std::string name;
    int parent = -1;  ///< Always an earlier bone.
    float length = 0;
    Pose setup;
    bool inheritScale = true;
    bool inheritRotation = true;
};

struct SlotData {
    std::string name;
    int bone = 0;
    std::string attachment;
    engine::Color4F color;
    bool additive = false;
};

struct Attachment {
    engine::skeletons::Region region;
    engine::AffineTransform placement;  ///< Of the region on its bone.
};

struct Skin {
    std::string name;
    std::map<int, std::map<std::string, Attachment>> attachments;  ///< By slot, then by name.
};

struct Event {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

/// Changes to the setup pose. Each list uses only its own part of the poses.
struct BoneTimeline {
    int bone = 0;
    Keys<Pose> translate, rotate, scale;
};

struct SlotTimeline {
    int slot = 0;
    Keys<std::string> attachment;
    Keys<engine::Color4F> color;
};

struct Animation {
    std::string name;
    float duration = 0;
    std::vector<BoneTimeline> bones;
    std::vector<SlotTimeline> slots;
    Keys<std::vector<int>> drawOrder;
    Keys<Event> events;
};

/// A skeleton file. Every index in it is valid.
struct SkeletonData {
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<Skin> skins;
    std::vector<Animation> animations;

    /// Multiplies all lengths by `scale`. Nothing when either file is missing or damaged.
    static std::optional<SkeletonData> read(const std::string& skeletonFile, const std::string& atlasFile, float scale);
};

}  // namespace spine
