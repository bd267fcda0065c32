#pragma once

#include <string>

#include "engine/menus/MenuItem.h"

namespace engine {

/// An item that shows a label, which grows while it is pressed and is grey while it is disabled.
class MenuItemLabel : public MenuItem {
public:
    static constexpr int kZoomActionTag = -1061138430;

    static MenuItemLabel* create(Node* label);

    bool initWithLabelNode(Node* label, MenuCallback callback);

    Node* getLabel() const { return faceIn(_label); }
    /// Any node serves. The item takes its size.
    void setLabel(Node* label);
    /// Nothing for a label node that has no text.
    void setString(const std::string& text);
    const Color3B& getDisabledColor() const { return _disabledColor; }
    void setDisabledColor(const Color3B& color) { _disabledColor = color; }

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    void fitLabel();

private:
    void zoomTo(float scale);

    WeakRef<Node> _label;
    Color3B _enabledColor{0, 0, 0};
    Color3B _disabledColor{0, 0, 0};
    float _restScale = 0;  ///< The scale before the press.
};

/// Only a type that scripts know; nothing makes one.
class MenuItemAtlasFont : public MenuItemLabel {};

/// A label item that makes its own label in a system font.
class MenuItemFont : public MenuItemLabel {
public:
    static MenuItemFont* create(const std::string& text);

    // The font of the items made from now on

    static int getFontSize();
    static void setFontSize(int size);
    static const std::string& getFontName();
    static void setFontName(const std::string& name);

    bool initWithText(const std::string& text, MenuCallback callback);

    // The font of this item

    int getFontSizeObj() const { return _fontSize; }
    void setFontSizeObj(int size);
    const std::string& getFontNameObj() const { return _fontName; }
    void setFontNameObj(const std::string& name);

private:
    int _fontSize = 0;
    std::string _fontName;
};

}  // namespace engine
