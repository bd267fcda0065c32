/*
 * Applies the decoded properties of layers, sprites, labels and nested documents to the nodes
 * being built. Each handler receives one kind of value, compares the property's name with those it
 * knows and passes an unknown name to the same handler of its base loader. A false from
 * property.set, or a null from property.of, is taken to mean that the name is another one. A new
 * name therefore has to be tested before the call to the base.
 */
#include "engine/editor-support/builder/loaders/BasicLoaders.h"

#include "engine/editor-support/builder/CCBReader.h"
#include "engine/editor-support/builder/timeline/KeyframeActions.h"
#include "engine/foundation/NumberCast.h"

using namespace engine;
using ui::Scale9Sprite;

namespace builder {

void LayerLoader::onHandleBoolean(const Property& property, bool value) {
    if (property.set("isTouchEnabled", &Layer::setTouchEnabled, value)) return;
    if (property.set("isAccelerometerEnabled", &Layer::setAccelerometerEnabled, value)) return;
    // These two names are taken without any effect, so that they do not go on to the base handler.
    if (property.name == "isMouseEnabled" || property.name == "isKeyboardEnabled") return;
    LoaderOf::onHandleBoolean(property, value);
}

void LayerGradientLoader::onHandleColor3(const Property& property, const Color3B& color) {
    if (property.set("startColor", &LayerGradient::setStartColor, color)) return;
    if (property.set("endColor", &LayerGradient::setEndColor, color)) return;
    LoaderOf::onHandleColor3(property, color);
}

void LayerGradientLoader::onHandleByte(const Property& property, std::uint8_t value) {
    if (property.set("startOpacity", &LayerGradient::setStartOpacity, value)) return;
    if (property.set("endOpacity", &LayerGradient::setEndOpacity, value)) return;
    LoaderOf::onHandleByte(property, value);
}

void LayerGradientLoader::onHandleBlendFunction(const Property& property, const BlendFunc& blend) {
    if (!property.set("blendFunc", &LayerColor::setBlendFunc, blend)) LoaderOf::onHandleBlendFunction(property, blend);
}

void LayerGradientLoader::onHandlePoint(const Property& property, const Vec2& point) {
    if (!property.set("vector", &LayerGradient::setVector, point)) LoaderOf::onHandlePoint(property, point);
}

void SpriteLoader::onHandleSpriteFrame(const Property& property, SpriteFrame* frame) {
    if (property.name != "displayFrame") return LoaderOf::onHandleSpriteFrame(property, frame);
    // The frame is handed on even when it is null, unlike in Scale9SpriteLoader, which keeps the
    // present frame then.
    showSpriteFrame(property.node, frame);
}

void SpriteLoader::onHandleFlip(const Property& property, const Flips& flips) {
    auto* sprite = property.of<Sprite>("flip");
    if (!sprite) return LoaderOf::onHandleFlip(property, flips);
    sprite->setFlippedX(flips[0]);
    sprite->setFlippedY(flips[1]);
}

void LabelLoader::onHandleText(const Property& property, const std::string& text) {
    // The cast names the overload of setString to use, as a template parameter cannot be deduced
    // from an overloaded name.
    if (!property.set("string", static_cast<void (Label::*)(const std::string&)>(&Label::setString), text))
        Tinted::onHandleText(property, text);
}

void LabelBMFontLoader::onHandleFntFile(const Property& property, const std::string& path) {
    auto* label = property.of<Label>("fntFile");
    if (!label) return LoaderOf::onHandleFntFile(property, path);
    label->setBMFontFilePath(path);
}

void LabelTTFLoader::onHandleFontName(const Property& property, const std::string& name) {
    if (!property.set("fontName", &Label::setSystemFontName, name)) LoaderOf::onHandleFontName(property, name);
}

void LabelTTFLoader::onHandleScaledFloat(const Property& property, float value) {
    if (!property.set("fontSize", &Label::setSystemFontSize, value)) LoaderOf::onHandleScaledFloat(property, value);
}

void LabelTTFLoader::onHandleIntegerChoice(const Property& property, int choice) {
    // The stored number is cast unchecked, so the order of the alignment enums is part of the
    // document format.
    if (property.set("horizontalAlignment", &Label::setHorizontalAlignment, static_cast<TextHAlignment>(choice)))
        return;
    if (property.set("verticalAlignment", &Label::setVerticalAlignment, static_cast<TextVAlignment>(choice))) return;
    LoaderOf::onHandleIntegerChoice(property, choice);
}

void LabelTTFLoader::onHandleSize(const Property& property, const Size& size) {
    auto* label = property.of<Label>("dimensions");
    if (!label) return LoaderOf::onHandleSize(property, size);
    // The label takes whole unsigned sides but the document gives floats, and a plain cast of a
    // negative float to unsigned is undefined in C++.
    label->setDimensions(numberCast<unsigned>(size.width), numberCast<unsigned>(size.height));
}

Node* Scale9SpriteLoader::createNode(Node* parent, CCBReader& reader) {
    Node* sprite = LoaderOf::createNode(parent, reader);
    // Set at creation, before a property can refer to the node, so this is a starting value that
    // does not overwrite one from the document.
    sprite->setAnchorPoint(Vec2::ZERO);
    return sprite;
}

void Scale9SpriteLoader::onHandleSpriteFrame(const Property& property, SpriteFrame* frame) {
    auto* sprite = property.of<Scale9Sprite>("spriteFrame");
    if (!sprite) return LoaderOf::onHandleSpriteFrame(property, frame);
    // Without a frame the sprite keeps the one it has, and the property still counts as handled.
    if (frame) sprite->setSpriteFrame(frame);
}

void Scale9SpriteLoader::onHandleSize(const Property& property, const Size& size) {
    // The size of this sprite comes from "preferedSize", so "contentSize" is swallowed here rather
    // than passed to the base, which might resize the node. The spelling of "preferedSize" is the
    // document's key and must stay as it is to match.
    if (property.name == "contentSize") return;
    if (!property.set("preferedSize", &Scale9Sprite::setPreferredSize, size)) LoaderOf::onHandleSize(property, size);
}

void Scale9SpriteLoader::onHandleFloat(const Property& property, float value) {
    if (property.set("insetLeft", &Scale9Sprite::setInsetLeft, value)) return;
    if (property.set("insetTop", &Scale9Sprite::setInsetTop, value)) return;
    if (property.set("insetRight", &Scale9Sprite::setInsetRight, value)) return;
    if (property.set("insetBottom", &Scale9Sprite::setInsetBottom, value)) return;
    LoaderOf::onHandleFloat(property, value);
}

void CCBFileLoader::onHandleSubDocument(const Property& property, Node* root) {
    auto* placeholder = property.of<CCBFile>("ccbFile");
    if (!placeholder) return LoaderOf::onHandleSubDocument(property, root);
    // A second sub-document displaces the first, which its playing actions would otherwise keep.
    if (Node* displaced = placeholder->getCCBFileNode(); displaced && displaced != root) {
        property.reader.dropSubDocument(*displaced);
    }
    placeholder->setCCBFileNode(root);
}

}  // namespace builder
