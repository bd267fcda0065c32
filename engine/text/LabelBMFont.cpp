/*
 * Presents a bitmap-font label as a plain node by passing its calls to a Label that it holds as a
 * child. Text and layout setters change that Label and then copy its size to the node, while
 * getContentSize copies it again whenever it is asked. The font has to load before initWithString
 * passes on width, alignment and text.
 */
#include "engine/text/LabelBMFont.h"

#include "engine/foundation/NumberCast.h"
#include "engine/foundation/StringUtils.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/text/Label.h"

namespace engine {

LabelBMFont* LabelBMFont::create() {
    return makeAutoreleased<LabelBMFont>();
}

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile, float width,
                                 TextHAlignment alignment, const Vec2& imageOffset) {
    return makeInitialized<LabelBMFont>(&LabelBMFont::initWithString, text, fntFile, width, alignment, imageOffset);
}

LabelBMFont::LabelBMFont() : _label(makeRef<Label>()) {
    // With its anchor at the lower left, the inner label covers the same box as this node, whose
    // own anchor is the centre.
    _label->setAnchorPoint(Vec2(0, 0));
    addChild(_label);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
}

// Defined here because the header only declares Label, and the reference to it is released where
// the type is complete.
LabelBMFont::~LabelBMFont() = default;

bool LabelBMFont::initWithString(const std::string& text, const std::string& fntFile, float width,
                                 TextHAlignment alignment, const Vec2& imageOffset) {
    // A font that fails to load ends the initialisation before the path, the layout or the text is
    // changed.
    if (!_label->setBMFontFilePath(fntFile, imageOffset)) return false;
    _fntFile = fntFile;
    _label->setMaxLineWidth(numberCast<unsigned>(width));
    _label->setAlignment(alignment);
    setString(text);
    return true;
}

void LabelBMFont::setString(const std::string& text) {
    _label->setString(text);
    takeLabelSize();
}

const std::string& LabelBMFont::getString() const {
    return _label->getString();
}

void LabelBMFont::setFntFile(const std::string& fntFile, const Vec2& imageOffset) {
    // Naming the current font again leaves the label alone, which spares a reload.
    if (fntFile == _fntFile) return;
    _fntFile = fntFile;
    _label->setBMFontFilePath(fntFile, imageOffset);
}

void LabelBMFont::setAlignment(TextHAlignment alignment) {
    _label->setAlignment(alignment);
    takeLabelSize();
}

void LabelBMFont::setWidth(float width) {
    _label->setMaxLineWidth(numberCast<unsigned>(width));
    takeLabelSize();
}

void LabelBMFont::setLineBreakWithoutSpace(bool breakAnywhere) {
    _label->setLineBreakWithoutSpace(breakAnywhere);
    takeLabelSize();
}

Sprite* LabelBMFont::getLetter(int index) {
    return _label->getLetter(index);
}

void LabelBMFont::setBlendFunc(const BlendFunc& blendFunc) {
    _label->setBlendFunc(blendFunc);
}

const BlendFunc& LabelBMFont::getBlendFunc() const {
    return _label->getBlendFunc();
}

Node* LabelBMFont::getChildByTag(int tag) const {
    return _label->getLetter(tag);
}

const Size& LabelBMFont::getContentSize() const {
    // A change such as a new font file does not copy the size, so it is fetched at each query; the
    // cast is needed because that writes to the node.
    const_cast<LabelBMFont*>(this)->takeLabelSize();
    return Node::getContentSize();
}

void LabelBMFont::setColor(const Color3B& color) {
    _label->setColor(color);
}

void LabelBMFont::setOpacityModifyRGB(bool modify) {
    _label->setOpacityModifyRGB(modify);
    // The inner label is normally among the children and is told twice, but it recolours its
    // letters only when the value changes.
    for (Node* child : getChildren()) {
        child->setOpacityModifyRGB(modify);
    }
}

bool LabelBMFont::isOpacityModifyRGB() const {
    return _label->isOpacityModifyRGB();
}

std::string LabelBMFont::getDescription() const {
    return StringUtils::format("<LabelBMFont | Tag = %d, Label = '%s'>", getTag(), getString().c_str());
}

void LabelBMFont::takeLabelSize() {
    setContentSize(_label->getContentSize());
}

}  // namespace engine
