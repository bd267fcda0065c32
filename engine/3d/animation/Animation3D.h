#pragma once

#include <unordered_map>

#include "engine/3d/animation/AnimationCurve.h"
#include "engine/foundation/Ref.h"

namespace engine {

/// One skeletal clip, shared by every action that plays it.
class Animation3D : public Ref {
public:
    /// Sampled at fractions of the clip's duration.
    struct BoneCurves {
        AnimationCurve<Vec3> translation;
        AnimationCurve<Quaternion> rotation;
        AnimationCurve<Vec3> scale;
    };

    /// Each clip is read once and kept until the engine shuts down. The empty name takes the file's first clip.
    static Animation3D* create(const std::string& fileName, const std::string& animationName = "");

    explicit Animation3D(const Animation3DData& data);

    float getDuration() const { return _duration; }
    /// Null for a bone that the clip does not move.
    const BoneCurves* curveForBone(const std::string& name) const;

private:
    std::unordered_map<std::string, BoneCurves> _boneCurves;
    float _duration;
};

}  // namespace engine
