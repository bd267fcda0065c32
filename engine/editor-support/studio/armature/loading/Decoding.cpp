#include "engine/editor-support/studio/armature/loading/Decoding.h"

#include <numbers>

#include "engine/foundation/NumberCast.h"

namespace studio {

using namespace engine;

namespace {

void numberKeys(MovementBoneData& track) {
    for (FrameData* key : track.frames) {
        key->frameIndex = numberCast<int>(track.duration);
        track.duration += static_cast<float>(key->duration);
    }
}

void unwrap(float& angle, float next) {
    constexpr double kPi = std::numbers::pi;
    const float step = next - angle;
    if (step < -kPi || step > kPi) angle = static_cast<float>(angle + (step < 0 ? -2 * kPi : 2 * kPi));
}

void unwrapAngles(const Vector<FrameData*>& keys) {
    for (std::size_t next = keys.size() - 1; next > 0; --next) {
        unwrap(keys[next - 1]->skewX, keys[next]->skewX);
        unwrap(keys[next - 1]->skewY, keys[next]->skewY);
    }
}

void addClosingKey(MovementBoneData& track) {
    const auto key = makeRef<FrameData>();
    key->copy(track.frames.back());
    key->frameIndex = numberCast<int>(track.duration);
    track.addFrameData(key);
}

}  // namespace

BoneParents boneParentsOf(const ArmatureData& armature) {
    BoneParents parents;
    for (const auto& [name, bone] : armature.bones) {
        if (!bone->parentName.empty()) parents.emplace(name, bone->parentName);
    }
    return parents;
}

RefPtr<DisplayData> makeDisplayData(int type) {
    if (type == DISPLAY_ARMATURE) return makeRef<ArmatureDisplayData>();
    if (type == DISPLAY_PARTICLE) return makeRef<ParticleDisplayData>();
    const auto sprite = makeRef<SpriteDisplayData>();
    sprite->displayType = static_cast<DisplayType>(type);
    return sprite;
}

void finishTrack(MovementBoneData& track, float dataVersion) {
    if (track.frames.empty()) return;
    if (dataVersion < kVersionFreeAngles) unwrapAngles(track.frames);
    if (dataVersion < kVersionRelativeKeys) {
        numberKeys(track);
        addClosingKey(track);
    }
}

}  // namespace studio
