/*
 * Shows a percentage by shortening one image. A plain image has its texture cut off, while a
 * sliced one gets a smaller preferred width, which keeps its end caps whole. `fitRenderers`
 * determines the full length, and the percentage and the position are applied on top of it, so
 * both are redone after each successful fit.
 */
#include "engine/ui/controls/LoadingBar.h"

#include <algorithm>
#include <utility>

namespace engine::ui {

LoadingBar* LoadingBar::create(const std::string& file, float percent) {
    LoadingBar* bar = create();
    bar->loadTexture(file);
    bar->setPercent(percent);
    return bar;
}

void LoadingBar::createRenderers() {
    addProtectedChild(_bar.node, -1, kNoTag);
    orientBar();
}

void LoadingBar::loadTexture(const std::string& name, TextureType type) {
    if (!_bar.load(name, type)) return;
    _textureSize = _bar->getOriginalSize();
    orientBar();
    _bar->setCapInsets(_capInsets);
    reapplyColorAndOpacity();
    fitRenderers();
    applyRendererSize(_textureSize);
}

void LoadingBar::setCapInsets(const Rect& insets) {
    _capInsets = insets;
    if (_scale9Enabled) _bar->setCapInsets(insets);
}

void LoadingBar::switchImages() {
    _bar->setScale9Enabled(_scale9Enabled);
    setCapInsets(_capInsets);
}

void LoadingBar::setPercent(float percent) {
    // Limits the value to 0 to 100: 130 becomes 100 and -5 becomes 0. NaN fails the comparison and
    // becomes 0 too.
    percent = percent > 0 ? std::min(percent, 100.0f) : 0;
    // Before the first fit there is no length to fill, so the value is only stored; `fitRenderers`
    // shows it later.
    if (std::exchange(_percent, percent) != percent && _totalLength > 0) showPercent();
}

void LoadingBar::showPercent() {
    const float share = _percent / 100;
    // The cut is measured in texture units, before scaling. At 25 percent a texture 200 wide is
    // cut at 50, and on a widget 400 wide the scale of 2 turns that into 100.
    if (!_scale9Enabled) return cutOff(_bar, share * _textureSize.width);
    _bar->setPreferredSize({share * _totalLength, _contentSize.height});
}

void LoadingBar::setDirection(Direction direction) {
    if (std::exchange(_direction, direction) == direction) return;
    orientBar();
    placeBar();
}

void LoadingBar::orientBar() {
    const bool fromRight = _direction == Direction::Right;
    if (!fromRight && _direction != Direction::Left) return;
    // The anchor sits at the end where the bar starts, so that end stays put while the width
    // changes.
    _bar->setAnchorPoint({fromRight ? 1.0f : 0.0f, 0.5f});
    // `cutOff` keeps the left part of the texture. Mirroring puts that part at the right end, so
    // the bar also fills correctly from there.
    if (!_scale9Enabled && _bar->getSprite()) _bar->getSprite()->setFlippedX(fromRight);
}

void LoadingBar::placeBar() {
    if (_direction == Direction::Left) _bar->setPosition(0, _contentSize.height / 2);
    if (_direction == Direction::Right) _bar->setPosition(_totalLength, _contentSize.height / 2);
}

void LoadingBar::fitRenderers() {
    const bool natural = _ignoreSize && !_unifySize;
    _totalLength = natural ? _textureSize.width : _contentSize.width;
    if (natural || _scale9Enabled) {
        // A scale from an earlier stretch would otherwise multiply the natural or preferred width.
        _bar->setScale(1);
    } else if (!_unifySize && !stretch(*_bar.node, _textureSize, _contentSize)) {
        return;
    }
    orientBar();
    if (!_scale9Enabled || !_unifySize) showPercent();
    placeBar();
}

void LoadingBar::copyClassProperties(Widget* model) {
    const auto* other = dynamic_cast<LoadingBar*>(model);
    if (!other) return;
    copySlicing(*other);
    loadTexture(other->_bar.name, other->_bar.type);
    setCapInsets(other->_capInsets);
    setPercent(other->_percent);
    setDirection(other->_direction);
}

}  // namespace engine::ui
