#pragma once

#include "engine/foundation/ScriptEngine.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/controls/FittedWidget.h"
#include "engine/ui/text/EditBoxImpl.h"

namespace engine::ui {

/// A line of text over a nine-slice background. A tap opens the keyboard; the return key, leaving the scene or another
/// field taking the keyboard closes it, and a touch elsewhere does not. Its children are the labels that show the text
/// and the placeholder while it is not edited.
class EditBox : public FittedWidget {
public:
    /// Which keys an on-screen keyboard would offer. A real one has them all.
    enum class InputMode { Any, EmailAddress, Numeric, PhoneNumber, Url, Decimal, SingleLine };
    /// All but `Password` are hints to an on-screen keyboard, as is the label of the return key.
    enum class InputFlag { Password, Sensitive, CapitalizeWords, CapitalizeSentences, CapitalizeAll };
    enum class ReturnType { Default, Done, Send, Search, Go };

    /// Without an image that loads, the box has no background.
    static EditBox* create(const Size& size, const std::string& image, TextureType type = TextureType::File);
    static EditBox* create(const Size& size, Scale9Sprite* background);

    EditBox();
    ~EditBox() override;

    bool initWithSizeAndBackgroundSprite(const Size& size, const std::string& image,
                                         TextureType type = TextureType::File);
    bool initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* background);

    const std::string& getText() const { return _field->getText(); }
    /// Sends no event, and is not held to the maximum length.
    void setText(const std::string& text) { _field->setText(text); }
    const std::string& getPlaceHolder() const { return _placeholder; }
    void setPlaceHolder(const std::string& text);

    // A name or a size that is set alone waits for the other

    void setFont(const std::string& name, int size);
    void setFontName(const std::string& name);
    void setFontSize(int size);
    void setFontColor(const Color3B& color) { _field->setFontColor(color); }
    void setPlaceholderFont(const std::string& name, int size);
    void setPlaceholderFontName(const std::string& name);
    void setPlaceholderFontSize(int size);
    void setPlaceholderFontColor(const Color3B& color) { _field->setPlaceholderFontColor(color); }

    InputMode getInputMode() const { return _inputMode; }
    void setInputMode(InputMode mode) { _inputMode = mode; }
    /// No flag takes `Password` back.
    void setInputFlag(InputFlag flag);
    ReturnType getReturnType() const { return _returnType; }
    void setReturnType(ReturnType type) { _returnType = type; }
    /// 0 until it is set, although there is no limit until then.
    int getMaxLength() const { return _maxLength; }
    /// In UTF-16 units; negative for no limit.
    void setMaxLength(int length);

    void touchDownAction(Ref* sender, TouchEventType type);

    /// Takes the id over. The function is called with the event's name and the box.
    void registerScriptEditBoxHandler(int handler) { _scriptHandler.reset(handler); }
    void unregisterScriptEditBoxHandler() { _scriptHandler.reset(); }
    int getScriptEditBoxHandler() const { return _scriptHandler.id(); }

    void onExit() override;

protected:
    void createRenderers() override;
    void fitRenderers() override;

private:
    static constexpr int kUnsetSize = -1;

    struct Font {
        std::string name;
        int size = kUnsetSize;
    };

    void sendScriptEvent(const char* name);

    RefPtr<EditBoxImpl> _field = makeRef<EditBoxImpl>();
    RefPtr<Scale9Sprite> _background;
    ScriptHandler _scriptHandler;
    std::string _placeholder;
    Font _font;
    Font _placeholderFont;
    InputMode _inputMode = InputMode::Any;
    ReturnType _returnType = ReturnType::Default;
    int _maxLength = 0;
};

}  // namespace engine::ui
