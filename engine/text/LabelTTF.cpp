/*
 * Wraps a Label in a plain node and forwards text, font, alignment, effect and blend settings to
 * it. Setters that go through `changeLabel` mark the node's size as stale, and `visit` copies the
 * label's size into the node before drawing. Size queries don't wait for that: `getContentSize`
 * copies the size on every call, and `getBoundingBox` goes through it. The getters for text, font
 * and alignment read straight from the label, so the wrapper holds no second copy that could
 * drift.
 */
#include "engine/text/LabelTTF.h"

#include "engine/foundation/NumberCast.h"
#include "engine/foundation/StringUtils.h"
#include "engine/text/Label.h"

namespace engine {

// Runs no init method: the constructor has already made and attached the inner label, so every
// setter works on the result.
LabelTTF* LabelTTF::create() {
    return makeAutoreleased<LabelTTF>();
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                           TextHAlignment horizontal, TextVAlignment vertical) {
    return makeInitialized<LabelTTF>(&LabelTTF::initWithString, text, fontName, fontSize, dimensions, horizontal,
                                     vertical);
}

LabelTTF* LabelTTF::createWithFontDefinition(const std::string& text, const FontDefinition& definition) {
    return makeInitialized<LabelTTF>(&LabelTTF::initWithStringAndTextDefinition, text, definition);
}

LabelTTF::LabelTTF() : _label(makeRef<Label>()) {
    // The label's bottom left corner sits on the node's origin, so a node of the same size covers
    // it exactly. The node itself is anchored at its middle.
    _label->setAnchorPoint(Vec2(0, 0));
    addChild(_label);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // The inner label does the drawing, so colour and opacity set on this node have to be passed
    // down to it.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
}

// Defined here, where Label is a complete type; the header only declares it, and destroying the
// `RefPtr` needs the full class.
LabelTTF::~LabelTTF() = default;

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                              const Size& dimensions, TextHAlignment horizontal, TextVAlignment vertical) {
    setString(text);
    setFontName(fontName);
    setFontSize(fontSize);
    setDimensions(dimensions);
    changeLabel().setAlignment(horizontal, vertical);
    return true;
}

bool LabelTTF::initWithStringAndTextDefinition(const std::string& text, const FontDefinition& definition) {
    setTextDefinition(definition);
    setString(text);
    return true;
}

void LabelTTF::setString(const std::string& text) {
    changeLabel().setString(text);
}

const std::string& LabelTTF::getString() const {
    return _label->getString();
}

void LabelTTF::setTextDefinition(const FontDefinition& definition) {
    changeLabel().setFontDefinition(definition);
}

const FontDefinition& LabelTTF::getTextDefinition() const {
    return _label->getFontDefinition();
}

void LabelTTF::setFontName(const std::string& name) {
    changeLabel().setSystemFontName(name);
}

const std::string& LabelTTF::getFontName() const {
    return _label->getSystemFontName();
}

void LabelTTF::setFontSize(float size) {
    changeLabel().setSystemFontSize(size);
}

float LabelTTF::getFontSize() const {
    return _label->getSystemFontSize();
}

void LabelTTF::setDimensions(const Size& dimensions) {
    changeLabel().setDimensionsFromSize(dimensions);
}

Size LabelTTF::getDimensions() const {
    return _label->getDimensions();
}

void LabelTTF::setHorizontalAlignment(TextHAlignment alignment) {
    changeLabel().setHorizontalAlignment(alignment);
}

TextHAlignment LabelTTF::getHorizontalAlignment() const {
    return _label->getHorizontalAlignment();
}

void LabelTTF::setVerticalAlignment(TextVAlignment alignment) {
    changeLabel().setVerticalAlignment(alignment);
}

TextVAlignment LabelTTF::getVerticalAlignment() const {
    return _label->getVerticalAlignment();
}

// Bypasses `changeLabel`, since a new colour leaves the size as it was. The alpha is fixed at 255.
void LabelTTF::setFontFillColor(const Color3B& color, bool) {
    _label->setTextColor(Color4B(color.r, color.g, color.b, 255));
}

void LabelTTF::enableShadow(const Size& offset, float opacity, float blur, bool) {
    // The shadow is black. An opacity from 0 to 1 maps onto alpha, so 1 gives 255, and the blur
    // becomes a whole number.
    changeLabel().enableShadow(Color4B(0, 0, 0, numberCast<uint8_t>(opacity * 255)), offset, numberCast<int>(blur));
}

void LabelTTF::enableStroke(const Color3B& color, float size, bool) {
    changeLabel().enableOutline(Color4B(color.r, color.g, color.b, 255), numberCast<int>(size));
}

void LabelTTF::disableShadow(bool) {
    changeLabel().disableEffect();
}

void LabelTTF::disableStroke(bool) {
    changeLabel().disableEffect();
}

void LabelTTF::setFlippedX(bool flipped) {
    // Sets the scale outright instead of negating it, so repeating a call with the same value
    // changes nothing.
    changeLabel().setScaleX(flipped ? -1 : 1);
}

void LabelTTF::setFlippedY(bool flipped) {
    changeLabel().setScaleY(flipped ? -1 : 1);
}

void LabelTTF::setBlendFunc(const BlendFunc& blendFunc) {
    changeLabel().setBlendFunc(blendFunc);
}

const BlendFunc& LabelTTF::getBlendFunc() const {
    return _label->getBlendFunc();
}

void LabelTTF::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // Clears the flag as it reads it, so the size is copied once per batch of changes. This must
    // precede the base call, which draws with the node's size.
    if (std::exchange(_contentDirty, false)) setContentSize(_label->getContentSize());
    Node::visit(renderer, parentTransform, parentFlags);
}

const Size& LabelTTF::getContentSize() const {
    // Copies the size even when nothing is marked, so a caller that changes the text and measures
    // at once gets the new size before any `visit`. The flag stays set, and the next `visit`
    // merely copies again.
    const_cast<LabelTTF*>(this)->setContentSize(_label->getContentSize());
    return Node::getContentSize();
}

Rect LabelTTF::getBoundingBox() const {
    // Called only for its side effect: it refreshes the stored size before the base class works
    // out the box.
    getContentSize();
    return Node::getBoundingBox();
}

std::string LabelTTF::getDescription() const {
    return StringUtils::format("<LabelTTF | FontName = %s, FontSize = %f, Label = '%s'>", getFontName().c_str(),
                               getFontSize(), getString().c_str());
}

Label& LabelTTF::changeLabel() {
    _contentDirty = true;
    return *_label;
}

}  // namespace engine
