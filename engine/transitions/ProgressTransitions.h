#pragma once

#include "engine/transitions/TransitionScene.h"

namespace engine {

class ProgressTimer;

/// Wipes a picture of the outgoing scene off the incoming one; `InOut` wipes a picture of the incoming scene on
/// instead. The picture is taken at the start. Without a wipe, the transition finishes at once.
class TransitionProgress : public TransitionScene {
public:
    enum class Wipe { RadialCCW, RadialCW, Horizontal, Vertical, InOut, OutIn, None };

    static TransitionProgress* create(float duration, Scene* scene) {
        return make<TransitionProgress>(duration, scene);
    }

    explicit TransitionProgress(Wipe wipe = Wipe::None) : _wipe(wipe) {}

protected:
    void orderScenes() override { _inSceneOnTop = false; }
    void startAnimation() override;

private:
    ProgressTimer* makeProgressNode(RenderTexture& picture) const;

    Wipe _wipe;
};

using TransitionProgressRadialCCW = TransitionVariant<TransitionProgress, TransitionProgress::Wipe::RadialCCW>;
using TransitionProgressRadialCW = TransitionVariant<TransitionProgress, TransitionProgress::Wipe::RadialCW>;
using TransitionProgressHorizontal = TransitionVariant<TransitionProgress, TransitionProgress::Wipe::Horizontal>;
using TransitionProgressVertical = TransitionVariant<TransitionProgress, TransitionProgress::Wipe::Vertical>;
using TransitionProgressInOut = TransitionVariant<TransitionProgress, TransitionProgress::Wipe::InOut>;
using TransitionProgressOutIn = TransitionVariant<TransitionProgress, TransitionProgress::Wipe::OutIn>;

}  // namespace engine
