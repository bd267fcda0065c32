/*
 * Copies key frames, files bone tracks and movements under their names, and also lists movement
 * names in the order added so that they can be found by index.
 */
#include "engine/editor-support/studio/armature/data/AnimationData.h"

#include <algorithm>
#include <iterator>

namespace studio {

void FrameData::copy(const BaseData* source) {
    BaseData::copy(source);
    const auto* frame = dynamic_cast<const FrameData*>(source);
    // A source that is no FrameData gives only its base part. Copying onto itself stops here,
    // since a vector must not be assigned from its own elements.
    if (!frame || frame == this) return;
    duration = frame->duration;
    displayIndex = frame->displayIndex;
    tweenEasing = frame->tweenEasing;
    blendFunc = frame->blendFunc;
    tweenFrame = frame->tweenFrame;
    const std::span<const float> params = frame->copiedEasingParams();
    easingParamCount = static_cast<int>(params.size());
    easingParams.assign(params.begin(), params.end());
}

void MovementData::addMovementBoneData(MovementBoneData* track) {
    if (track) movementBones.insert(track->name, track);
}

void AnimationData::addMovement(MovementData* movement) {
    if (!movement) return;
    movements.insert(movement->name, movement);
    movementNames.push_back(movement->name);
}

const std::string* AnimationData::getMovementName(int index) const {
    // The pointer leads into the list, so don't keep it across addMovement. With three names, -1
    // and 3 give null.
    return index >= 0 && index < std::ssize(movementNames) ? &movementNames[index] : nullptr;
}

}  // namespace studio
