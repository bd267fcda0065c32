/*
 * Keeps an ordered list of items beside the scroll view's children, and derives from it the
 * z-order, margin and gravity of the items and the length of the content. The overrides for adding
 * and removing change the list and the children together. Changes to gravity, margin or size only
 * set _refreshNeeded, and doLayout() then runs refreshView() once for all of them.
 */
#include "engine/ui/scrolling/ListView.h"

#include <algorithm>

namespace engine::ui {
namespace {

using ItemGravity = LinearLayoutParameter::Gravity;

/// None when the list's gravity does not fit its direction.
std::optional<ItemGravity> itemGravity(ListView::Gravity gravity, bool vertical) {
    using enum ListView::Gravity;
    if (vertical && gravity == Left) return ItemGravity::Left;
    if (vertical && gravity == Right) return ItemGravity::Right;
    if (vertical && gravity == CenterHorizontal) return ItemGravity::CenterHorizontal;
    if (!vertical && gravity == Top) return ItemGravity::Top;
    if (!vertical && gravity == Bottom) return ItemGravity::Bottom;
    if (!vertical && gravity == CenterVertical) return ItemGravity::CenterVertical;
    return std::nullopt;
}

}  // namespace

ListView* ListView::create() {
    return makeInitialized<ListView>();
}

bool ListView::init() {
    if (!ScrollView::init()) return false;
    setLayoutType(Type::Vertical);
    return true;
}

// Items

void ListView::setItemModel(Widget* model) {
    if (model) _model = model;
}

void ListView::pushBackDefaultItem() {
    if (_model) pushBackCustomItem(_model->clone());
}

void ListView::insertDefaultItem(std::ptrdiff_t index) {
    if (_model) insertCustomItem(_model->clone(), index);
}

void ListView::pushBackCustomItem(Widget* item) {
    insertCustomItem(item, std::ssize(_items));
}

void ListView::insertCustomItem(Widget* item, std::ptrdiff_t index) {
    if (!canAdopt(item)) return;
    // The item joins _items before its parameter is set, because its gap depends on whether it is
    // item 0. If it goes in front, the former first item gets its own gap only at the refresh.
    _items.insert(std::clamp<std::ptrdiff_t>(index, 0, std::ssize(_items)), item);
    applyItemLayoutParameter(*item);
    requestRefreshView();
    ScrollView::addChild(item);
}

void ListView::removeItem(std::ptrdiff_t index) {
    Widget* item = getItem(index);
    if (!item) return;
    requestRefreshView();
    removeChild(item);
}

void ListView::addChild(Node* child, int localZOrder, int tag) {
    if (!canAdopt(child)) return;
    _items.pushBack(dynamic_cast<Widget*>(child));
    ScrollView::addChild(child, localZOrder, tag);
}

void ListView::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!canAdopt(child)) return;
    _items.pushBack(dynamic_cast<Widget*>(child));
    ScrollView::addChild(child, localZOrder, name);
}

void ListView::removeChild(Node* child, bool cleanup) {
    // Keeps the child alive until the base class is done with it, even if _items held the last
    // other reference.
    const RefPtr<Node> held(child);
    _items.eraseObject(dynamic_cast<Widget*>(child));
    ScrollView::removeChild(child, cleanup);
}

void ListView::removeAllChildrenWithCleanup(bool cleanup) {
    _items.clear();
    ScrollView::removeAllChildrenWithCleanup(cleanup);
}

// Arranging

void ListView::setDirection(Direction direction) {
    if (direction != Direction::Vertical && direction != Direction::Horizontal) return;
    // The layout type changes with the direction, since the gaps between items are margins along
    // that direction.
    setLayoutType(direction == Direction::Vertical ? Type::Vertical : Type::Horizontal);
    ScrollView::setDirection(direction);
}

void ListView::setGravity(Gravity gravity) {
    // std::exchange returns the former value, so setting the same gravity again asks for no
    // refresh.
    if (std::exchange(_gravity, gravity) != gravity) requestRefreshView();
}

void ListView::setItemsMargin(float margin) {
    if (std::exchange(_itemsMargin, margin) != margin) requestRefreshView();
}

void ListView::onContentSizeChanged() {
    ScrollView::onContentSizeChanged();
    requestRefreshView();
}

void ListView::doLayout() {
    ScrollView::doLayout();
    // Cleared first: a refresh sends scroll events, whose handlers may add more items.
    if (std::exchange(_refreshNeeded, false)) refreshView();
}

void ListView::refreshView() {
    int order = 0;
    for (Widget* item : _items) {
        // Z-order follows the list index, so an item inserted at 1 gets 1 although it was added
        // last.
        item->setLocalZOrder(order++);
        applyItemLayoutParameter(*item);
    }
    updateInnerContainerSize();
}

void ListView::applyItemLayoutParameter(Widget& item) {
    auto* parameter = dynamic_cast<LinearLayoutParameter*>(item.getLayoutParameter());
    // A parameter of another kind is replaced. A linear one is reused, but its whole margin is
    // overwritten below.
    if (!parameter) {
        parameter = LinearLayoutParameter::create();
        item.setLayoutParameter(parameter);
    }
    const bool vertical = getDirection() == Direction::Vertical;
    const float gap = &item == getItem(0) ? 0 : _itemsMargin;
    parameter->setMargin(vertical ? Margin{.top = gap} : Margin{.left = gap});
    // A gravity that does not fit the direction, such as the default CenterVertical in a vertical
    // list, leaves the item's own gravity alone.
    if (const auto gravity = itemGravity(_gravity, vertical)) parameter->setGravity(*gravity);
}

void ListView::updateInnerContainerSize() {
    const bool vertical = getDirection() == Direction::Vertical;
    // Three items 40 high with a margin of 10 make 2 * 10 + 3 * 40 = 140. An empty list has no
    // gaps, and size() - 1 would not count them.
    float total = _items.empty() ? 0 : _itemsMargin * static_cast<float>(_items.size() - 1);
    for (const Widget* item : _items) {
        total += vertical ? item->getContentSize().height : item->getContentSize().width;
    }
    setInnerContainerSize(vertical ? Size(_contentSize.width, total) : Size(total, _contentSize.height));
}

// Selection

void ListView::handleChildTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    ScrollView::handleChildTouchEvent(type, sender, touch);
    if (type == TouchEventType::Moved) return;

    Widget* item = sender;
    // The sender may lie deep inside an item, so this climbs to the ancestor directly in the inner
    // container. If the chain of widgets ends before that, the former index stays.
    while (item && item->getParent() != getInnerContainer()) {
        item = item->getWidgetParent();
    }
    if (item) _selectedIndex = getIndex(item);
    if (!sender->isHighlighted()) return;
    // Ended and canceled touches both report SelectionEnded. The index is already set, so a
    // handler can read it.
    const bool began = type == TouchEventType::Began;
    sendEvent(_selectionCallback, began ? EventType::SelectionStarted : EventType::SelectionEnded);
}

// Cloning

void ListView::copyClassProperties(Widget* model) {
    const auto* list = dynamic_cast<ListView*>(model);
    if (!list) return;
    ScrollView::copyClassProperties(model);
    // The clone shares the model widget with its original; only the items are cloned.
    setItemModel(list->_model);
    setItemsMargin(list->_itemsMargin);
    setGravity(list->_gravity);
    _selectionCallback = list->_selectionCallback;
}

void ListView::copyClonedChildren(Widget* model) {
    for (Widget* item : static_cast<ListView*>(model)->_items) {
        pushBackCustomItem(item->clone());
    }
}

}  // namespace engine::ui
