#pragma once

#include <vector>

#include "engine/events/IMEDelegate.h"

namespace engine {

/// Knows every `IMEDelegate`, and which one is attached to the keyboard.
class IMEDispatcher {
public:
    static IMEDispatcher* sharedDispatcher();

    void addDelegate(IMEDelegate* delegate);
    /// Detaches the delegate without telling it.
    void removeDelegate(IMEDelegate* delegate);
    /// Succeeds when the delegate agrees to attach and the attached one, if any, to detach.
    bool attachDelegateWithIME(IMEDelegate* delegate);
    bool detachDelegateWithIME(IMEDelegate* delegate);
    IMEDelegate* getAttached() const { return _attached; }
    /// An accessory takes the typing in place of the attached delegate. Null for none.
    void setAccessory(IMEDelegate* accessory) { _accessory = accessory; }

    // To the attached delegate
    void dispatchInsertText(const char* text, size_t length);
    void dispatchDeleteBackward();

    // To every delegate, newest first
    void dispatchKeyboardWillShow(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidShow(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardWillHide(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidHide(IMEKeyboardNotificationInfo& info);

private:
    using Notification = void (IMEDelegate::*)(IMEKeyboardNotificationInfo&);

    IMEDelegate* typist() const { return _accessory ? _accessory : _attached; }
    bool isRegistered(const IMEDelegate* delegate) const;
    void notifyAll(Notification notification, IMEKeyboardNotificationInfo& info);

    std::vector<IMEDelegate*> _delegates;  ///< Oldest first.
    IMEDelegate* _attached = nullptr;
    IMEDelegate* _accessory = nullptr;
};

}  // namespace engine
