#pragma once

#include <cstddef>
#include <string>

#include "engine/math/Rect.h"

namespace engine {

/// The keyboard's frame before and after it moves, in design coordinates.
struct IMEKeyboardNotificationInfo {
    Rect begin;
    Rect end;
    float duration = 0;
};

/// Something that takes typed text. Every delegate hears the keyboard come and go; text reaches only the attached one.
class IMEDelegate {
public:
    IMEDelegate();
    virtual ~IMEDelegate();
    IMEDelegate(const IMEDelegate&) = delete;
    IMEDelegate& operator=(const IMEDelegate&) = delete;

    /// Neither opens or closes the keyboard; `setKeyboardOpen` does.
    virtual bool attachWithIME();
    virtual bool detachWithIME();

    virtual bool canAttachWithIME() { return false; }
    virtual void didAttachWithIME() {}
    virtual bool canDetachWithIME() { return false; }
    virtual void didDetachWithIME() {}

    /// UTF-8, not terminated. The return key arrives as "\n".
    virtual void insertText(const char* /*text*/, size_t /*length*/) {}
    virtual void deleteBackward() {}
    virtual const std::string& getContentText();
    virtual bool isSecureTextEntry() const { return false; }

    virtual void keyboardWillShow(IMEKeyboardNotificationInfo&) {}
    virtual void keyboardDidShow(IMEKeyboardNotificationInfo&) {}
    virtual void keyboardWillHide(IMEKeyboardNotificationInfo&) {}
    virtual void keyboardDidHide(IMEKeyboardNotificationInfo&) {}

protected:
    /// Does nothing without a view.
    static void setKeyboardOpen(bool open);
};

}  // namespace engine
