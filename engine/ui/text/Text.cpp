/*
 * Passes text, font and area on to the label and calls `refresh()` after each, so that the widget
 * follows the label's new size. `fitRenderers()` settles the label's normal scale, and `grow()`
 * works from that scale while the text is pressed.
 */
#include "engine/ui/text/Text.h"

namespace engine::ui {

Text* Text::create(const std::string& text, const std::string& fontName, int fontSize) {
    return makeInitialized<Text>([&](Text& widget) { return widget.init(text, fontName, fontSize); });
}

bool Text::init(const std::string& text, const std::string& fontName, int fontSize) {
    if (!init()) return false;
    setString(text);
    setFontName(fontName);
    setFontSize(fontSize);
    return true;
}

void Text::setString(const std::string& text) {
    if (text == getString()) return;
    _label->setString(text);
    refresh();
}

void Text::setFontName(const std::string& name) {
    _font.setName(*_label, name);
    refresh();
}

void Text::setFontSize(int size) {
    _font.setSize(*_label, static_cast<float>(size));
    refresh();
}

void Text::setTextAreaSize(const Size& size) {
    _label->setDimensionsFromSize(size);
    if (!_ignoreSize) _customSize = size;
    refresh();
}

void Text::enableGlow(const Color4B& color) {
    if (_font.type == FontType::TTF) _label->enableGlow(color);
}

void Text::fitRenderers() {
    // Has to come before the base class fits the label, because the label's content size depends
    // on these dimensions; zero leaves the label unconstrained.
    _label->setDimensionsFromSize(_ignoreSize ? Size::ZERO : _contentSize);
    LabelWidget::fitRenderers();
    _normalScale = {_label->getScaleX(), _label->getScaleY()};
}

void Text::grow(float amount) {
    if (!_touchScaleChangeEnabled) return;
    // Adds to the scale rather than multiplying it: a normal scale of 2 becomes 2.5 when pressed,
    // and an amount of 0 restores 2.
    _label->setScaleX(_normalScale.x + amount);
    _label->setScaleY(_normalScale.y + amount);
}

void Text::copyClassProperties(Widget* model) {
    const auto* other = dynamic_cast<Text*>(model);
    if (!other) return;
    setFontName(other->getFontName());
    setFontSize(other->getFontSize());
    setString(other->getString());
    _touchScaleChangeEnabled = other->_touchScaleChangeEnabled;
    setTextHorizontalAlignment(other->getTextHorizontalAlignment());
    setTextVerticalAlignment(other->getTextVerticalAlignment());
    setTextAreaSize(other->getTextAreaSize());
    // Last, so that the model's size overrides whatever the text area set.
    setContentSize(other->getContentSize());
}

}  // namespace engine::ui
