#pragma once

#include <functional>
#include <string>

#include "engine/events/IMEDelegate.h"
#include "engine/scene/clipping/ClippingRectangleNode.h"

namespace engine {
class Label;
class LayerColor;
}  // namespace engine

namespace engine::ui {

/// The line of text inside an `EditBox`. It takes the keyboard, and draws the text or the placeholder, and a caret.
class EditBoxImpl : public ClippingRectangleNode, public IMEDelegate {
public:
    EditBoxImpl();
    ~EditBoxImpl() override;

    const std::string& getText() const { return _text; }
    void setText(const std::string& text);
    void setPlaceHolder(const std::string& text);
    void setFont(const std::string& name, int size);
    void setFontColor(const Color3B& color);
    void setPlaceholderFont(const std::string& name, int size);
    void setPlaceholderFontColor(const Color3B& color);
    /// Sizes both fonts for a box of that height.
    void fitFontsTo(float height);
    void enableSecureEntry();
    /// In UTF-16 units; negative for no limit. It binds typing only.
    void setMaxLength(int length) { _maxLength = length; }

    bool isEditState() const { return _editing; }
    void openKeyboard();
    void closeKeyboard();

    void setContentSize(const Size& size) override;

    bool canAttachWithIME() override { return true; }
    void didAttachWithIME() override;
    bool canDetachWithIME() override { return true; }
    void didDetachWithIME() override;
    void insertText(const char* text, size_t length) override;
    void deleteBackward() override;
    const std::string& getContentText() override { return _text; }
    bool isSecureTextEntry() const override { return _secure; }
    bool coversPoint(const Vec2& worldPoint) const override;
    void touchBeganWhileTyping() override { closeKeyboard(); }

    /// Hears "began", then "changed" for each change, then "ended" and "return".
    std::function<void(const char* event)> onEditingEvent;

private:
    bool hasRoomFor(const std::string& addition) const;
    void edit(const std::string& text);
    void report(const char* event) const;
    std::string shownText() const;
    void refreshLabels();
    void blink(float dt);

    RefPtr<Label> _textLabel;
    RefPtr<Label> _placeholderLabel;
    RefPtr<LayerColor> _caret;
    std::string _text;
    int _maxLength = -1;
    bool _secure = false;
    bool _editing = false;
};

}  // namespace engine::ui
