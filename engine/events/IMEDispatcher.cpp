/*
 * Sends typed text to a single delegate and keyboard notifications to all registered ones.
 * Delegates are kept as raw pointers and add or remove themselves, so a callback may change the
 * list or destroy a delegate while a method here is still running. For that reason a pointer is
 * looked up in the list again before it is used after such a call.
 */
#include "engine/events/IMEDispatcher.h"

#include <algorithm>
#include <utility>

namespace engine {

IMEDispatcher* IMEDispatcher::sharedDispatcher() {
    // Never destroyed, because a delegate may die as late as the process does.
    static auto* dispatcher = new IMEDispatcher();
    return dispatcher;
}

bool IMEDispatcher::isRegistered(const IMEDelegate* delegate) const {
    // Compares addresses only, so the delegate asked about may already be destroyed.
    return std::ranges::find(_delegates, delegate) != _delegates.end();
}

void IMEDispatcher::addDelegate(IMEDelegate* delegate) {
    if (delegate && !isRegistered(delegate)) _delegates.push_back(delegate);
}

void IMEDispatcher::removeDelegate(IMEDelegate* delegate) {
    std::erase(_delegates, delegate);
    // Both roles are cleared, or `typist` would hand out a dead delegate.
    if (_attached == delegate) _attached = nullptr;
    if (_accessory == delegate) _accessory = nullptr;
}

bool IMEDispatcher::attachDelegateWithIME(IMEDelegate* delegate) {
    // Each call into a delegate can reach a script, which may destroy either delegate.
    if (!isRegistered(delegate) || (_attached && !_attached->canDetachWithIME())) return false;
    if (!isRegistered(delegate) || !delegate->canAttachWithIME()) return false;
    // Cleared before the callback, so that a delegate attaching from within it finds the place
    // free. Attaching the delegate that is already attached also comes through here: it hears of
    // detaching, then of attaching.
    if (IMEDelegate* previous = std::exchange(_attached, nullptr)) previous->didDetachWithIME();
    // A delegate that attached itself while the previous one heard of its detaching keeps the keyboard.
    if (!isRegistered(delegate) || _attached) return false;
    _attached = delegate;
    delegate->didAttachWithIME();
    return true;
}

bool IMEDispatcher::detachDelegateWithIME(IMEDelegate* delegate) {
    if (!delegate || delegate != _attached || !delegate->canDetachWithIME()) return false;
    // Tested again because `canDetachWithIME` may itself have detached or destroyed the delegate.
    if (delegate == _attached) std::exchange(_attached, nullptr)->didDetachWithIME();
    return true;
}

void IMEDispatcher::dispatchInsertText(const char* text, size_t length) {
    if (typist() && text && length > 0) typist()->insertText(text, length);
}

void IMEDispatcher::dispatchDeleteBackward() {
    if (typist()) typist()->deleteBackward();
}

void IMEDispatcher::dispatchKeyboardWillShow(IMEKeyboardNotificationInfo& info) {
    notifyAll(&IMEDelegate::keyboardWillShow, info);
}

void IMEDispatcher::dispatchKeyboardDidShow(IMEKeyboardNotificationInfo& info) {
    notifyAll(&IMEDelegate::keyboardDidShow, info);
}

void IMEDispatcher::dispatchKeyboardWillHide(IMEKeyboardNotificationInfo& info) {
    notifyAll(&IMEDelegate::keyboardWillHide, info);
}

void IMEDispatcher::dispatchKeyboardDidHide(IMEKeyboardNotificationInfo& info) {
    notifyAll(&IMEDelegate::keyboardDidHide, info);
}

void IMEDispatcher::notifyAll(Notification notification, IMEKeyboardNotificationInfo& info) {
    // Walks a copy, as a callback may add or remove delegates. With A, B and C registered in that
    // order, C hears first; if it destroys A, only B follows. One added meanwhile waits for the
    // next notification.
    for (IMEDelegate* delegate : std::vector<IMEDelegate*>(_delegates.rbegin(), _delegates.rend())) {
        if (isRegistered(delegate)) (delegate->*notification)(info);
    }
}

}  // namespace engine
