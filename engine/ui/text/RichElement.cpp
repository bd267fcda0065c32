/*
 * Builds the nodes that a `RichText` lays out. Each kind of element is filled in by its `init()`,
 * which stores its own data and then hands tag, colour and opacity to the base class; `makeNode()`
 * later turns that data into something to draw. Colour and opacity are applied separately, through
 * `tint()`, so the caller decides when a node gets them.
 */
#include "engine/ui/text/RichElement.h"

#include "engine/foundation/FileUtils.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/text/Label.h"

namespace engine::ui {

bool RichElement::init(int tag, const Color3B& color, uint8_t opacity) {
    _tag = tag;
    _color = color;
    _opacity = opacity;
    return true;
}

void RichElement::tint(Node& node) const {
    node.setColor(_color);
    node.setOpacity(_opacity);
}

RichElementText* RichElementText::create(int tag, const Color3B& color, uint8_t opacity, const std::string& text,
                                         const std::string& fontName, float fontSize) {
    return makeInitialized<RichElementText>(&RichElementText::init, tag, color, opacity, text, fontName, fontSize);
}

bool RichElementText::init(int tag, const Color3B& color, uint8_t opacity, const std::string& text,
                           const std::string& fontName, float fontSize) {
    _text = text;
    _fontName = fontName;
    _fontSize = fontSize;
    return RichElement::init(tag, color, opacity);
}

// Also serves the pieces of a wrapped run, each of which gets a label of its own. The font name
// counts as a file when one of that name exists, and as a system font otherwise.
Node* RichElementText::makeLabel(const std::string& text) const {
    if (FileUtils::getInstance()->isFileExist(_fontName)) return Label::createWithTTF(text, _fontName, _fontSize);
    return Label::createWithSystemFont(text, _fontName, _fontSize);
}

RichElementImage* RichElementImage::create(int tag, const Color3B& color, uint8_t opacity,
                                           const std::string& filePath) {
    return makeInitialized<RichElementImage>(&RichElementImage::init, tag, color, opacity, filePath);
}

bool RichElementImage::init(int tag, const Color3B& color, uint8_t opacity, const std::string& filePath) {
    _filePath = filePath;
    return RichElement::init(tag, color, opacity);
}

Node* RichElementImage::makeNode() const {
    return Sprite::create(_filePath);
}

RichElementCustomNode* RichElementCustomNode::create(int tag, const Color3B& color, uint8_t opacity, Node* customNode) {
    return makeInitialized<RichElementCustomNode>(&RichElementCustomNode::init, tag, color, opacity, customNode);
}

bool RichElementCustomNode::init(int tag, const Color3B& color, uint8_t opacity, Node* customNode) {
    // Held by a `RefPtr`, so the node outlives its removal from the container. Unlike text and
    // images, `makeNode()` hands out this same node at every layout.
    _customNode = customNode;
    return RichElement::init(tag, color, opacity);
}

}  // namespace engine::ui
