#pragma once

#include "engine/transitions/TransitionScene.h"

namespace engine {

/// The tag of the layer that either fade shows over the scenes.
inline constexpr int kFadeLayerTag = -86050082;

/// Covers the window with a colour, swaps the scenes under it, and uncovers it again.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color = Color3B::BLACK);

protected:
    void startAnimation() override;

private:
    Color4B _color{0, 0, 0, 0};
};

/// Fades a picture of the outgoing scene out over one of the incoming scene. Both are taken at the start.
class TransitionCrossFade : public TransitionScene {
public:
    static TransitionCrossFade* create(float duration, Scene* scene) {
        return make<TransitionCrossFade>(duration, scene);
    }

protected:
    void startAnimation() override;
};

}  // namespace engine
