/*
 * Runs two fades as actions on an overlay above the scenes. One raises a coloured cover, swaps the
 * scenes beneath it and lowers it; the other blends still pictures of both scenes. Each ends the
 * transition through `thenFinish`, or at once if a picture cannot be taken.
 */
#include "engine/transitions/FadeTransitions.h"

#include "engine/actions/AppearanceActions.h"
#include "engine/actions/composite/Sequence.h"
#include "engine/scene/drawing/RenderTexture.h"
#include "engine/scene/layers/LayerColor.h"
#include "engine/scene/sprites/Sprite.h"

namespace engine {

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    auto* fade = make<TransitionFade>(duration, scene);
    // Alpha starts at 0 so that the cover is clear when `FadeIn` begins.
    if (fade) fade->_color = Color4B(color.r, color.g, color.b, 0);
    return fade;
}

void TransitionFade::startAnimation() {
    LayerColor* cover = LayerColor::create(_color);
    _inScene->setVisible(false);
    addOverlay(cover, kFadeLayerTag);
    // The swap falls between the halves, when the cover is opaque: after 0.5 of a 1 second fade.
    const float half = _duration / 2;
    cover->runAction(
        thenFinish(Sequence::create(FadeIn::create(half), call([this] { hideOutShowIn(); }), FadeOut::create(half))));
}

void TransitionCrossFade::startAnimation() {
    const Color4F transparent(0, 0, 0, 0);
    RenderTexture* inPicture = capture(*_inScene, transparent);
    RenderTexture* outPicture = capture(*_outScene, transparent);
    if (!inPicture || !outPicture) return finish();

    inPicture->getSprite()->setBlendFunc({GL_ONE, GL_ONE});
    outPicture->getSprite()->setBlendFunc({GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA});
    outPicture->getSprite()->runAction(thenFinish(FadeTo::create(_duration, 0)));

    Layer* pictures = Layer::create();
    pictures->addChild(inPicture);
    // Added last, the outgoing picture is drawn on top, and its falling opacity uncovers the
    // incoming one.
    pictures->addChild(outPicture);
    addOverlay(pictures, kFadeLayerTag);
    _inView.reset();
    _outView.reset();
}

}  // namespace engine
