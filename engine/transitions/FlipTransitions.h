#pragma once

#include "engine/transitions/TransitionScene.h"

namespace engine {

/// Turns the outgoing scene away like a card, and then the incoming one in.
class TransitionFlip : public TransitionSceneOriented {
public:
    enum class Axis { X, Y, Angular };

    /// With `zooms`, each scene is at half its size when it is seen edge on.
    TransitionFlip(Axis axis, bool zooms) : _axis(axis), _zooms(zooms) {}

protected:
    /// Any other orientation turns the other way.
    static constexpr int defaultOrientation(Axis axis) { return axis == Axis::Y ? 0 : 1; }

    void startAnimation() override;

private:
    FiniteTimeAction* quarterTurn(float fromAngle, float byAngle, float azimuth, float toScale) const;

    Axis _axis;
    bool _zooms;
};

template <TransitionFlip::Axis kAxis, bool kZooms>
class FlipVariant : public TransitionFlip {
public:
    static FlipVariant* create(float duration, Scene* scene) {
        return create(duration, scene, defaultOrientation(kAxis));
    }
    static FlipVariant* create(float duration, Scene* scene, int orientation) {
        return make<FlipVariant>(duration, scene, orientation);
    }

    FlipVariant() : TransitionFlip(kAxis, kZooms) {}
};

using TransitionFlipX = FlipVariant<TransitionFlip::Axis::X, false>;
using TransitionFlipY = FlipVariant<TransitionFlip::Axis::Y, false>;
using TransitionFlipAngular = FlipVariant<TransitionFlip::Axis::Angular, false>;
using TransitionZoomFlipX = FlipVariant<TransitionFlip::Axis::X, true>;
using TransitionZoomFlipY = FlipVariant<TransitionFlip::Axis::Y, true>;
using TransitionZoomFlipAngular = FlipVariant<TransitionFlip::Axis::Angular, true>;

}  // namespace engine
