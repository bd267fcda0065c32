#pragma once

#include <array>
#include <functional>
#include <string>

#include "engine/events/IMEDelegate.h"
#include "engine/scene/clipping/ClippingRectangleNode.h"

namespace engine {
class Label;
class LayerColor;
}  // namespace engine

namespace engine::ui {

/// The line of text inside an `EditBox`. While it has the keyboard it draws the text or the placeholder, and a caret;
/// otherwise it is hidden, and two labels that the box holds as its own children show the text or the placeholder.
class EditBoxImpl : public ClippingRectangleNode, public IMEDelegate {
public:
    EditBoxImpl();
    ~EditBoxImpl() override;

    /// The text label and the placeholder label, for the box to hold.
    std::array<Label*, 2> getRestingLabels() const { return {_restingText.get(), _restingPlaceholder.get()}; }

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

    /// Hears "began", then "changed" for each change, then "ended" and "return".
    std::function<void(const char* event)> onEditingEvent;

private:
    bool hasRoomFor(const std::string& addition) const;
    void edit(const std::string& text);
    void report(const char* event) const;
    std::string shownText() const;
    void refreshLabels();
    void refreshRestingLabels();
    void refreshField();
    void blink(float dt);

    RefPtr<Label> _restingText;
    RefPtr<Label> _restingPlaceholder;
    RefPtr<Label> _textLabel;  ///< The field's own, shown while editing, as are the two below.
    RefPtr<Label> _placeholderLabel;
    RefPtr<LayerColor> _caret;
    std::string _text;
    int _maxLength = -1;
    bool _secure = false;
    bool _editing = false;
};

}  // namespace engine::ui
