/*
 * Lays pages side by side and moves them all by the same amount, so that the current page rests at
 * x 0. Drags on the view itself and drags on its children both lead to trackScrollMove() and
 * endScrollTracking(). The end of a drag picks a target page and starts a snap, which update()
 * carries out frame by frame until PageTurned is sent. _currentIndex names the target as soon as
 * the snap starts, and doLayout() places the pages by it.
 */
#include "engine/ui/scrolling/PageView.h"

#include <algorithm>
#include <cmath>

#include "engine/events/Touch.h"

namespace engine::ui {
namespace {

constexpr float kSnapTime = 0.2f;

}  // namespace

PageView* PageView::create() {
    return makeInitialized<PageView>();
}

PageView::PageView() {
    setTouchEnabled(true);
}

bool PageView::init() {
    if (!Layout::init()) return false;
    setClippingEnabled(true);
    return true;
}

void PageView::onEnter() {
    // Holds the view for the whole call, so that scheduleUpdate() still has an object if entering
    // drops the last other reference.
    const RefPtr<PageView> self(this);
    Layout::onEnter();
    scheduleUpdate();
}

void PageView::setCustomScrollThreshold(float threshold) {
    _scrollThreshold = threshold;
    _usingCustomThreshold = true;
}

// Pages

void PageView::insertPage(Layout* page, int index) {
    // Negative indices are turned away here, because the conversion to size_t below would make
    // them huge and append the page.
    if (!page || index < 0 || _pages.contains(page) || !canAdopt(page)) return;
    _pages.insert(std::min<size_t>(index, _pages.size()), page);
    addChild(page);
}

void PageView::addWidgetToPage(Widget* widget, std::ptrdiff_t pageIndex, bool forceCreate) {
    if (!widget || pageIndex < 0) return;
    if (Layout* page = getPage(pageIndex)) return page->addChild(widget);
    if (!forceCreate) return;
    Layout* page = Layout::create();
    page->setContentSize(_contentSize);
    page->addChild(widget);
    addPage(page);
}

void PageView::removePage(Layout* page) {
    if (!page) return;
    const RefPtr<Layout> held(page);
    _pages.eraseObject(page);
    removeChild(page);
}

void PageView::removeAllPages() {
    const RefPtr<PageView> self(this);
    // The pages leave _pages first, so the loop runs over a list that nothing called from
    // removeChild() can change.
    for (Layout* page : std::exchange(_pages, {})) {
        removeChild(page);
    }
}

void PageView::doLayout() {
    if (!_layoutDirty) return;
    // Without pages the inner minimum is -1, which the outer maximum brings back to 0.
    _currentIndex = std::max<std::ptrdiff_t>(0, std::min(_currentIndex, std::ssize(_pages) - 1));
    // With current page 1 and a width of 300, three pages go to -300, 0 and 300.
    float offset = static_cast<float>(-_currentIndex);
    for (Layout* page : _pages) {
        page->setPosition(Vec2(offset++ * _contentSize.width, 0));
        page->setContentSize(_contentSize);
    }
    // The current page is now where a snap was taking it.
    if (_snap) _snap->remaining = 0;
    _layoutDirty = false;
}

// Motion

bool PageView::scrollPages(float dx) {
    if (_pages.empty()) return false;
    const float limit =
        _draggedRight ? -_pages.front()->getLeftBoundary() : _contentSize.width - _pages.back()->getRightBoundary();
    // After a drag to the right, pages at -300 and 0 in a view 300 wide have 300 left to go, so a
    // dx of 350 is cut to 300. Reaching the limit exactly also counts as stopped.
    const bool stopped = _draggedRight ? dx >= limit : dx <= limit;
    for (Layout* page : _pages) {
        page->setPosition(page->getPosition() + Vec2(stopped ? limit : dx, 0));
    }
    return !stopped;
}

void PageView::scrollToPage(std::ptrdiff_t index) {
    const Layout* page = getPage(index);
    if (!page) return;
    _currentIndex = index;
    // The speed fits the distance, so a snap takes kSnapTime whatever its length: 60 points go at
    // 300 a second.
    _snap = Snap{-page->getPositionX(), std::abs(page->getPositionX()) / kSnapTime};
}

void PageView::update(float delta) {
    if (_snap) autoScrollStep(delta);
}

void PageView::autoScrollStep(float delta) {
    const float reach = _snap->speed * delta;
    if (reach < std::abs(_snap->remaining)) {
        const float step = std::copysign(reach, _snap->remaining);
        _snap->remaining -= step;
        scrollPages(step);
        return;
    }
    // _snap is emptied before the event, so a handler can start another snap with scrollToPage().
    // A snap that doLayout() cut to 0 ends here too, and still sends PageTurned.
    scrollPages(std::exchange(_snap, std::nullopt)->remaining);
    sendEvent(_turnCallback, EventType::PageTurned);
}

// Touches

void PageView::trackScrollMove(Touch* touch) {
    const float dx = touch->getDelta().x;
    if (dx != 0) _draggedRight = dx > 0;
    scrollPages(dx);
}

void PageView::endScrollTracking(Touch*) {
    // Pages removed during the drag may have left the index behind; the next layout pass settles that.
    const Layout* page = getPage(_currentIndex);
    if (!page) return;
    if (!_usingCustomThreshold) _scrollThreshold = _contentSize.width / 2;
    const float x = page->getPositionX();
    // At a width of 300 the default threshold is 150: a page dragged to x -160 gives way to the
    // next one, while one at -100 snaps back.
    const std::ptrdiff_t target = _currentIndex + (x <= -_scrollThreshold ? 1 : x >= _scrollThreshold ? -1 : 0);
    if (getPage(target)) {
        scrollToPage(target);
    } else {
        scrollPages(-x);
    }
}

void PageView::onTouchMoved(Touch* touch, Event* event) {
    Layout::onTouchMoved(touch, event);
    if (!isInterceptingTouch()) trackScrollMove(touch);
}

void PageView::onTouchEnded(Touch* touch, Event* event) {
    Layout::onTouchEnded(touch, event);
    finishOwnTouch(touch);
}

void PageView::onTouchCancelled(Touch* touch, Event* event) {
    Layout::onTouchCancelled(touch, event);
    finishOwnTouch(touch);
}

void PageView::finishOwnTouch(Touch* touch) {
    if (!isInterceptingTouch()) endScrollTracking(touch);
    _interceptedChild.reset();
}

void PageView::handleChildTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    const Vec2 location = touch->getLocation();
    switch (type) {
        case TouchEventType::Began:
            _interceptedChild = sender;
            _touchBeganPosition = location;
            break;
        case TouchEventType::Moved:
            _touchMovePosition = location;
            // Sideways travel up to kChildFocusCancelOffset still belongs to the child. Beyond it
            // the child loses its highlight and the drag moves the pages.
            if (std::abs(location.x - sender->getTouchBeganPosition().x) <= kChildFocusCancelOffset) break;
            sender->setHighlighted(false);
            trackScrollMove(touch);
            break;
        case TouchEventType::Ended:
        case TouchEventType::Canceled:
            _touchEndPosition = location;
            endScrollTracking(touch);
            if (sender->isSwallowTouches()) _interceptedChild.reset();
            break;
    }
}

// Cloning

void PageView::copyClassProperties(Widget* model) {
    const auto* view = dynamic_cast<PageView*>(model);
    if (!view) return;
    Layout::copyClassProperties(model);
    _turnCallback = view->_turnCallback;
    _editorEventCallback = view->_editorEventCallback;
    _usingCustomThreshold = view->_usingCustomThreshold;
    // Set directly, because setCustomScrollThreshold() would also turn the custom threshold on.
    _scrollThreshold = view->_scrollThreshold;
}

void PageView::copyClonedChildren(Widget* model) {
    for (Layout* page : static_cast<PageView*>(model)->_pages) {
        addPage(dynamic_cast<Layout*>(page->clone()));
    }
}

}  // namespace engine::ui
