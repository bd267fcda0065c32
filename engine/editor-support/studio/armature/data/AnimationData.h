#pragma once

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "engine/editor-support/studio/armature/data/BaseData.h"
#include "engine/foundation/Map.h"
#include "engine/foundation/Vector.h"
#include "engine/math/BlendFunc.h"

namespace studio {

/// One key of one bone.
class FrameData : public BaseData {
public:
    static FrameData* create() { return engine::makeAutoreleased<FrameData>(); }

    /// Leaves out the frame number and the names.
    void copy(const BaseData* source) override;
    /// Those of `easingParams` that a copy takes.
    std::span<const float> copiedEasingParams() const {
        return {easingParams.data(),
                static_cast<std::size_t>(std::clamp(easingParamCount, 0, static_cast<int>(easingParams.size())))};
    }

    int frameIndex = 0;
    int duration = 1;
    int tweenEasing = 0;     ///< A code of `easeByType`, for the way to the next key.
    bool tweenFrame = true;  ///< False holds this key until the next.
    int displayIndex = 0;
    engine::BlendFunc blendFunc = engine::BlendFunc::ALPHA_PREMULTIPLIED;
    /// How many of `easingParams` a copy takes. Files leave it 0, so their custom curves play linear.
    int easingParamCount = 0;
    std::vector<float> easingParams;

    std::string eventName;
    std::string movementName;  ///< What a nested armature starts to play at this key.
    std::string soundName;
    std::string soundEffectName;
};

/// The track of one bone in one movement.
class MovementBoneData : public engine::Ref {
public:
    static MovementBoneData* create() { return engine::makeInitialized<MovementBoneData>(); }
    bool init() { return true; }

    void addFrameData(FrameData* frame) { frames.pushBack(frame); }
    /// Null outside the list.
    FrameData* getFrameData(int index) const { return frames.at(index); }

    float delay = 0;     ///< How far a looping track lags, as a fraction of the movement.
    float scale = 1;     ///< Stretches the track in time.
    float duration = 0;  ///< In frames. Playing the movement sets it to the movement's.
    std::string name;
    engine::Vector<FrameData*> frames;
};

/// One clip. Durations are in frames.
class MovementData : public engine::Ref {
public:
    static MovementData* create() { return engine::makeAutoreleased<MovementData>(); }

    void addMovementBoneData(MovementBoneData* track);
    MovementBoneData* getMovementBoneData(const std::string& boneName) const { return movementBones.at(boneName); }

    std::string name;
    int duration = 0;
    float scale = 1;        ///< Of the speed.
    int durationTo = 0;     ///< Of the blend from the previous movement.
    int durationTween = 0;  ///< What the movement is stretched to; 0 leaves it as it is.
    bool loop = true;
    int tweenEasing = 0;
    engine::Map<std::string, MovementBoneData*> movementBones;
};

/// All movements of the armature of the same name.
class AnimationData : public engine::Ref {
public:
    static AnimationData* create() { return engine::makeAutoreleased<AnimationData>(); }

    /// Replaces a movement of the same name, yet lists the name again.
    void addMovement(MovementData* movement);
    MovementData* getMovement(const std::string& movementName) const { return movements.at(movementName); }
    /// By its place in `movementNames`; null outside the list.
    const std::string* getMovementName(int index) const;
    int getMovementCount() const { return static_cast<int>(movements.size()); }

    std::string name;
    engine::Map<std::string, MovementData*> movements;
    std::vector<std::string> movementNames;
};

}  // namespace studio
