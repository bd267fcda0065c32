#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "engine/math/Vec2.h"
#include "engine/skeletons/spine/SkeletonData.h"

namespace spine {

struct PathScratch;

/// A 2×2 matrix [a b; c d] whose columns are the images of the x and y axes, and a position.
struct WorldTransform {
    float a = 1, b = 0, c = 0, d = 1;
    float x = 0, y = 0;

    engine::Vec2 apply(float px, float py) const { return {a * px + b * py + x, c * px + d * py + y}; }
    /// Into this transform's space from the one it maps to.
    engine::Vec2 inverseApply(float wx, float wy) const;
    float determinant() const { return a * d - b * c; }
    /// Turns both axes counter-clockwise.
    void rotate(float degrees);
};

/// What animations change: the local values of bones, slots and constraints, and the drawing order.
struct SkeletonPose {
    struct Slot {
        engine::Color4F color;
        engine::Color4F dark;
        const Attachment* attachment = nullptr;
        std::string_view attachmentName;  ///< The name the slot asked for, which keys compare with.
        std::vector<float> deform;        ///< Offsets of the attachment's vertices; empty for none.
        int sequenceFrame = -1;           ///< -1: the sequence's setup frame.
    };
    struct Ik {
        float mix = 1, softness = 0;
        bool bendPositive = true, compress = false, stretch = false;
    };
    struct Path {
        float position = 0, spacing = 0, mixRotate = 1, mixX = 1, mixY = 1;
    };

    std::vector<BoneLocal> bones;
    std::vector<Slot> slots;
    std::vector<Ik> ik;
    std::vector<TransformMixes> transforms;
    std::vector<Path> paths;
    std::vector<int> drawOrder;

    /// Becomes `share` of the way from `from` to itself, turning the shorter way. What steps is left as it is.
    /// `turns` holds for each bone the turn of the last mix, NaN at first; a bone keeps turning the way it began.
    void mixFrom(const SkeletonPose& from, float share, std::span<float> turns);
};

/// The present pose of a skeleton. What no animation moves stays as it was last left.
class Skeleton {
public:
    struct Bone {
        BoneLocal applied;  ///< The local pose once constraints have moved it.
        WorldTransform world;
        bool active = true;
        // How files before 3.0 build the world transform.
        float worldRotation = 0, worldScaleX = 1, worldScaleY = 1;
        bool worldFlipX = false, worldFlipY = false;
    };

    explicit Skeleton(std::unique_ptr<SkeletonData> data);
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;
    ~Skeleton();

    const SkeletonData& data() const { return *_data; }
    const std::vector<Bone>& bones() const { return _bones; }
    const SkeletonPose& pose() const { return _pose; }
    SkeletonPose& pose() { return _pose; }
    const std::vector<int>& drawOrder() const { return _pose.drawOrder; }

    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    /// An empty name leaves only the default skin.
    bool setSkin(const std::string& name);
    bool getFlipX() const { return _flipX; }
    void setFlipX(bool flip);

    /// Gives what the animation keys back its setup values.
    void rewind(const Animation& animation);
    /// Poses what the animation keys as it is at `time`. Keys that lie ahead leave their properties alone.
    void apply(const Animation& animation, float time);
    /// From the local poses, through the constraints, to every bone's world transform.
    void updateWorldTransform();

    /// Where an attachment's vertices lie in the skeleton's space, x then y; `out` holds two for each vertex.
    void worldVertices(int slot, const Attachment& attachment, std::span<float> out) const;
    /// The bone's world transform computed again from `applied`.
    void updateBone(int bone);
    /// The bone's `applied` computed from its world transform, so that `updateBone` gives that transform again.
    void updateApplied(int bone);
    Bone& bone(int index) { return _bones[index]; }
    /// What the root bone sits in.
    WorldTransform skeletonTransform() const { return {_flipX ? -1.0f : 1.0f, 0, 0, 1, 0, 0}; }
    const WorldTransform& parentWorld(int bone) const;

private:
    struct Constraint {
        enum class Kind : std::uint8_t { Ik, Transform, Path } kind;
        int index;
    };

    /// Looks the name up in the skin, then in the default skin; an empty name shows nothing. The name is kept, so it
    /// must be one of the skeleton data's own.
    void setAttachment(int slot, std::string_view name);
    void applyTimeline(const Timeline& timeline, float time);
    void rewindTimeline(const Timeline& timeline);
    void updateLegacyBone(int bone);
    void updateActive();
    bool constraintActive(const Constraint& constraint) const;
    void runConstraint(const Constraint& constraint);
    /// Computes again the bones below those that a constraint has moved.
    void updateDescendants();

    const std::unique_ptr<const SkeletonData> _data;
    const Skin* _defaultSkin;
    const Skin* _skin = nullptr;
    std::vector<Bone> _bones;
    SkeletonPose _pose;
    std::vector<Constraint> _constraints;  ///< In the order they run.
    std::vector<std::uint8_t> _constraintActive;
    std::vector<std::uint8_t> _moved;  ///< Bones that the running constraint has moved.
    WorldTransform _root;
    std::unique_ptr<PathScratch> _pathScratch;
    bool _flipX = false;
};

}  // namespace spine
