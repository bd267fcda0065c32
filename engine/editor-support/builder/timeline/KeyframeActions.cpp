/*
 * Shows sprite frames and starts sound effects for the keyframe actions that timelines run.
 */
#include "engine/editor-support/builder/timeline/KeyframeActions.h"

#include "engine/audio/SimpleAudioEngine.h"
#include "engine/scene/sprites/Sprite.h"

namespace builder {

void showSpriteFrame(engine::Node* node, engine::SpriteFrame* frame) {
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node); sprite && frame) sprite->setSpriteFrame(frame);
}

void CCBSoundEffect::update(float /*t*/) {
    // The `false` keeps the effect from looping.
    simpleaudio::SimpleAudioEngine::getInstance()->playEffect(_file, false, _pitch, _pan, _gain);
}

}  // namespace builder
