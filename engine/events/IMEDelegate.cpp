/*
 * Ties a delegate's registration to its lifetime: the constructor enters it in the shared
 * dispatcher and the destructor takes it out, so the dispatcher's raw pointer never outlives it.
 * Attaching and detaching are decided there too.
 */
#include "engine/events/IMEDelegate.h"

#include "engine/events/IMEDispatcher.h"
#include "engine/main-loop/Director.h"
#include "engine/main-loop/GLView.h"

namespace engine {

IMEDelegate::IMEDelegate() {
    IMEDispatcher::sharedDispatcher()->addDelegate(this);
}

IMEDelegate::~IMEDelegate() {
    IMEDispatcher::sharedDispatcher()->removeDelegate(this);
}

bool IMEDelegate::attachWithIME() {
    return IMEDispatcher::sharedDispatcher()->attachDelegateWithIME(this);
}

bool IMEDelegate::detachWithIME() {
    return IMEDispatcher::sharedDispatcher()->detachDelegateWithIME(this);
}

const std::string& IMEDelegate::getContentText() {
    // Static, so that the returned reference outlives the call.
    static const std::string kEmpty;
    return kEmpty;
}

void IMEDelegate::setKeyboardOpen(bool open) {
    // Either the director or its view may be missing.
    const Director* director = Director::getExistingInstance();
    if (GLView* view = director ? director->getOpenGLView() : nullptr) view->setIMEKeyboardState(open);
}

}  // namespace engine
