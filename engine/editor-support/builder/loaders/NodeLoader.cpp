#include "engine/editor-support/builder/loaders/NodeLoader.h"

#include "engine/editor-support/builder/CCBFile.h"
#include "engine/editor-support/builder/CCBReader.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/legacy/Array.h"
#include "engine/foundation/legacy/String.h"

using namespace engine;

namespace builder {

namespace {

/// The platforms are 0 for all and 1 for ours.
constexpr int kLastOwnPlatform = 1;

// While a read lasts, the user object of a document's root lists the extra properties that a placeholder may set.

void publishExtraProperty(Node& root, const std::string& name) {
    auto* names = dynamic_cast<__Array*>(root.getUserObject());
    if (!names) root.setUserObject(names = __Array::create());
    names->addObject(__String::create(name));
}

bool acceptsExtraProperty(const Node& root, const std::string& name) {
    const auto* names = dynamic_cast<__Array*>(root.getUserObject());
    return names && std::any_of(names->begin(), names->end(), [&](Ref* element) {
               const auto* text = dynamic_cast<__String*>(element);
               return text && name == text->getCString();
           });
}

}  // namespace

Node* NodeLoader::createNode(Node* /*parent*/, CCBReader&) {
    return Node::create();
}

Node* NodeLoader::loadNode(Node* parent, CCBReader& reader) {
    Node* node = createNode(parent, reader);
    _customProperties.clear();
    return node;
}

void NodeLoader::parseProperties(Node* node, Node* parent, CCBReader& reader) {
    const std::size_t regularCount = reader.readCount();
    const std::size_t count = regularCount + reader.readCount();
    const auto* placeholder = dynamic_cast<CCBFile*>(node);

    for (std::size_t i = 0; i < count; ++i) {
        const auto type = reader.readEnum<PropertyType>();
        Property property{node, parent, reader.readCachedString(), reader};
        bool wanted = reader.readByte() <= kLastOwnPlatform;
        if (!reader.ok()) return;

        const bool isExtra = i >= regularCount;
        if (isExtra && placeholder && placeholder->getCCBFileNode()) {
            property.node = placeholder->getCCBFileNode();
            wanted = wanted && acceptsExtraProperty(*property.node, property.name);
        } else if (isExtra && node == reader.getAnimationManager()->getRootNode()) {
            publishExtraProperty(*node, property.name);
        }
        parseValue(type, property, wanted);
    }
}

void NodeLoader::parseValue(PropertyType type, const Property& property, bool wanted) {
    const auto handle = [&](auto handler, const auto& value) {
        if (wanted && property.reader.ok()) (this->*handler)(property, value);
    };
    using Type = PropertyType;
    using Self = NodeLoader;
    switch (type) {
        case Type::Position: return handle(&Self::onHandlePosition, parsePosition(property));
        case Type::Size: return handle(&Self::onHandleSize, parseSize(property));
        case Type::Point: return handle(&Self::onHandlePoint, parsePoint(property));
        case Type::LockedPoint: return handle(&Self::onHandleLockedPoint, parseLockedPoint(property));
        case Type::Scale: return handle(&Self::onHandleScale, parseScale(property));
        case Type::Degrees: return handle(&Self::onHandleDegrees, parseDegrees(property));
        case Type::Integer: return handle(&Self::onHandleInteger, parseInteger(property));
        case Type::Float: return handle(&Self::onHandleFloat, parseFloat(property));
        case Type::FloatVariance: return handle(&Self::onHandleFloatVariance, parseFloatVariance(property));
        case Type::Boolean: return handle(&Self::onHandleBoolean, parseBoolean(property));
        case Type::SpriteFrame: return handle(&Self::onHandleSpriteFrame, parseSpriteFrame(property));
        case Type::Texture: return handle(&Self::onHandleTexture, parseTexture(property));
        case Type::Byte: return handle(&Self::onHandleByte, parseByte(property));
        case Type::Color3: return handle(&Self::onHandleColor3, parseColor3(property));
        case Type::Color4FVariance: return handle(&Self::onHandleColor4FVariance, parseColor4FVariance(property));
        case Type::Flip: return handle(&Self::onHandleFlip, parseFlip(property));
        case Type::BlendFunction: return handle(&Self::onHandleBlendFunction, parseBlendFunction(property));
        case Type::FntFile:
            return handle(&Self::onHandleFntFile, property.reader.getCCBRootPath() + parseFntFile(property));
        case Type::Text: return handle(&Self::onHandleText, parseText(property));
        case Type::FontName: return handle(&Self::onHandleFontName, parseFontName(property));
        case Type::IntegerChoice: return handle(&Self::onHandleIntegerChoice, parseIntegerChoice(property));
        case Type::Callback: return handle(&Self::onHandleCallback, parseCallback(property));
        case Type::Animation: return handle(&Self::onHandleAnimation, parseAnimation(property));
        case Type::SubDocument: {
            Node* root = parseSubDocument(property);
            const unsigned holders = root ? root->getReferenceCount() : 0;
            handle(&Self::onHandleSubDocument, root);
            if (root && root->getReferenceCount() <= holders) property.reader.dropSubDocument(*root);
            return;
        }
        case Type::String: return handle(&Self::onHandleString, parseString(property));
        case Type::ControlCallback:
            if (const auto block = parseControlCallback(property)) handle(&Self::onHandleControlCallback, *block);
            return;
        case Type::ScaledFloat: return handle(&Self::onHandleScaledFloat, parseScaledFloat(property));
        case Type::FloatXY: return handle(&Self::onHandleFloatXY, parseFloatXY(property));
    }
    engine::log("Unexpected property type: '%d'!\n", static_cast<int>(type));
}

void NodeLoader::reject(const Property& property) {
    engine::log("Unexpected property: '%s'!\n", engine::printable(property.name).c_str());
}

void NodeLoader::onHandlePosition(const Property& property, const Vec2& position) {
    if (!property.set("position", &Node::setPosition, position)) reject(property);
}

void NodeLoader::onHandleScale(const Property& property, const Vec2& scale) {
    if (property.name != "scale") return reject(property);
    property.node->setScaleX(scale.x);
    property.node->setScaleY(scale.y);
}

void NodeLoader::onHandlePoint(const Property& property, const Vec2& point) {
    if (!property.set("anchorPoint", &Node::setAnchorPoint, point)) reject(property);
}

void NodeLoader::onHandleFloatXY(const Property& property, const Vec2& pair) {
    if (property.name != "skew") return reject(property);
    property.node->setSkewX(pair.x);
    property.node->setSkewY(pair.y);
}

void NodeLoader::onHandleSize(const Property& property, const Size& size) {
    if (!property.set("contentSize", &Node::setContentSize, size)) reject(property);
}

void NodeLoader::onHandleFloat(const Property& property, float value) {
    _customProperties[property.name] = value;
}

void NodeLoader::onHandleDegrees(const Property& property, float degrees) {
    if (property.set("rotation", &Node::setRotation, degrees)) return;
    if (property.set("rotationX", &Node::setRotationSkewX, degrees)) return;
    if (!property.set("rotationY", &Node::setRotationSkewY, degrees)) reject(property);
}

void NodeLoader::onHandleInteger(const Property& property, int value) {
    if (!property.set("tag", &Node::setTag, value)) _customProperties[property.name] = value;
}

void NodeLoader::onHandleBoolean(const Property& property, bool value) {
    if (property.set("visible", &Node::setVisible, value)) return;
    if (property.set("ignoreAnchorPointForPosition", &Node::ignoreAnchorPointForPosition, value)) return;
    _customProperties[property.name] = value;
}

void NodeLoader::onHandleString(const Property& property, const std::string& text) {
    _customProperties[property.name] = text;
}

}  // namespace builder
