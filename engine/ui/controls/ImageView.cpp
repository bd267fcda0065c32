/*
 * Shows one image whose node is either a plain picture or a nine-slice one. Loading records the
 * natural size and hands it to the widget, while `fitRenderers` later brings the node to the
 * widget's size in the way the current mode calls for. Cap insets are stored in both modes but
 * reach the node only while slicing is on.
 */
#include "engine/ui/controls/ImageView.h"

namespace engine::ui {

ImageView* ImageView::create(const std::string& name, TextureType type) {
    return makeInitialized<ImageView>([&](ImageView& view) { return view.init(name, type); });
}

bool ImageView::init(const std::string& name, TextureType type) {
    if (!init()) return false;
    loadTexture(name, type);
    return true;
}

void ImageView::createRenderers() {
    addProtectedChild(_image.node, -1, kNoTag);
}

void ImageView::loadTexture(const std::string& name, TextureType type) {
    if (!_image.loadIfNew(name, type)) return;
    _textureSize = _image->getContentSize();
    reapplyColorAndOpacity();
    applyRendererSize(_textureSize);
}

void ImageView::setTextureRect(const Rect& rect) {
    if (!_scale9Enabled && _image->getSprite()) _image->getSprite()->setTextureRect(rect);
}

void ImageView::setCapInsets(const Rect& insets) {
    _capInsets = insets;
    if (_scale9Enabled) _image->setCapInsets(insets);
}

void ImageView::switchImages() {
    _image->setScale9Enabled(_scale9Enabled);
    // Hands over the insets that were stored while the image was plain. When slicing has just been
    // turned off, this call only stores them again.
    setCapInsets(_capInsets);
}

void ImageView::fitRenderers() {
    // Clears the scale left by an earlier stretch. Without this, a sliced image would be resized
    // through its preferred size and scaled on top of that.
    if (_scale9Enabled || _ignoreSize) _image->setScale(1);
    if (!_ignoreSize) {
        if (_scale9Enabled) {
            _image->setPreferredSize(_contentSize);
        } else if (!stretch(*_image.node, _image->getOriginalSize(), _contentSize)) {
            return;
        }
    }
    _image->setPosition(middleOf(_contentSize));
}

void ImageView::copyClassProperties(Widget* model) {
    const auto* other = dynamic_cast<ImageView*>(model);
    if (!other) return;
    // The mode is copied first, so that the insets set at the end reach the node of a sliced copy.
    copySlicing(*other);
    loadTexture(other->_image.name, other->_image.type);
    setCapInsets(other->_capInsets);
}

}  // namespace engine::ui
