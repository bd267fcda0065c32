#pragma once

#include <string>

#include "engine/events/IMEDelegate.h"
#include "engine/text/Label.h"

namespace engine {

class TextFieldTTF;

/// Hears what a text field is about to do. Answering true refuses it.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;

    virtual bool onAttachWithIME(TextFieldTTF* /*sender*/) { return false; }
    virtual bool onDetachWithIME(TextFieldTTF* /*sender*/) { return false; }
    virtual bool onInsertText(TextFieldTTF* /*sender*/, const char* /*text*/, size_t /*length*/) { return false; }
    virtual bool onDeleteBackward(TextFieldTTF* /*sender*/, const char* /*text*/, size_t /*length*/) { return false; }
    /// True when the delegate has drawn the field itself.
    virtual bool onVisit(TextFieldTTF* /*sender*/, Renderer*, const Mat4& /*transform*/, uint32_t /*flags*/) {
        return false;
    }
};

/// A label that takes typed text, and shows a placeholder while it has none. A line feed ends the input.
class TextFieldTTF : public Label, public IMEDelegate {
public:
    bool initWithPlaceHolder(const std::string& placeholder, const std::string& fontName, float fontSize);

    /// Also opens the keyboard.
    bool attachWithIME() override;
    /// Also closes the keyboard.
    bool detachWithIME() override;
    bool canAttachWithIME() override;
    bool canDetachWithIME() override;
    void insertText(const char* text, size_t length) override;
    void deleteBackward() override;
    const std::string& getContentText() override { return _inputText; }

    /// The delegate is not owned.
    void setDelegate(TextFieldDelegate* delegate) { _delegate = delegate; }
    TextFieldDelegate* getDelegate() const { return _delegate; }

    void setString(const std::string& text) override;
    /// The input, never the placeholder or the mask.
    const std::string& getString() const override { return _inputText; }
    /// The input's length in characters.
    int getCharCount() const;
    void setTextColor(const Color4B& color) override;

    virtual void setPlaceHolder(const std::string& text);
    virtual const std::string& getPlaceHolder() const { return _placeHolder; }
    virtual void setColorSpaceHolder(const Color3B& color);
    virtual void setColorSpaceHolder(const Color4B& color);
    virtual const Color4B& getColorSpaceHolder() const { return _placeHolderColor; }

    /// Shows a bullet for each byte of the input.
    virtual void setSecureTextEntry(bool secure);
    bool isSecureTextEntry() const override { return _secureTextEntry; }

    using Label::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

private:
    void showInput();

    TextFieldDelegate* _delegate = nullptr;
    std::string _inputText;
    std::string _placeHolder;
    Color4B _placeHolderColor{127, 127, 127, 255};
    Color4B _inputColor{255, 255, 255, 255};
    bool _secureTextEntry = false;
};

}  // namespace engine
