/*
 * Registers Widget, which the text widgets, the video player and others name as their base, and
 * the static Helper functions. What is bound on Widget is therefore the common vocabulary of those
 * classes, and a change to a name here reaches scripts that use any of them. Most links bind a
 * member directly; lambdas step in where the C++ signature does not fit the way scripts make the
 * call.
 */
#include "engine/scripting/modules/ui/UIBindings.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Widget.h"

namespace engine::lua {
namespace {

using namespace ui;

// Helper works on widgets passed to it as arguments and has no instances of its own: the chain has
// no base, no constructor and no method links, only functions.
void bindHelper(const Module& ccui) {
    // In the three seek functions nullable(1) marks the first argument, the widget at which the
    // search starts, so a script may pass on the result of an earlier lookup that found nothing.
    // The tag or name that follows is not marked.
    Class<Helper>(ccui, "Helper")
        .function("seekWidgetByTag", &Helper::seekWidgetByTag, nullable(1))
        .function("seekWidgetByName", &Helper::seekWidgetByName, nullable(1))
        .function("seekActionWidgetByActionTag", &Helper::seekActionWidgetByActionTag, nullable(1))
        .function("getSubStringOfUTF8String", &Helper::getSubStringOfUTF8String)
        .function("changeLayoutSystemActiveState", &Helper::changeLayoutSystemActiveState)
        .function("doLayout", &Helper::doLayout);
}

}  // namespace

// ProtectedNode, the base, is not declared in this module, which is why registerUI has to follow
// the scene registration. Within the module this function runs first, because later declarations
// refer to Widget.
void bindWidget(const Module& ccui) {
    // addTouchEventListener uses a lambda because the C++ method has a different name from the
    // addEventListener that setEventHandler calls; the handler is converted on the way into the
    // call. getCurrentFocusedWidget is static in C++ but called on a widget by scripts, so its
    // lambda takes the widget and ignores it: the answer is the same whichever widget is asked. In
    // findNextFocusedWidget, nullable(2) marks the second argument, the current widget, and not
    // the direction before it. setLayoutParameter accepts null for its only argument.
    // updateSizeAndPosition tells its two forms apart by count: none, or one Size.
    Class<Widget, ProtectedNode>(ccui, "Widget")
        .constructor<>()
        .function("create", &Widget::create)
        .method("clone", &Widget::clone)
        .method("isEnabled", &Widget::isEnabled)
        .method("setEnabled", &Widget::setEnabled)
        .method("isBright", &Widget::isBright)
        .method("setBright", &Widget::setBright)
        .method("setBrightStyle", &Widget::setBrightStyle)
        .method("isHighlighted", &Widget::isHighlighted)
        .method("setHighlighted", &Widget::setHighlighted)
        .method("isFlippedX", &Widget::isFlippedX)
        .method("setFlippedX", &Widget::setFlippedX)
        .method("isFlippedY", &Widget::isFlippedY)
        .method("setFlippedY", &Widget::setFlippedY)
        // Size and position
        .method("getCustomSize", &Widget::getCustomSize)
        .method("getLayoutSize", &Widget::getLayoutSize)
        .method("getSizePercent", &Widget::getSizePercent)
        .method("setSizePercent", &Widget::setSizePercent)
        .method("getSizeType", &Widget::getSizeType)
        .method("setSizeType", &Widget::setSizeType)
        .method("isIgnoreContentAdaptWithSize", &Widget::isIgnoreContentAdaptWithSize)
        .method("ignoreContentAdaptWithSize", &Widget::ignoreContentAdaptWithSize)
        .method("isUnifySizeEnabled", &Widget::isUnifySizeEnabled)
        .method("setUnifySizeEnabled", &Widget::setUnifySizeEnabled)
        .method("getVirtualRenderer", &Widget::getVirtualRenderer)
        .method("getVirtualRendererSize", &Widget::getVirtualRendererSize)
        .method("getPositionPercent", &Widget::getPositionPercent)
        .method("setPositionPercent", &Widget::setPositionPercent)
        .method("getPositionType", &Widget::getPositionType)
        .method("setPositionType", &Widget::setPositionType)
        .method("getWorldPosition", &Widget::getWorldPosition)
        .method("getLeftBoundary", &Widget::getLeftBoundary)
        .method("getBottomBoundary", &Widget::getBottomBoundary)
        .method("getRightBoundary", &Widget::getRightBoundary)
        .method("getTopBoundary", &Widget::getTopBoundary)
        .method("getLayoutParameter", &Widget::getLayoutParameter)
        .method("setLayoutParameter", &Widget::setLayoutParameter, nullable(1))
        .overloads("updateSizeAndPosition", reportedCount(0), form<>(&Widget::updateSizeAndPosition),
                   form<const Size&>(&Widget::updateSizeAndPosition))
        // Touches
        .method("isTouchEnabled", &Widget::isTouchEnabled)
        .method("setTouchEnabled", &Widget::setTouchEnabled)
        .method("isSwallowTouches", &Widget::isSwallowTouches)
        .method("setSwallowTouches", &Widget::setSwallowTouches)
        .method("isPropagateTouchEvents", &Widget::isPropagateTouchEvents)
        .method("setPropagateTouchEvents", &Widget::setPropagateTouchEvents)
        .method("getTouchBeganPosition", &Widget::getTouchBeganPosition)
        .method("getTouchMovePosition", &Widget::getTouchMovePosition)
        .method("getTouchEndPosition", &Widget::getTouchEndPosition)
        .method("hitTest", &Widget::hitTest)
        .method("isClippingParentContainsPoint", &Widget::isClippingParentContainsPoint)
        .method(
            "addTouchEventListener", [](Widget& widget, LuaHandler handler) { widget.addTouchEventListener(handler); },
            countText(
                "'addTouchEventListener' function of Widget has wrong number of arguments: %d, was expecting %d\n"))
        // These two only clear their callback, whatever they are given
        .method("addClickEventListener", &Widget::addClickEventListener)
        .method("addCCSEventListener", &Widget::addCCSEventListener)
        // What editor files set
        .method("getActionTag", &Widget::getActionTag)
        .method("setActionTag", &Widget::setActionTag)
        .method("getCallbackType", &Widget::getCallbackType)
        .method("setCallbackType", &Widget::setCallbackType)
        .method("getCallbackName", &Widget::getCallbackName)
        .method("setCallbackName", &Widget::setCallbackName)
        // Focus
        .method("isFocused", &Widget::isFocused)
        .method("setFocused", &Widget::setFocused)
        .method("isFocusEnabled", &Widget::isFocusEnabled)
        .method("setFocusEnabled", &Widget::setFocusEnabled)
        .method("requestFocus", &Widget::requestFocus)
        .method("findNextFocusedWidget", &Widget::findNextFocusedWidget, nullable(2))
        .method("getCurrentFocusedWidget", [](Widget&) { return Widget::getCurrentFocusedWidget(); })
        .function("enableDpadNavigation", &Widget::enableDpadNavigation);
    // Helper does not derive from Widget; it shares only the ccui module with it.
    bindHelper(ccui);
}

}  // namespace engine::lua
