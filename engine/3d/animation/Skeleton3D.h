#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/foundation/Vector.h"
#include "engine/foundation/WeakRef.h"
#include "engine/math/Mat4.h"

namespace engine {

struct NodeData;

/// One joint of a skeleton. Animations push samples into it, and it blends them when its matrix is next wanted.
class Bone3D : public Ref {
public:
    /// What an animation has for a bone at one moment. A part that it never gives is the identity, not the rest pose.
    struct Sample {
        std::optional<Vec3> translation;
        std::optional<Quaternion> rotation;
        std::optional<Vec3> scale;
    };

    static Bone3D* create(const std::string& name) { return makeAutoreleased<Bone3D>(name); }

    explicit Bone3D(std::string name, const Mat4& restPose = Mat4()) : _name(std::move(name)), _restPose(restPose) {}

    const std::string& getName() const { return _name; }
    Bone3D* parentBone() const { return _parent; }
    void attachChildBone(Bone3D* child);

    /// These three reach the whole subtree.
    void resetToRestPose();
    void markWorldDirty(bool dirty);
    void refreshWorldMatrices();

    /// In the space of the model.
    const Mat4& worldMatrix();

    /// Each producer, told apart by its tag, has one sample in a blend; a later one overwrites the parts that it has.
    void pushAnimationSample(const Sample& sample, const void* tag, float weight);
    /// Uses up the samples. Without any, the bone keeps its pose.
    void blendLocalMatrix();

private:
    struct BlendState {
        Vec3 translation;
        Quaternion rotation;
        Vec3 scale{1, 1, 1};
        float weight = 1;
        const void* tag = nullptr;
    };

    BlendState weightedAverage() const;

    std::string _name;
    Mat4 _restPose;
    Mat4 _local;
    Mat4 _world;
    bool _worldDirty = true;
    WeakRef<Bone3D> _parent;
    Vector<Bone3D*> _children;
    std::vector<BlendState> _blendStates;
};

/// The bones of one 3D sprite, each listed after its descendants. Lookups answer null, or -1, for what is not there.
class Skeleton3D : public Ref {
public:
    static Skeleton3D* create(const std::vector<NodeData>& roots);

    std::size_t getBoneCount() const { return _bones.size(); }
    Bone3D* getBoneByIndex(unsigned index) const { return _bones.at(index); }
    Bone3D* getBoneByName(const std::string& name) const;
    int getBoneIndex(Bone3D* bone) const { return static_cast<int>(_bones.getIndex(bone)); }
    std::size_t getRootCount() const { return _roots.size(); }
    Bone3D* getRootBone(int index) const { return _roots.at(index); }

    /// Blends the samples of every bone and works out all world matrices.
    void updateBoneMatrix();

private:
    Bone3D* addSubtree(const NodeData& node);

    Vector<Bone3D*> _bones;
    Vector<Bone3D*> _roots;
};

}  // namespace engine
