/*
 * Keeps a layout's painted background in step with its settings: a colour or gradient layer at the
 * bottom and an image above it, both held as protected children. The settings outlive the nodes,
 * so the setters for colours, opacities, vector and insets store their value first and forward it
 * only to a node that exists. setBackGroundColorType and setBackGroundImage therefore push stored
 * values into what they make or load, and fitBackGround matches it to the layout's size.
 */
#include "engine/scene/layers/LayerGradient.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/layouts/Layout.h"

namespace engine::ui {
namespace {

constexpr int kColorZOrder = -2;
constexpr int kImageZOrder = -1;

}  // namespace

// A plain image is only centred and keeps its own size; a sliced one is stretched as well.
void Layout::fitBackGround() {
    if (_colorLayer) _colorLayer->setContentSize(_contentSize);
    if (_gradientLayer) _gradientLayer->setContentSize(_contentSize);
    if (!_image) return;
    _image->setPosition(_contentSize.width / 2, _contentSize.height / 2);
    if (_imageScale9Enabled) _image->setPreferredSize(_contentSize);
}

void Layout::copyBackGround(const Layout& model) {
    // Slicing is switched before the image is loaded, so that setBackGroundImage already fits it
    // the right way. A model without an image name leaves the image alone.
    setBackGroundImageScale9Enabled(model._imageScale9Enabled);
    setBackGroundImage(model._imageName, model._imageType);
    setBackGroundImageCapInsets(model._imageCapInsets);
    setBackGroundColorType(model._colorType);
    setBackGroundColor(model._solidColor);
    setBackGroundColor(model._startColor, model._endColor);
    setBackGroundColorOpacity(model._colorOpacity);
    setBackGroundColorVector(model._gradientVector);
}

// The colour

void Layout::setBackGroundColorType(BackGroundColorType type) {
    if (type == _colorType) return;
    _colorType = type;
    // The field is emptied before the child is removed, while the temporary that exchange returns
    // holds the layer until the call has ended. At most one of the two layers exists at a time.
    removeProtectedChild(std::exchange(_colorLayer, nullptr));
    removeProtectedChild(std::exchange(_gradientLayer, nullptr));

    if (type == BackGroundColorType::Solid) {
        _colorLayer = LayerColor::create();
        // The setter reaches the new layer only now that the field points to it.
        setBackGroundColor(_solidColor);
    } else if (type == BackGroundColorType::Gradient) {
        _gradientLayer = LayerGradient::create();
        setBackGroundColor(_startColor, _endColor);
        setBackGroundColorVector(_gradientVector);
    } else {
        return;
    }
    LayerColor* layer = _colorLayer ? _colorLayer.get() : _gradientLayer.get();
    layer->setContentSize(_contentSize);
    layer->setOpacity(_colorOpacity);
    addProtectedChild(layer, kColorZOrder, kNoTag);
}

void Layout::setBackGroundColor(const Color3B& color) {
    _solidColor = color;
    if (_colorLayer) _colorLayer->setColor(color);
}

void Layout::setBackGroundColor(const Color3B& start, const Color3B& end) {
    _startColor = start;
    _endColor = end;
    if (!_gradientLayer) return;
    _gradientLayer->setStartColor(start);
    _gradientLayer->setEndColor(end);
}

void Layout::setBackGroundColorVector(const Vec2& along) {
    _gradientVector = along;
    if (_gradientLayer) _gradientLayer->setVector(along);
}

void Layout::setBackGroundColorOpacity(uint8_t opacity) {
    _colorOpacity = opacity;
    if (_colorLayer) _colorLayer->setOpacity(opacity);
    if (_gradientLayer) _gradientLayer->setOpacity(opacity);
}

// The image

void Layout::addBackGroundImage() {
    _image = Scale9Sprite::create();
    _image->setScale9Enabled(_imageScale9Enabled);
    addProtectedChild(_image, kImageZOrder, kNoTag);
}

void Layout::setBackGroundImage(const std::string& name, TextureType type) {
    // An empty name changes nothing; removeBackGroundImage takes an image away.
    if (name.empty()) return;
    if (!_image) addBackGroundImage();
    _imageName = name;
    _imageType = type;
    if (type == TextureType::File) _image->initWithFile(name);
    if (type == TextureType::SpriteFrame) _image->initWithSpriteFrameName(name);
    fitBackGround();
    _imageTextureSize = _image->getContentSize();
    _image->setColor(_imageColor);
    _image->setOpacity(_imageOpacity);
}

void Layout::removeBackGroundImage() {
    removeProtectedChild(std::exchange(_image, nullptr));
    _imageName.clear();
    _imageTextureSize = Size::ZERO;
}

void Layout::setBackGroundImageScale9Enabled(bool enabled) {
    if (enabled == _imageScale9Enabled) return;
    _imageScale9Enabled = enabled;
    if (!_image) addBackGroundImage();
    _image->setScale9Enabled(enabled);
    // Insets given while slicing was off were only stored, so they are handed over now. When
    // slicing is being turned off, this call forwards nothing.
    setBackGroundImageCapInsets(_imageCapInsets);
    fitBackGround();
}

void Layout::setBackGroundImageCapInsets(const Rect& insets) {
    _imageCapInsets = insets;
    if (_image && _imageScale9Enabled) _image->setCapInsets(insets);
}

void Layout::setBackGroundImageColor(const Color3B& color) {
    _imageColor = color;
    if (_image) _image->setColor(color);
}

void Layout::setBackGroundImageOpacity(uint8_t opacity) {
    _imageOpacity = opacity;
    if (_image) _image->setOpacity(opacity);
}

}  // namespace engine::ui
