// The parser of each property type.

#include "engine/editor-support/builder/CCBReader.h"
#include "engine/editor-support/builder/Units.h"
#include "engine/editor-support/builder/loaders/NodeLoader.h"
#include "engine/main-loop/Director.h"
#include "engine/renderer/textures/SpriteFrame.h"
#include "engine/renderer/textures/TextureCache.h"
#include "engine/scene/sprites/AnimationCache.h"

using namespace engine;
using extension::Control;

namespace builder {

namespace {

CCBAnimationManager& managerOf(const Property& property) {
    return *property.reader.getAnimationManager();
}

bool isAnimated(const Property& property) {
    return property.reader.getAnimatedProperties().contains(property.name);
}

void keepBaseValue(const Property& property, const Value& value) {
    if (isAnimated(property)) managerOf(property).setBaseValue(value, property.node, property.name);
}

template <class Scalar>
Scalar keptAsBase(const Property& property, Scalar value) {
    keepBaseValue(property, Value(value));
    return value;
}

/// Reads a pair and its unit, which the property's keyframes share.
template <class Unit>
std::pair<Vec2, Unit> readMeasuredPair(const Property& property) {
    const Vec2 pair = property.reader.readPair();
    const int unit = property.reader.readInt(false);
    keepBaseValue(property, Value(ValueVector{Value(pair.x), Value(pair.y), Value(unit)}));
    return {pair, static_cast<Unit>(unit)};
}

Color4F readColor4F(CCBReader& reader) {
    return Color4F{reader.readFloat(), reader.readFloat(), reader.readFloat(), reader.readFloat()};
}

void listCallback(const Property& property, TargetType type, const std::string& selector, int events) {
    CCBReader& reader = property.reader;
    if (type == TargetType::DocumentRoot) {
        reader.addDocumentCallbackNode(property.node);
        reader.addDocumentCallbackName(selector);
        reader.addDocumentCallbackControlEvents(events);
    } else {
        reader.addOwnerCallbackNode(property.node);
        reader.addOwnerCallbackName(selector);
        reader.addOwnerCallbackControlEvents(events);
    }
}

/// Asks the target, and then the reader's resolver.
template <class Handler>
Handler resolve(const Property& property, Ref* target, const std::string& selector,
                Handler (CCBSelectorResolver::*ask)(Ref*, const char*)) {
    if (!target || selector.empty() || !property.reader.ok()) return nullptr;
    for (auto* resolver : {dynamic_cast<CCBSelectorResolver*>(target), property.reader.getCCBSelectorResolver()}) {
        if (!resolver) continue;
        if (const Handler handler = (resolver->*ask)(target, selector.c_str())) return handler;
    }
    return nullptr;
}

}  // namespace

Vec2 NodeLoader::parsePosition(const Property& property) {
    const auto [stored, type] = readMeasuredPair<PositionType>(property);
    const Vec2 position = getAbsolutePosition(stored, type, managerOf(property).getContainerSize(property.parent));
    property.node->setPosition(position);
    return position;
}

Vec2 NodeLoader::parseScale(const Property& property) {
    const auto [stored, type] = readMeasuredPair<ScaleType>(property);
    setRelativeScale(property.node, stored.x, stored.y, type);
    return stored * getScaleFactor(type);
}

Size NodeLoader::parseSize(const Property& property) {
    const Vec2 stored = property.reader.readPair();
    return getAbsoluteSize(Size(stored.x, stored.y), property.reader.readEnum<SizeType>(),
                           managerOf(property).getContainerSize(property.parent));
}

float NodeLoader::parseScaledFloat(const Property& property) {
    const float stored = property.reader.readFloat();
    return stored * getScaleFactor(property.reader.readEnum<ScaleType>());
}

Vec2 NodeLoader::parsePoint(const Property& property) {
    return property.reader.readPair();
}

Vec2 NodeLoader::parseLockedPoint(const Property& property) {
    return property.reader.readPair();
}

Vec2 NodeLoader::parseFloatXY(const Property& property) {
    return property.reader.readPair();
}

float NodeLoader::parseFloat(const Property& property) {
    return property.reader.readFloat();
}

float NodeLoader::parseDegrees(const Property& property) {
    return keptAsBase(property, property.reader.readFloat());
}

int NodeLoader::parseInteger(const Property& property) {
    return property.reader.readInt(true);
}

int NodeLoader::parseIntegerChoice(const Property& property) {
    return property.reader.readInt(true);
}

NodeLoader::Varied<float> NodeLoader::parseFloatVariance(const Property& property) {
    return {property.reader.readFloat(), property.reader.readFloat()};
}

bool NodeLoader::parseBoolean(const Property& property) {
    return keptAsBase(property, property.reader.readBool());
}

std::uint8_t NodeLoader::parseByte(const Property& property) {
    return keptAsBase(property, property.reader.readByte());
}

NodeLoader::Varied<Color4F> NodeLoader::parseColor4FVariance(const Property& property) {
    return {readColor4F(property.reader), readColor4F(property.reader)};
}

NodeLoader::Flips NodeLoader::parseFlip(const Property& property) {
    return {property.reader.readBool(), property.reader.readBool()};
}

BlendFunc NodeLoader::parseBlendFunction(const Property& property) {
    return {static_cast<std::uint32_t>(property.reader.readInt(false)),
            static_cast<std::uint32_t>(property.reader.readInt(false))};
}

std::string NodeLoader::parseFntFile(const Property& property) {
    return property.reader.readCachedString();
}

std::string NodeLoader::parseString(const Property& property) {
    return property.reader.readCachedString();
}

std::string NodeLoader::parseText(const Property& property) {
    return property.reader.readCachedString();
}

std::string NodeLoader::parseFontName(const Property& property) {
    return property.reader.readCachedString();
}

Color3B NodeLoader::parseColor3(const Property& property) {
    const Color3B color = property.reader.readColor();
    keepBaseValue(property, colorValue(color));
    return color;
}

SpriteFrame* NodeLoader::parseSpriteFrame(const Property& property) {
    const std::string sheet = property.reader.readCachedString();
    SpriteFrame* frame = property.reader.loadSpriteFrame(sheet, property.reader.readCachedString());
    if (frame && isAnimated(property)) managerOf(property).setObject(frame, property.node, property.name);
    return frame;
}

Texture2D* NodeLoader::parseTexture(const Property& property) {
    const std::string path = property.reader.getCCBRootPath() + property.reader.readCachedString();
    return path.empty() ? nullptr : Director::getInstance()->getTextureCache()->addImage(path);
}

Animation* NodeLoader::parseAnimation(const Property& property) {
    CCBReader& reader = property.reader;
    const std::string file = CCBReader::lastPathComponent(reader.getCCBRootPath() + reader.readCachedString());
    const std::string name = CCBReader::lastPathComponent(reader.readCachedString());
    if (name.empty()) return nullptr;
    AnimationCache::getInstance()->addAnimationsWithFile(file);
    return AnimationCache::getInstance()->getAnimation(name);
}

std::optional<BlockData> NodeLoader::parseCallback(const Property& property) {
    const std::string selector = property.reader.readCachedString();
    const auto type = property.reader.readEnum<TargetType>();
    if (property.reader.isJSControlled()) {
        if (type == TargetType::DocumentRoot || type == TargetType::Owner) {
            listCallback(property, type, selector, static_cast<int>(Control::EventType::TOUCH_DOWN));
        }
        return std::nullopt;
    }
    Ref* target = managerOf(property).getTarget(type);
    const auto handler = resolve(property, target, selector, &CCBSelectorResolver::onResolveCCBCCMenuItemSelector);
    if (!handler) return std::nullopt;
    return BlockData{handler, target};
}

std::optional<BlockControlData> NodeLoader::parseControlCallback(const Property& property) {
    const std::string selector = property.reader.readCachedString();
    const auto type = property.reader.readEnum<TargetType>();
    const int events = property.reader.readInt(false);
    if (property.reader.isJSControlled()) {
        if (type != TargetType::None) listCallback(property, type, selector, events);
        return std::nullopt;
    }
    Ref* target = managerOf(property).getTarget(type);
    const auto handler = resolve(property, target, selector, &CCBSelectorResolver::onResolveCCBCCControlSelector);
    if (!handler) return std::nullopt;
    return BlockControlData{handler, target, static_cast<Control::EventType>(events)};
}

Node* NodeLoader::parseSubDocument(const Property& property) {
    // The sub-document may use this very loader.
    ValueMap ownProperties = std::exchange(_customProperties, {});
    Node* root = property.reader.loadSubDocument(property.reader.readCachedString(), property.node->getContentSize());
    _customProperties = std::move(ownProperties);
    return root;
}

}  // namespace builder
