/*
 * Declares the loaders for interactive nodes on top of the basic ones. MenuItemLoader and
 * ControlLoader name no node type and hold what their families share, while the loaders derived
 * through LoaderOf add the concrete type. A property travels from the most derived handler down to
 * NodeLoader until one of them takes its name.
 */
#pragma once

#include "engine/editor-support/builder/loaders/BasicLoaders.h"
#include "engine/extension-controls/ControlButton.h"
#include "engine/extension-controls/scrolling/ScrollView.h"
#include "engine/menus/Menu.h"
#include "engine/menus/MenuItemSprite.h"

/// The loaders of what the player touches: menus, buttons and scroll views.
namespace builder {

// Builds on LayerLoader, so a menu also accepts the touch and accelerometer switches of a layer.
class MenuLoader : public LoaderOf<MenuLoader, engine::Menu, LayerLoader> {
protected:
    Node* createNode(Node* parent, CCBReader& reader) override;
};

// A loader for another sort of menu item can derive from this one and inherit the callback and
// "isEnabled".
class MenuItemLoader : public NodeLoader {
protected:
    void onHandleCallback(const Property& property, const std::optional<BlockData>& block) override;
    void onHandleBoolean(const Property& property, bool value) override;
};

class MenuItemImageLoader : public LoaderOf<MenuItemImageLoader, engine::MenuItemImage, MenuItemLoader> {
protected:
    void onHandleSpriteFrame(const Property& property, engine::SpriteFrame* frame) override;
};

class ControlLoader : public NodeLoader {
protected:
    void onHandleBoolean(const Property& property, bool value) override;
    void onHandleControlCallback(const Property& property, const BlockControlData& block) override;
};

// Most of these overrides serve names with a state suffix; those for booleans, points and sizes
// take plain names.
class ControlButtonLoader : public LoaderOf<ControlButtonLoader, engine::extension::ControlButton, ControlLoader> {
protected:
    void onHandleBoolean(const Property& property, bool value) override;
    void onHandleString(const Property& property, const std::string& text) override;
    void onHandleFontName(const Property& property, const std::string& name) override;
    void onHandleScaledFloat(const Property& property, float value) override;
    void onHandlePoint(const Property& property, const Vec2& point) override;
    void onHandleSize(const Property& property, const engine::Size& size) override;
    void onHandleSpriteFrame(const Property& property, engine::SpriteFrame* frame) override;
    void onHandleColor3(const Property& property, const engine::Color3B& color) override;
};

// Does not build on ControlLoader, so "enabled", "selected" and "ccControl" get no handling from
// that class here.
class ScrollViewLoader : public LoaderOf<ScrollViewLoader, engine::extension::ScrollView> {
protected:
    void onHandleSize(const Property& property, const engine::Size& size) override;
    void onHandleBoolean(const Property& property, bool value) override;
    // Takes the nested document as the scrolled container, where CCBFileLoader would put it into a
    // placeholder.
    void onHandleSubDocument(const Property& property, Node* root) override;
    void onHandleFloat(const Property& property, float value) override;
    void onHandleIntegerChoice(const Property& property, int choice) override;
};

}  // namespace builder
