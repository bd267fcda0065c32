/*
 * Passes platform input on to the engine: fingers to the Director's view, text and keyboard
 * changes to the IME dispatcher, and accelerometer readings to the event dispatcher. Fingers,
 * keyboard changes and readings are dropped while there is no view or Director to take them. Text
 * still being composed is held in _markedText, which the text and keyboard calls clear before they
 * dispatch anything.
 */
#include "engine/main-loop/InputRouter.h"

#include <utility>

#include "engine/events/EventAcceleration.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/IMEDispatcher.h"
#include "engine/main-loop/Director.h"
#include "engine/main-loop/GLView.h"

namespace engine {
namespace {

GLView* currentView() {
    const Director* director = Director::getExistingInstance();
    return director ? director->getOpenGLView() : nullptr;
}

}  // namespace

void InputRouter::fingerChanged(FingerPhase phase, const Finger& finger) {
    // Holds a reference, since a touch listener may replace the Director's view while the view is
    // still handling the call.
    const RefPtr<GLView> view = currentView();
    if (!view) return;
    // The window shows the frame zoomed.
    const float zoom = view->getFrameZoomFactor();
    // At a zoom of 0.5, a finger at 240 in the window is at 480 in the frame.
    const Finger inFrame{finger.id, finger.x / zoom, finger.y / zoom};
    const std::span fingers(&inFrame, 1);
    switch (phase) {
        case FingerPhase::Began: return view->handleTouchesBegin(fingers);
        case FingerPhase::Moved: return view->handleTouchesMove(fingers);
        case FingerPhase::Ended: return view->handleTouchesEnd(fingers);
        case FingerPhase::Cancelled: return view->handleTouchesCancel(fingers);
    }
}

void InputRouter::insertText(std::string_view text) {
    _markedText.clear();
    IMEDispatcher::sharedDispatcher()->dispatchInsertText(text.data(), text.size());
}

void InputRouter::deleteBackward() {
    _markedText.clear();
    IMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
}

void InputRouter::unmarkText() {
    // The exchange moves the text into a temporary that lasts until the call returns. A view of
    // _markedText itself would be emptied by the clear in insertText before it was dispatched.
    insertText(std::exchange(_markedText, {}));
}

void InputRouter::keyboardChanged(bool shown) {
    _markedText.clear();
    const GLView* view = currentView();
    if (!view) return;

    // A real keyboard covers nothing: its frame is the bottom edge of the view.
    const Rect edge(0, 0, view->getFrameSize().width / view->getScaleX(), 0);
    // The start and end frames are equal, so listeners see no movement.
    IMEKeyboardNotificationInfo info{edge, edge};
    IMEDispatcher& dispatcher = *IMEDispatcher::sharedDispatcher();
    if (shown) {
        dispatcher.dispatchKeyboardWillShow(info);
        dispatcher.dispatchKeyboardDidShow(info);
    } else {
        dispatcher.dispatchKeyboardWillHide(info);
        dispatcher.dispatchKeyboardDidHide(info);
    }
}

void InputRouter::accelerated(const AccelerometerReading& reading) {
    Acceleration sample;
    sample.x = reading.x;
    sample.y = reading.y;
    sample.z = reading.z;
    sample.timestamp = reading.timestamp;
    EventAcceleration event(sample);
    if (const Director* director = Director::getExistingInstance()) {
        director->getEventDispatcher()->dispatchEvent(&event);
    }
}

}  // namespace engine
