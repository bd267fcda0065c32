/*
 * Declares which node type goes with which loader, and which kinds of property a loader handles
 * beyond those of its base. LoaderOf takes the loader itself, its node type and, where it is not
 * the default, the base loader to build on. Handlers are overridden by kind of value and not by
 * property name, so an override also receives names that belong to its bases and has to pass them
 * on. Tinted can be slipped in between a loader and its base to add the shared colour properties.
 */
#pragma once

#include "engine/editor-support/builder/CCBFile.h"
#include "engine/editor-support/builder/loaders/NodeLoader.h"
#include "engine/scene/layers/LayerColor.h"
#include "engine/scene/layers/LayerGradient.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/Scale9Sprite.h"

/// The loaders of layers, sprites, labels and sub-documents.
namespace builder {

/// Adds "color", "opacity" and "blendFunc" to a loader. A node that has no blend function ignores the last.
template <class Base>
class Tinted : public Base {
protected:
    // The setter is the one of Node, so this works for whatever node type the final loader
    // creates.
    void onHandleColor3(const Property& property, const engine::Color3B& color) override {
        if (!property.set("color", &engine::Node::setColor, color)) Base::onHandleColor3(property, color);
    }
    void onHandleByte(const Property& property, std::uint8_t value) override {
        if (!property.set("opacity", &engine::Node::setOpacity, value)) Base::onHandleByte(property, value);
    }
    void onHandleBlendFunction(const Property& property, const engine::BlendFunc& blend) override {
        if (property.name != "blendFunc") return Base::onHandleBlendFunction(property, blend);
        // BlendProtocol is an interface apart from Node, so it takes a dynamic_cast to find out
        // whether this node has it.
        if (auto* blended = dynamic_cast<engine::BlendProtocol*>(property.node)) blended->setBlendFunc(blend);
    }
};

// Also the base of the loaders for coloured layers, gradients and menus, which get its touch and
// accelerometer switches that way.
class LayerLoader : public LoaderOf<LayerLoader, engine::Layer> {
protected:
    void onHandleBoolean(const Property& property, bool value) override;
};

// Needs no handlers of its own: Tinted supplies the colour properties and LayerLoader the
// switches.
class LayerColorLoader : public LoaderOf<LayerColorLoader, engine::LayerColor, Tinted<LayerLoader>> {};

// Builds on LayerLoader without Tinted, because a gradient has a start and an end for both colour
// and opacity. Plain "color" and "opacity" are not taken here and go on to the base loader, while
// "blendFunc" needs a handler of its own.
class LayerGradientLoader : public LoaderOf<LayerGradientLoader, engine::LayerGradient, LayerLoader> {
protected:
    void onHandleColor3(const Property& property, const engine::Color3B& color) override;
    void onHandleByte(const Property& property, std::uint8_t value) override;
    void onHandleBlendFunction(const Property& property, const engine::BlendFunc& blend) override;
    void onHandlePoint(const Property& property, const Vec2& point) override;
};

class SpriteLoader : public LoaderOf<SpriteLoader, engine::Sprite, Tinted<NodeLoader>> {
protected:
    void onHandleSpriteFrame(const Property& property, engine::SpriteFrame* frame) override;
    void onHandleFlip(const Property& property, const Flips& flips) override;
};

// Names no node type, as it only holds what the two label loaders below share. Both of those use
// Label and differ in the font properties they accept.
class LabelLoader : public Tinted<NodeLoader> {
protected:
    void onHandleText(const Property& property, const std::string& text) override;
};

class LabelBMFontLoader : public LoaderOf<LabelBMFontLoader, engine::Label, LabelLoader> {
protected:
    void onHandleFntFile(const Property& property, const std::string& path) override;
};

class LabelTTFLoader : public LoaderOf<LabelTTFLoader, engine::Label, LabelLoader> {
protected:
    void onHandleFontName(const Property& property, const std::string& name) override;
    void onHandleScaledFloat(const Property& property, float value) override;
    void onHandleIntegerChoice(const Property& property, int choice) override;
    void onHandleSize(const Property& property, const engine::Size& size) override;
};

class Scale9SpriteLoader : public LoaderOf<Scale9SpriteLoader, engine::ui::Scale9Sprite, Tinted<NodeLoader>> {
protected:
    Node* createNode(Node* parent, CCBReader& reader) override;
    void onHandleSpriteFrame(const Property& property, engine::SpriteFrame* frame) override;
    void onHandleSize(const Property& property, const engine::Size& size) override;
    void onHandleFloat(const Property& property, float value) override;
};

// The node is a placeholder, and the root of the nested document is put into it when the
// sub-document property arrives.
class CCBFileLoader : public LoaderOf<CCBFileLoader, CCBFile> {
protected:
    void onHandleSubDocument(const Property& property, Node* root) override;
};

}  // namespace builder
