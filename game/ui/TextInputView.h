#pragma once

#include <string>

#include "engine/events/IMEDelegate.h"
#include "engine/foundation/RefPtr.h"

namespace engine {
class Label;
class Node;
class Touch;
}  // namespace engine

/// A bar at the bottom of the window that takes over the typing whenever a text input opens the keyboard, and hands the
/// text back at the end. While it is up, touches do not reach the game. It works by itself for as long as it exists.
class TextInputView : public engine::IMEDelegate {
public:
    /// Ends with the Director.
    static TextInputView* sharedInstance();

    TextInputView();
    ~TextInputView() override;

    bool isShown() const { return _bar != nullptr; }

    void onDoneButtonTapped();
    /// Leaves the input empty; its earlier text does not come back.
    void onCancelButtonTapped();

    void keyboardDidShow(engine::IMEKeyboardNotificationInfo&) override;
    void keyboardDidHide(engine::IMEKeyboardNotificationInfo&) override { hide(); }
    void insertText(const char* text, size_t length) override;
    void deleteBackward() override;
    const std::string& getContentText() override { return _text; }

private:
    void followRunningScene();
    void layoutSubviews();
    void showText();
    void tapped(engine::Touch* touch);
    void hide();

    std::string _text;
    bool _secure = false;
    engine::RefPtr<engine::Node> _bar;
    engine::Label* _textField = nullptr;
    engine::Node* _cancelButton = nullptr;
    engine::Node* _doneButton = nullptr;
};
