#pragma once

#include "engine/skeletons/spine/SkeletonData.h"

namespace spine {

/// The present pose of a skeleton. What no animation moves stays as it was last left.
class Skeleton {
public:
    struct Bone {
        Pose local;
        Pose inherited;                  ///< With the angles and scales of its ancestors.
        engine::AffineTransform matrix;  ///< Into the node's space.
    };

    struct Slot {
        engine::Color4F color;
        const std::string* attachmentName = nullptr;
        const Attachment* attachment = nullptr;
    };

    explicit Skeleton(SkeletonData data);
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;
    ~Skeleton();

    const SkeletonData& data() const { return _data; }
    const std::vector<Bone>& bones() const { return _bones; }
    const std::vector<Slot>& slots() const { return _slots; }
    const std::vector<int>& drawOrder() const { return _drawOrder; }

    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    /// An empty name leaves only the default skin.
    bool setSkin(const std::string& name);
    bool getFlipX() const { return _flipX; }
    void setFlipX(bool flip);

    /// Returns what the animation moves or tints to the setup pose.
    void rewind(const Animation& animation);
    void apply(const Animation& animation, float time);
    /// A pose `share` of the way from one animation's to another's.
    void applyMixed(const Animation& from, float fromTime, const Animation& to, float toTime, float share);
    void updateMatrices();

private:
    void attach(int slot, const std::string& name);

    const SkeletonData _data;
    const Skin* _defaultSkin;
    const Skin* _skin = nullptr;
    std::vector<Bone> _bones, _otherBones;
    std::vector<Slot> _slots, _otherSlots;
    std::vector<int> _drawOrder;
    bool _flipX = false;
};

}  // namespace spine
