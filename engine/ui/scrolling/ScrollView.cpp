#include "engine/ui/scrolling/ScrollView.h"

#include <algorithm>

#include "engine/events/Touch.h"

namespace engine::ui {
namespace {

constexpr int kInnerContainerZOrder = 1;
constexpr int kInnerContainerTag = 1;

Size atLeast(const Size& size, const Size& least) {
    return {std::max(least.width, size.width), std::max(least.height, size.height)};
}

}  // namespace

ScrollView* ScrollView::create() {
    return makeInitialized<ScrollView>();
}

ScrollView::ScrollView() : _innerContainer(Layout::create()) {
    setTouchEnabled(true);
    // Not left to `init`: without its parent the container would accept the view itself as a child.
    _innerContainer->setCascadeColorEnabled(true);
    _innerContainer->setCascadeOpacityEnabled(true);
    addProtectedChild(_innerContainer, kInnerContainerZOrder, kInnerContainerTag);
}

bool ScrollView::init() {
    if (!Layout::init()) return false;
    setClippingEnabled(true);
    return true;
}

void ScrollView::onEnter() {
    const RefPtr<ScrollView> self(this);
    Layout::onEnter();
    scheduleUpdate();
}

void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    _innerContainer->addChild(child, localZOrder, tag);
}

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    _innerContainer->addChild(child, localZOrder, name);
}

Widget* ScrollView::findNextFocusedWidget(FocusDirection direction, Widget* current) {
    const bool linear = getLayoutType() == Type::Vertical || getLayoutType() == Type::Horizontal;
    return linear ? _innerContainer->findNextFocusedWidget(direction, current)
                  : Widget::findNextFocusedWidget(direction, current);
}

void ScrollView::copyClassProperties(Widget* model) {
    const auto* view = dynamic_cast<ScrollView*>(model);
    if (!view) return;
    Layout::copyClassProperties(model);
    setInnerContainerSize(view->getInnerContainerSize());
    setDirection(view->_direction);
    _bounceEnabled = view->_bounceEnabled;
    _inertiaScrollEnabled = view->_inertiaScrollEnabled;
    _scrollCallback = view->_scrollCallback;
    _editorEventCallback = view->_editorEventCallback;
}

// Sizes

void ScrollView::onContentSizeChanged() {
    Layout::onContentSizeChanged();
    _innerContainer->setContentSize(atLeast(getInnerContainerSize(), _contentSize));
    _innerContainer->setPosition(positionAtPercent(Vec2::ZERO));
}

void ScrollView::setInnerContainerSize(const Size& size) {
    const RefPtr<ScrollView> self(this);
    const Size newSize = atLeast(size, _contentSize);
    const Size shrinkage = getInnerContainerSize() - newSize;
    _innerContainer->setContentSize(newSize);

    const bool followsRightEdge = scrollsHorizontally() && gapAt(Edge::Right) >= 0;
    if (followsRightEdge || scrollsVertically()) {
        scrollChildren(followsRightEdge ? shrinkage.width : 0, scrollsVertically() ? shrinkage.height : 0);
    }
    pullInnerContainerInside();
}

void ScrollView::pullInnerContainerInside() {
    if (const float gap = gapAt(Edge::Left); gap < 0) moveInnerContainer({gap, 0});
    if (const float gap = gapAt(Edge::Right); gap > 0) moveInnerContainer({gap, 0});
    if (const float gap = gapAt(Edge::Bottom); gap < 0) moveInnerContainer({0, gap});
    if (const float gap = gapAt(Edge::Top); gap > 0) moveInnerContainer({0, gap});
}

// Going to a place

Vec2 ScrollView::positionAtPercent(const Vec2& percent) const {
    const Size hidden = getInnerContainerSize() - _contentSize;
    const Vec2 fraction = percent / 100;
    return {0 - hidden.width * fraction.x, hidden.height * fraction.y - hidden.height};
}

void ScrollView::jumpToDestination(const Vec2& destination) {
    const Size lowest = _contentSize - getInnerContainerSize();
    Vec2 position = destination;
    if (scrollsHorizontally() && position.x <= 0) position.x = std::max(lowest.width, position.x);
    if (scrollsVertically() && position.y <= 0) position.y = std::max(lowest.height, position.y);
    _innerContainer->setPosition(position);
}

void ScrollView::jumpToPercentVertical(float percent) {
    jumpToDestination({_innerContainer->getPositionX(), positionAtPercent({0, percent}).y});
}

void ScrollView::jumpToPercentHorizontal(float percent) {
    jumpToDestination({positionAtPercent({percent, 0}).x, _innerContainer->getPositionY()});
}

void ScrollView::jumpToPercentBothDirection(const Vec2& percent) {
    if (_direction == Direction::Both) jumpToDestination(positionAtPercent(percent));
}

void ScrollView::scrollToPercentVertical(float percent, float time, bool attenuated) {
    const Vec2 destination(_innerContainer->getPositionX(), positionAtPercent({0, percent}).y);
    startAutoScrollToDestination(destination, time, attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float time, bool attenuated) {
    const Vec2 destination(positionAtPercent({percent, 0}).x, _innerContainer->getPositionY());
    startAutoScrollToDestination(destination, time, attenuated);
}

void ScrollView::scrollToPercentBothDirection(const Vec2& percent, float time, bool attenuated) {
    if (_direction == Direction::Both) startAutoScrollToDestination(positionAtPercent(percent), time, attenuated);
}

// Touches

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    const bool claimed = Layout::onTouchBegan(touch, event);
    if (_hit && !isInterceptingTouch()) startScrollTracking(touch);
    return claimed;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    Layout::onTouchMoved(touch, event);
    if (!isInterceptingTouch()) trackScrollMove(touch);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    Layout::onTouchEnded(touch, event);
    finishOwnTouch(touch);
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    // Or the view would coast towards where the touch before this one ended.
    _touchEndPosition = touch->getLocation();
    Layout::onTouchCancelled(touch, event);
    finishOwnTouch(touch);
}

void ScrollView::finishOwnTouch(Touch* touch) {
    if (!isInterceptingTouch()) endScrollTracking(touch);
    _interceptedChild.reset();
}

void ScrollView::handleChildTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    const Vec2 location = touch->getLocation();
    switch (type) {
        case TouchEventType::Began:
            _interceptedChild = sender;
            _touchBeganPosition = location;
            startScrollTracking(touch);
            break;
        case TouchEventType::Moved:
            _touchMovePosition = location;
            if (location.distance(sender->getTouchBeganPosition()) <= kChildFocusCancelOffset) break;
            sender->setHighlighted(false);
            trackScrollMove(touch);
            break;
        case TouchEventType::Ended:
        case TouchEventType::Canceled:
            _touchEndPosition = location;
            endScrollTracking(touch);
            // Otherwise the view's own listener has yet to hear of this end, and must not act on it again.
            if (sender->isSwallowTouches()) _interceptedChild.reset();
            break;
    }
}

void ScrollView::startScrollTracking(Touch*) {
    _autoScroll.reset();
    _bounceVelocity.reset();
    _dragTime = 0;
    _pressed = true;
}

void ScrollView::trackScrollMove(Touch* touch) {
    if (!scrollsHorizontally() && !scrollsVertically()) return;
    const Vec2 step =
        alongDirection(convertToNodeSpace(touch->getLocation()) - convertToNodeSpace(touch->getPreviousLocation()));
    scrollChildren(step.x, step.y);
}

void ScrollView::endScrollTracking(Touch*) {
    startInertiaScroll();
    _pressed = false;
}

}  // namespace engine::ui
