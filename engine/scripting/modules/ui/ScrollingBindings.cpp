/*
 * Registers the scrolling widgets with Lua, so that scripts can build them and call their C++
 * members by name. bindScrollingViews is the way in: it declares ScrollView, then hands the same
 * module to bindListView and bindPageView. A declaration is one chain on a temporary Class, whose
 * template arguments give the C++ type and its base and whose links pair a script name with a
 * function address. Listeners go through setEventHandler, which turns a LuaHandler into the
 * Callback type of the class it is instantiated for. Nothing is stored here between calls.
 */
#include "engine/scripting/modules/ui/UIBindings.h"
#include "engine/ui/scrolling/ListView.h"
#include "engine/ui/scrolling/PageView.h"

namespace engine::lua {
namespace {

using namespace ui;

// Needs ScrollView to be declared on the module first, since ListView names it as its base. Names
// such as setDirection and scrollToPercentVertical appear in the ScrollView chain alone and reach
// a list through that base, so they are not repeated here.
void bindListView(const Module& ccui) {
    // The template argument of setEventHandler decides which listener is set. addEventListener
    // uses ListView::Callback and so takes over the name that ScrollView also binds;
    // addScrollViewEventListener treats the same list as a ScrollView, which keeps the base's
    // listener within reach of scripts. Both count messages hold two %d, the received count first
    // and the expected one second. The number in nullable counts script arguments from 1 without
    // the widget, so for getIndex it marks the item.
    Class<ListView, ScrollView>(ccui, "ListView")
        .constructor<>()
        .function("create", &ListView::create)
        .function("createInstance", &ListView::createInstance)
        .method("setItemModel", &ListView::setItemModel)
        .method("pushBackDefaultItem", &ListView::pushBackDefaultItem)
        .method("insertDefaultItem", &ListView::insertDefaultItem)
        .method("pushBackCustomItem", &ListView::pushBackCustomItem)
        .method("insertCustomItem", &ListView::insertCustomItem)
        .method("removeItem", &ListView::removeItem)
        .method("removeLastItem", &ListView::removeLastItem)
        .method("removeAllItems", &ListView::removeAllItems)
        .method("getItem", &ListView::getItem)
        .method("getItems", &ListView::getItems)
        .method("getIndex", &ListView::getIndex, nullable(1))
        .method("getCurSelectedIndex", &ListView::getCurSelectedIndex)
        .method("setGravity", &ListView::setGravity)
        .method("getItemsMargin", &ListView::getItemsMargin)
        .method("setItemsMargin", &ListView::setItemsMargin)
        .method("refreshView", &ListView::refreshView)
        .method("requestRefreshView", &ListView::requestRefreshView)
        .method("doLayout", &ListView::doLayout)
        .method(
            "addEventListener", &setEventHandler<ListView>,
            countText("'addEventListener' function of ListView has wrong number of arguments: %d, was expecting %d\n"))
        .method("addScrollViewEventListener", &setEventHandler<ScrollView>,
                countText("'addScrollViewEventListener' function of ListView has wrong number of arguments: %d, was "
                          "expecting %d\n"));
}

// PageView is declared on Layout, not on ScrollView. The names bound for ScrollView, such as
// setBounceEnabled or jumpToTop, therefore do not come to it from this declaration, and anything a
// page view should offer has to be listed in its own chain.
void bindPageView(const Module& ccui) {
    // Members are passed as plain addresses, which compiles only while the C++ name has a single
    // signature. A second overload of addPage, for example, would leave the address ambiguous and
    // call for the form<...> notation used for overloaded members elsewhere in the module.
    Class<PageView, Layout>(ccui, "PageView")
        .constructor<>()
        .function("create", &PageView::create)
        .function("createInstance", &PageView::createInstance)
        .method("addPage", &PageView::addPage)
        .method("insertPage", &PageView::insertPage)
        .method("addWidgetToPage", &PageView::addWidgetToPage)
        .method("removePage", &PageView::removePage)
        .method("removePageAtIndex", &PageView::removePageAtIndex)
        .method("removeAllPages", &PageView::removeAllPages)
        .method("getPage", &PageView::getPage)
        .method("getPages", &PageView::getPages)
        .method("getCurPageIndex", &PageView::getCurPageIndex)
        .method("scrollToPage", &PageView::scrollToPage)
        .method("isUsingCustomScrollThreshold", &PageView::isUsingCustomScrollThreshold)
        .method("setUsingCustomScrollThreshold", &PageView::setUsingCustomScrollThreshold)
        .method("getCustomScrollThreshold", &PageView::getCustomScrollThreshold)
        .method("setCustomScrollThreshold", &PageView::setCustomScrollThreshold)
        .method(
            "addEventListener", &setEventHandler<PageView>,
            countText("'addEventListener' function of PageView has wrong number of arguments: %d, was expecting %d\n"));
}

}  // namespace

// Layout, the base of both ScrollView and PageView, is not declared here; registerUI calls
// bindLayouts before this function.
void bindScrollingViews(const Module& ccui) {
    // The two creators are bound with function because they run without a widget; the links made
    // with method act on the one the script calls them on.
    Class<ScrollView, Layout>(ccui, "ScrollView")
        .constructor<>()
        .function("create", &ScrollView::create)
        .function("createInstance", &ScrollView::createInstance)
        .method("getInnerContainer", &ScrollView::getInnerContainer)
        .method("getInnerContainerSize", &ScrollView::getInnerContainerSize)
        .method("setInnerContainerSize", &ScrollView::setInnerContainerSize)
        .method("getDirection", &ScrollView::getDirection)
        .method("setDirection", &ScrollView::setDirection)
        .method("isBounceEnabled", &ScrollView::isBounceEnabled)
        .method("setBounceEnabled", &ScrollView::setBounceEnabled)
        .method("isInertiaScrollEnabled", &ScrollView::isInertiaScrollEnabled)
        .method("setInertiaScrollEnabled", &ScrollView::setInertiaScrollEnabled)
        .method("scrollToTop", &ScrollView::scrollToTop)
        .method("scrollToBottom", &ScrollView::scrollToBottom)
        .method("scrollToLeft", &ScrollView::scrollToLeft)
        .method("scrollToRight", &ScrollView::scrollToRight)
        .method("scrollToTopLeft", &ScrollView::scrollToTopLeft)
        .method("scrollToTopRight", &ScrollView::scrollToTopRight)
        .method("scrollToBottomLeft", &ScrollView::scrollToBottomLeft)
        .method("scrollToBottomRight", &ScrollView::scrollToBottomRight)
        .method("scrollToPercentHorizontal", &ScrollView::scrollToPercentHorizontal)
        .method("scrollToPercentVertical", &ScrollView::scrollToPercentVertical)
        .method("scrollToPercentBothDirection", &ScrollView::scrollToPercentBothDirection)
        .method("jumpToTop", &ScrollView::jumpToTop)
        .method("jumpToBottom", &ScrollView::jumpToBottom)
        .method("jumpToLeft", &ScrollView::jumpToLeft)
        .method("jumpToRight", &ScrollView::jumpToRight)
        .method("jumpToTopLeft", &ScrollView::jumpToTopLeft)
        .method("jumpToTopRight", &ScrollView::jumpToTopRight)
        .method("jumpToBottomLeft", &ScrollView::jumpToBottomLeft)
        .method("jumpToBottomRight", &ScrollView::jumpToBottomRight)
        .method("jumpToPercentHorizontal", &ScrollView::jumpToPercentHorizontal)
        .method("jumpToPercentVertical", &ScrollView::jumpToPercentVertical)
        .method("jumpToPercentBothDirection", &ScrollView::jumpToPercentBothDirection)
        .method("addEventListener", &setEventHandler<ScrollView>,
                countText(
                    "'addEventListener' function of ScrollView has wrong number of arguments: %d, was expecting %d\n"));
    // Comes after the chain above because ListView refers to ScrollView as its base.
    bindListView(ccui);
    bindPageView(ccui);
}

}  // namespace engine::lua
