/*
 * Builds a tree of bones from node records and turns animation samples into local and world
 * matrices. Samples gather in a bone until its world matrix is wanted while it is dirty; then they
 * are blended into the local matrix, used up, and combined with the parent's world matrix. A
 * sample pushed after that waits until the bone is marked dirty again.
 */
#include "engine/3d/animation/Skeleton3D.h"

#include "engine/3d/formats/ModelRecords.h"
#include "engine/foundation/RefPtr.h"

namespace engine {

void Bone3D::attachChildBone(Bone3D* child) {
    if (!child || _children.contains(child)) return;
    _children.pushBack(child);
    child->_parent = this;
}

void Bone3D::resetToRestPose() {
    // Only the local matrix changes here. The world matrix follows once the bone is dirty, and
    // samples still waiting will replace the rest pose then.
    _local = _restPose;
    for (Bone3D* child : _children) {
        child->resetToRestPose();
    }
}

void Bone3D::markWorldDirty(bool dirty) {
    _worldDirty = dirty;
    for (Bone3D* child : _children) {
        child->markWorldDirty(dirty);
    }
}

void Bone3D::refreshWorldMatrices() {
    worldMatrix();
    for (Bone3D* child : _children) {
        child->refreshWorldMatrices();
    }
}

const Mat4& Bone3D::worldMatrix() {
    if (std::exchange(_worldDirty, false)) {
        blendLocalMatrix();
        // Asking the parent brings dirty ancestors up to date first, so bones may be queried in
        // any order.
        _world = _parent ? _parent->worldMatrix() * _local : _local;
    }
    return _world;
}

void Bone3D::pushAnimationSample(const Sample& sample, const void* tag, float weight) {
    const auto found = std::ranges::find(_blendStates, tag, &BlendState::tag);
    BlendState& state = found == _blendStates.end() ? _blendStates.emplace_back() : *found;
    // A part missing from the sample falls back to what the same tag pushed earlier in this blend,
    // or to the defaults of a new state.
    state = {sample.translation.value_or(state.translation), sample.rotation.value_or(state.rotation),
             sample.scale.value_or(state.scale), weight, tag};
}

void Bone3D::blendLocalMatrix() {
    if (_blendStates.empty()) return;
    const BlendState pose = weightedAverage();
    Mat4::createTranslation(pose.translation, &_local);
    _local.rotate(pose.rotation);
    _local.scale(pose.scale);
    _blendStates.clear();
}

Bone3D::BlendState Bone3D::weightedAverage() const {
    float total = 0;
    for (const BlendState& state : _blendStates) {
        total += state.weight;
    }
    BlendState sum{Vec3::ZERO, Quaternion(0, 0, 0, 0), Vec3::ZERO};
    if (total == 0) return sum;
    // A lone sample counts in full whatever its weight: 0.3 with nothing beside it still gives the
    // whole pose.
    if (_blendStates.size() == 1) return _blendStates[0];

    const Quaternion& first = _blendStates[0].rotation;
    for (const BlendState& state : _blendStates) {
        // Weights need not add up to 1: 1 and 0.5 become shares of 2/3 and 1/3.
        float share = state.weight / total;
        sum.translation += state.translation * share;
        sum.scale += state.scale * share;
        // q and -q are one rotation, and must not cancel.
        const Quaternion& q = state.rotation;
        // The sign flips only after translation and scale have been summed, because it concerns
        // the rotation alone.
        if (first.x * q.x + first.y * q.y + first.z * q.z + first.w * q.w < 0) share = -share;
        Quaternion& r = sum.rotation;
        r = {r.x + q.x * share, r.y + q.y * share, r.z + q.z * share, r.w + q.w * share};
    }
    // A weighted sum of differing unit quaternions is shorter than 1 and would distort the matrix.
    sum.rotation.normalize();
    return sum;
}

Skeleton3D* Skeleton3D::create(const std::vector<NodeData>& roots) {
    auto* skeleton = makeAutoreleased<Skeleton3D>();
    for (const NodeData& node : roots) {
        Bone3D* root = skeleton->addSubtree(node);
        root->resetToRestPose();
        skeleton->_roots.pushBack(root);
    }
    return skeleton;
}

Bone3D* Skeleton3D::addSubtree(const NodeData& node) {
    const RefPtr<Bone3D> bone = makeRef<Bone3D>(node.id, node.transform);
    for (const NodeData& child : node.children) {
        bone->attachChildBone(addSubtree(child));
    }
    // The list must hold the bone before the local RefPtr goes, as the caller gets a bare pointer.
    // A root A with children B and C is listed as B, C, A.
    _bones.pushBack(bone);
    return bone;
}

Bone3D* Skeleton3D::getBoneByName(const std::string& name) const {
    const auto found = std::ranges::find(_bones, name, &Bone3D::getName);
    return found == _bones.end() ? nullptr : *found;
}

void Skeleton3D::updateBoneMatrix() {
    for (Bone3D* root : _roots) {
        // The whole tree is marked before any matrix is refreshed, since a bone with a clear flag
        // would answer with its old matrix.
        root->markWorldDirty(true);
        root->refreshWorldMatrices();
    }
}

}  // namespace engine
