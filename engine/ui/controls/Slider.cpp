/*
 * Turns drags of a ball into a whole percentage and shows it along a bar. A touch is mapped into
 * the widget's own space, divided by `_barLength` and passed to `setPercent`, which moves the ball
 * and shortens the progress image. Fitting measures the length first and then calls `setPercent`
 * again, so the ball and the progress image follow a change of size.
 */
#include "engine/ui/controls/Slider.h"

#include <algorithm>

#include "engine/events/Touch.h"
#include "engine/foundation/NumberCast.h"

namespace engine::ui {

void Slider::createRenderers() {
    // Anchored at the left end, the progress image grows to the right only.
    _progress->setAnchorPoint({0, 0.5f});
    addProtectedChild(_bar.node, -2, kNoTag);
    addProtectedChild(_progress.node, -2, kNoTag);
    for (const SpriteImage& image : _ballImages) {
        // The looks share one parent, so moving `_ball` moves whichever is shown.
        _ball->addChild(image.node);
    }
    // The images hang one level deeper than the bars, so the parent has to pass the widget's
    // colour and opacity on to them.
    _ball->setCascadeColorEnabled(true);
    _ball->setCascadeOpacityEnabled(true);
    addProtectedChild(_ball, -1, kNoTag);
}

void Slider::loadBarTexture(const std::string& name, TextureType type) {
    if (!_bar.load(name, type)) return;
    reapplyColorAndOpacity();
    applyRendererSize(_bar->getContentSize());
}

void Slider::loadProgressBarTexture(const std::string& name, TextureType type) {
    if (!_progress.load(name, type)) return;
    reapplyColorAndOpacity();
    _progress->setAnchorPoint({0, 0.5f});
    _progressTextureSize = _progress->getOriginalSize();
    requestFit();
}

void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                                  TextureType type) {
    loadBall(kNormal, normal, type);
    loadBall(kPressed, pressed, type);
    loadBall(kDisabled, disabled, type);
}

void Slider::loadBall(Look look, const std::string& name, TextureType type) {
    // No fit is requested, because the ball is only positioned and never stretched to the widget's
    // size.
    if (_ballImages[look].load(name, type)) reapplyColorAndOpacity();
}

void Slider::showBall(Look shown) {
    for (int look = 0; look < kLookCount; ++look) {
        _ballImages[look]->setVisible(look == shown);
    }
}

void Slider::setCapInsets(const Rect& insets) {
    setCapInsetsBarRenderer(insets);
    setCapInsetProgressBarRebderer(insets);
}

void Slider::setCapInsetsBarRenderer(const Rect& insets) {
    _barCapInsets = insets;
    if (_scale9Enabled) _bar->setCapInsets(insets);
}

void Slider::setCapInsetProgressBarRebderer(const Rect& insets) {
    _progressCapInsets = insets;
    if (_scale9Enabled) _progress->setCapInsets(insets);
}

void Slider::switchImages() {
    for (const SlicedImage* image : {&_bar, &_progress}) {
        image->node->setScale9Enabled(_scale9Enabled);
        // Scale and size still carry the previous mode's fit. Both are reset so that the next fit
        // starts from the natural size.
        image->node->setScale(1);
        image->node->setContentSize(image->node->getOriginalSize());
    }
    _progress->setAnchorPoint({0, 0.5f});
    _progressTextureSize = _progress->getOriginalSize();
    setCapInsetsBarRenderer(_barCapInsets);
    setCapInsetProgressBarRebderer(_progressCapInsets);
}

void Slider::setPercent(int percent) {
    _percent = std::clamp(percent, 0, 100);
    const float share = _percent / 100.0f;
    // With 25 percent and a length of 200 the ball stands at 50. A plain progress texture 80 wide
    // is cut at 20, and its scale of 2.5 brings that end to 50 as well.
    _ball->setPosition(share * _barLength, _contentSize.height / 2);
    if (!_scale9Enabled) return cutOff(_progress, share * _progressTextureSize.width);
    _progress->setPreferredSize({share * _barLength, _progressTextureSize.height});
}

bool Slider::hitTest(const Vec2& worldPoint) {
    const SpriteImage& ball = _ballImages[kNormal];
    // The point is converted into the ball's own space, so its position and scale are taken into
    // account. The normal image sets the touch area in the pressed look too.
    return Rect(Vec2::ZERO, ball->getContentSize()).containsPoint(ball->convertToNodeSpace(worldPoint));
}

bool Slider::onTouchBegan(Touch* touch, Event* event) {
    // Kept in a local, so that no member is read after `dragTo` has run the listener, which may
    // release the slider.
    const bool taken = Widget::onTouchBegan(touch, event);
    if (_hit) dragTo(_touchBeganPosition);
    return taken;
}

void Slider::onTouchMoved(Touch* touch, Event*) {
    _touchMovePosition = touch->getLocation();
    // No hit test is made here, so a drag goes on when the finger slides off the ball.
    dragTo(_touchMovePosition);
}

void Slider::dragTo(const Vec2& worldPoint) {
    // On a bar 200 long, x = 130 gives 65. Points beyond either end go below 0 or above 100 and
    // are limited by `setPercent`. The check avoids a division by zero before the first fit.
    if (_barLength > 0) setPercent(numberCast<int>(convertToNodeSpace(worldPoint).x / _barLength * 100));
    // Sent for each touch move, even if the whole percentage stays the same.
    sendEvent(_callback, EventType::PercentChanged);
}

void Slider::fitRenderers() {
    _barLength = _contentSize.width;
    fitBar();
    fitProgress();
    // Has to come last: it uses the length and the progress size that the steps above have just
    // set.
    setPercent(_percent);
}

void Slider::fitBar() {
    if (_ignoreSize && !_unifySize) {
        _bar->setScale(1);
    } else if (_unifySize || _scale9Enabled) {
        _bar->setPreferredSize(_contentSize);
    } else {
        stretch(*_bar.node, _bar->getContentSize(), _contentSize);
    }
    _bar->setPosition(middleOf(_contentSize));
}

void Slider::fitProgress() {
    if (_unifySize) {
        _progress->setPreferredSize(_contentSize);
    } else if (!_scale9Enabled) {
        stretch(*_progress.node, _progressTextureSize, _contentSize);
    } else if (!_ignoreSize) {
        // `setPercent` takes the height of a sliced progress image from here, so the image becomes
        // as high as the widget.
        _progressTextureSize = _contentSize;
    }
    _progress->setPosition(0, _contentSize.height / 2);
}

void Slider::copyClassProperties(Widget* model) {
    const auto* other = dynamic_cast<Slider*>(model);
    if (!other) return;
    // Switching modes measures and resizes the images, so the mode is settled before the textures
    // are loaded.
    copySlicing(*other);
    loadBarTexture(other->_bar.name, other->_bar.type);
    loadProgressBarTexture(other->_progress.name, other->_progress.type);
    for (const Look look : {kNormal, kPressed, kDisabled}) {
        loadBall(look, other->_ballImages[look].name, other->_ballImages[look].type);
    }
    setPercent(other->_percent);
    _callback = other->_callback;
    _editorEventCallback = other->_editorEventCallback;
}

}  // namespace engine::ui
