#include "engine/skeletons/spine/Skeleton.h"

#include <numeric>

#include "engine/foundation/ScriptEngine.h"

namespace spine {

using namespace engine;
using namespace engine::skeletons;

namespace {

const Attachment* findAttachment(const Skin* skin, int slot, const std::string& name) {
    if (!skin) return nullptr;
    const auto ofSlot = skin->attachments.find(slot);
    if (ofSlot == skin->attachments.end()) return nullptr;
    const auto found = ofSlot->second.find(name);
    return found == ofSlot->second.end() ? nullptr : &found->second;
}

Vec2 product(const Vec2& a, const Vec2& b) {
    return {a.x * b.x, a.y * b.y};
}

}  // namespace

Skeleton::Skeleton(SkeletonData data)
    : _data(std::move(data)),
      _defaultSkin(findNamed(_data.skins, "default")),
      _bones(_data.bones.size()),
      _slots(_data.slots.size()),
      _drawOrder(_slots.size()) {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

Skeleton::~Skeleton() {
    ScriptEngineManager::forgetObject(this);
}

void Skeleton::setBonesToSetupPose() {
    for (std::size_t i = 0; i < _bones.size(); ++i)
        _bones[i].local = _data.bones[i].setup;
    updateMatrices();
}

void Skeleton::setSlotsToSetupPose() {
    std::iota(_drawOrder.begin(), _drawOrder.end(), 0);
    for (int slot : _drawOrder) {
        _slots[slot].color = _data.slots[slot].color;
        attach(slot, _data.slots[slot].attachment);
    }
}

bool Skeleton::setSkin(const std::string& name) {
    const Skin* skin = findNamed(_data.skins, name);
    if (!skin && !name.empty()) return false;
    _skin = skin;
    for (int slot : _drawOrder)
        attach(slot, *_slots[slot].attachmentName);
    return true;
}

void Skeleton::setFlipX(bool flip) {
    _flipX = flip;
    updateMatrices();
}

void Skeleton::attach(int slot, const std::string& name) {
    const Attachment* own = findAttachment(_skin, slot, name);
    _slots[slot].attachmentName = &name;
    _slots[slot].attachment = own ? own : findAttachment(_defaultSkin, slot, name);
}

void Skeleton::rewind(const Animation& animation) {
    for (const BoneTimeline& timeline : animation.bones) {
        Pose& pose = _bones[timeline.bone].local;
        const Pose& setup = _data.bones[timeline.bone].setup;
        if (!timeline.translate.empty()) pose.position = setup.position;
        if (!timeline.rotate.empty()) pose.angleX = pose.angleY = setup.angleX;
        if (!timeline.scale.empty()) pose.scale = setup.scale;
    }
    for (const SlotTimeline& timeline : animation.slots) {
        if (!timeline.color.empty()) _slots[timeline.slot].color = _data.slots[timeline.slot].color;
    }
}

void Skeleton::apply(const Animation& animation, float time) {
    for (const BoneTimeline& timeline : animation.bones) {
        Pose& pose = _bones[timeline.bone].local;
        const Pose& setup = _data.bones[timeline.bone].setup;
        const auto change = [&](const Keys<Pose>& keys) { return sample(keys, time, Pose{}); };
        if (!timeline.translate.empty()) pose.position = setup.position + change(timeline.translate).position;
        if (!timeline.rotate.empty()) pose.angleX = pose.angleY = setup.angleX + change(timeline.rotate).angleX;
        if (!timeline.scale.empty()) pose.scale = product(setup.scale, change(timeline.scale).scale);
    }
    for (const SlotTimeline& timeline : animation.slots) {
        Slot& slot = _slots[timeline.slot];
        slot.color = sample(timeline.color, time, slot.color);
        const auto* key = keyAt(timeline.attachment, time);
        if (key && &key->value != slot.attachmentName) attach(timeline.slot, key->value);
    }
    if (const auto* key = keyAt(animation.drawOrder, time)) _drawOrder = key->value;
}

void Skeleton::applyMixed(const Animation& from, float fromTime, const Animation& to, float toTime, float share) {
    _otherBones = _bones;
    _otherSlots = _slots;
    apply(from, fromTime);
    _bones.swap(_otherBones);
    _slots.swap(_otherSlots);
    apply(to, toTime);
    for (std::size_t i = 0; i < _bones.size(); ++i)
        _bones[i].local = mix(_otherBones[i].local, _bones[i].local, share);
    for (std::size_t i = 0; i < _slots.size(); ++i)
        _slots[i].color = mix(_otherSlots[i].color, _slots[i].color, share);
}

void Skeleton::updateMatrices() {
    for (std::size_t i = 0; i < _bones.size(); ++i) {
        const BoneData& data = _data.bones[i];
        Pose& pose = _bones[i].inherited = _bones[i].local;
        if (data.parent >= 0) {
            const Bone& parent = _bones[data.parent];
            pose.position = PointApplyAffineTransform(pose.position, parent.matrix);
            if (data.inheritRotation) pose.angleY = pose.angleX += parent.inherited.angleX;
            if (data.inheritScale) pose.scale = product(pose.scale, parent.inherited.scale);
        }
        _bones[i].matrix = pose.matrix();
    }
    if (!_flipX) return;
    for (Bone& bone : _bones)
        bone.matrix = AffineTransformConcat(bone.matrix, {-1, 0, 0, 1, 0, 0});
}

}  // namespace spine
