#pragma once

#include "engine/foundation/Ref.h"
#include "engine/math/Color.h"

namespace studio {

// Versions of the editor's data at which its meaning changed.

/// Keys carry their frame number and are relative to the bone's rest pose; skins have a placement of their own.
inline constexpr float kVersionRelativeKeys = 0.3f;
/// Angles are stored as they are meant to be tweened, not within half a turn of zero.
inline constexpr float kVersionFreeAngles = 1.0f;
inline constexpr float kVersionNamedColor = 1.1f;

/// A decomposed transform and a colour. Angles are radians, and y grows upward.
struct Pose {
    float x = 0;
    float y = 0;
    int zOrder = 0;
    float skewX = 0;
    float skewY = 0;
    float scaleX = 1;
    float scaleY = 1;
    float tweenRotate = 0;  ///< Whole turns to add when tweening toward this pose.

    bool colorUsed = false;
    // Not bytes, since a pose may be the difference of two others.
    int a = 255;
    int r = 255;
    int g = 255;
    int b = 255;
};

/// Makes `difference` `to - from`. With `limit`, angles take the shorter way round. Once a colour is used, the
/// difference keeps its colour, so that a tinted bone returns to white at the next plain key.
void subtractPoses(Pose& difference, const Pose& from, const Pose& to, bool limit);

/// A pose as an object: the base of bones' rest poses and of key frames.
class BaseData : public engine::Ref, public Pose {
public:
    static BaseData* create() { return engine::makeAutoreleased<BaseData>(); }

    virtual void copy(const BaseData* source);
    /// Becomes `to - from`. With `limit`, angles take the shorter way round.
    void subtract(const Pose* from, const Pose* to, bool limit);
    void setColor(const engine::Color4B& color);
    engine::Color4B getColor() const;
};

}  // namespace studio
