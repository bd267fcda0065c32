#pragma once

#include <array>
#include <optional>
#include <string>

#include "engine/editor-support/builder/Delegates.h"
#include "engine/editor-support/builder/Format.h"
#include "engine/math/BlendFunc.h"

namespace engine {
class Animation;
class SpriteFrame;
class Texture2D;
}  // namespace engine

namespace builder {

class CCBReader;

struct BlockData {
    MenuHandler handler;
    engine::Ref* target;
};

struct BlockControlData {
    ControlHandler handler;
    engine::Ref* target;
    engine::extension::Control::EventType events;
};

/// The property record that is being read. Its node need not be the loader's own: the extra properties of a placeholder
/// go to the embedded root.
struct Property {
    engine::Node* node;
    engine::Node* parent;
    std::string name;
    CCBReader& reader;

    /// The node, if this is the wanted property and the node is a T.
    template <class T>
    T* of(std::string_view wanted) const {
        return name == wanted ? dynamic_cast<T*>(node) : nullptr;
    }

    /// Calls the setter if this is the wanted property, and answers whether it did.
    template <class T, class Parameter, class Argument>
    bool set(std::string_view wanted, void (T::*setter)(Parameter), const Argument& value) const {
        T* target = of<T>(wanted);
        if (target) (target->*setter)(value);
        return target != nullptr;
    }
};

/// Makes the node of a record and applies its properties; by itself, those that every node has. Each property type has
/// a parser and a handler. A subclass overrides the handlers that it needs and passes other names on to its base.
class NodeLoader : public engine::Ref {
public:
    using Node = engine::Node;
    using Vec2 = engine::Vec2;
    using Flips = std::array<bool, 2>;
    /// A value and its variance.
    template <class T>
    using Varied = std::array<T, 2>;

    static NodeLoader* loader() { return engine::makeAutoreleased<NodeLoader>(); }

    virtual Node* loadNode(Node* parent, CCBReader& reader);
    virtual void parseProperties(Node* node, Node* parent, CCBReader& reader);
    /// The numbers, flags and strings of the last record that no handler knew.
    virtual const engine::ValueMap& getCustomProperties() const { return _customProperties; }

protected:
    virtual Node* createNode(Node* parent, CCBReader& reader);

    // A position or a scale reaches the node from its parser, so even one that is meant for another platform applies
    virtual Vec2 parsePosition(const Property& property);
    virtual Vec2 parseScale(const Property& property);
    virtual Vec2 parsePoint(const Property& property);
    virtual Vec2 parseLockedPoint(const Property& property);
    virtual Vec2 parseFloatXY(const Property& property);
    virtual engine::Size parseSize(const Property& property);
    virtual float parseFloat(const Property& property);
    virtual float parseDegrees(const Property& property);
    virtual float parseScaledFloat(const Property& property);
    virtual int parseInteger(const Property& property);
    virtual int parseIntegerChoice(const Property& property);
    virtual Varied<float> parseFloatVariance(const Property& property);
    virtual bool parseBoolean(const Property& property);
    virtual engine::SpriteFrame* parseSpriteFrame(const Property& property);
    virtual engine::Animation* parseAnimation(const Property& property);
    virtual engine::Texture2D* parseTexture(const Property& property);
    virtual std::uint8_t parseByte(const Property& property);
    virtual engine::Color3B parseColor3(const Property& property);
    virtual Varied<engine::Color4F> parseColor4FVariance(const Property& property);
    virtual Flips parseFlip(const Property& property);
    virtual engine::BlendFunc parseBlendFunction(const Property& property);
    virtual std::string parseFntFile(const Property& property);
    virtual std::string parseString(const Property& property);
    virtual std::string parseText(const Property& property);
    virtual std::string parseFontName(const Property& property);
    virtual std::optional<BlockData> parseCallback(const Property& property);
    virtual std::optional<BlockControlData> parseControlCallback(const Property& property);
    virtual Node* parseSubDocument(const Property& property);

    virtual void onHandlePosition(const Property& property, const Vec2& position);
    virtual void onHandleScale(const Property& property, const Vec2& scale);
    virtual void onHandlePoint(const Property& property, const Vec2& point);
    virtual void onHandleFloatXY(const Property& property, const Vec2& pair);
    virtual void onHandleSize(const Property& property, const engine::Size& size);
    virtual void onHandleFloat(const Property& property, float value);
    virtual void onHandleDegrees(const Property& property, float degrees);
    virtual void onHandleInteger(const Property& property, int value);
    virtual void onHandleBoolean(const Property& property, bool value);
    virtual void onHandleString(const Property& property, const std::string& text);
    virtual void onHandleLockedPoint(const Property& property, const Vec2&) { reject(property); }
    virtual void onHandleScaledFloat(const Property& property, float) { reject(property); }
    virtual void onHandleIntegerChoice(const Property& property, int) { reject(property); }
    virtual void onHandleFloatVariance(const Property& property, const Varied<float>&) { reject(property); }
    virtual void onHandleSpriteFrame(const Property& property, engine::SpriteFrame*) { reject(property); }
    virtual void onHandleAnimation(const Property& property, engine::Animation*) { reject(property); }
    virtual void onHandleTexture(const Property& property, engine::Texture2D*) { reject(property); }
    virtual void onHandleByte(const Property& property, std::uint8_t) { reject(property); }
    virtual void onHandleColor3(const Property& property, const engine::Color3B&) { reject(property); }
    virtual void onHandleColor4FVariance(const Property& property, const Varied<engine::Color4F>&) { reject(property); }
    virtual void onHandleFlip(const Property& property, const Flips&) { reject(property); }
    virtual void onHandleBlendFunction(const Property& property, const engine::BlendFunc&) { reject(property); }
    virtual void onHandleFntFile(const Property& property, const std::string&) { reject(property); }
    virtual void onHandleText(const Property& property, const std::string&) { reject(property); }
    virtual void onHandleFontName(const Property& property, const std::string&) { reject(property); }
    virtual void onHandleCallback(const Property& property, const std::optional<BlockData>&) { reject(property); }
    virtual void onHandleControlCallback(const Property& property, const BlockControlData&) { reject(property); }
    virtual void onHandleSubDocument(const Property& property, Node*) { reject(property); }

private:
    static void reject(const Property& property);
    void parseValue(PropertyType type, const Property& property, bool wanted);

    engine::ValueMap _customProperties;
};

/// A loader of the node class T, with the handlers of `Base`.
template <class Self, class T, class Base = NodeLoader>
class LoaderOf : public Base {
public:
    static Self* loader() { return engine::makeAutoreleased<Self>(); }

protected:
    engine::Node* createNode(engine::Node* /*parent*/, CCBReader&) override { return T::create(); }
};

}  // namespace builder
