/*
 * Shows a container node through a window and moves or scales it by touch. The scroll offset is
 * the container's position and the zoom its scale, so neither is stored apart. One finger drags
 * through dragTo, and when it lifts, decelerateStep glides on and pullContainerInside brings the
 * content back to its edges; two fingers zoom. Unanimated moves pass through setContentOffset,
 * which tells the delegate, while animated ones run as actions on the container and are reported
 * frame by frame. Children added to the view land in the container.
 */
#include "engine/extension-controls/scrolling/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/InstantActions.h"
#include "engine/actions/MoveActions.h"
#include "engine/actions/composite/Sequence.h"
#include "engine/events/Touch.h"
#include "engine/extension-controls/ControlUtils.h"
#include "engine/foundation/WeakRef.h"
#include "engine/main-loop/Director.h"
#include "engine/main-loop/GLView.h"
#include "engine/platform/Device.h"
#include "engine/scene/Camera.h"

namespace engine::extension {
namespace {

constexpr float kAnimationDuration = 0.15f;
constexpr float kOvershoot = 0.2f;        ///< Of the view size.
constexpr float kDragBeyondEdge = 0.35f;  ///< Of the finger's move.
// Without an edge in the way, a glide that starts at 20 points a frame falls below 1 after 59
// steps.
constexpr float kGlideFactor = 0.95f;     ///< For each frame, however long.
constexpr float kSlowestGlide = 1;
// At 160 dots per inch and a view scale of 1 this is 7 points.
constexpr float kLeastDragInInches = 7.0f / 160;
constexpr std::size_t kMostTouches = 3;

float toInches(float points) {
    const GLView* view = Director::getInstance()->getOpenGLView();
    const float scale = view ? (view->getScaleX() + view->getScaleY()) / 2 : 1;
    return std::abs(points * scale / static_cast<float>(Device::getDPI()));
}

}  // namespace

ScrollView* ScrollView::create() {
    return makeInitialized<ScrollView>();
}

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    return makeInitialized<ScrollView>(&ScrollView::initWithViewSize, viewSize, container);
}

ScrollView::ScrollView() {
    Layer::setTouchMode(TouchMode::OneByOne);
    Layer::setSwallowsTouches(false);
}

ScrollView::~ScrollView() = default;

bool ScrollView::init() {
    return initWithViewSize(Size(200, 200));
}

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    // Tested before anything is changed, so a refused container leaves the view as it was.
    if (container && !canContain(container)) return false;
    setViewSize(viewSize);
    setTouchEnabled(true);
    _delegate = nullptr;
    _bounceable = _clipping = true;
    _direction = Direction::BOTH;
    _minScale = _maxScale = 1;
    _touchLength = 0;

    if (container) {
        container->setPosition(Vec2::ZERO);
        replaceContainer(container);
    } else {
        setContainer(Layer::create());
    }
    return true;
}

// The window and what it shows

bool ScrollView::canContain(Node* container) const {
    // Sizes and children are handed on to the container, which must not lead back here.
    for (auto* inner = dynamic_cast<ScrollView*>(container); inner;
         inner = dynamic_cast<ScrollView*>(inner->getContainer())) {
        if (inner == this) return false;
    }
    // The present container passes too and may be set again. Null fails here, as the loop above
    // skips it.
    return container && (container->getParent() == this || canAdopt(container));
}

void ScrollView::setContainer(Node* container) {
    if (!canContain(container)) return;
    container->ignoreAnchorPointForPosition(false);
    container->setAnchorPoint(Vec2::ZERO);
    replaceContainer(container);
}

void ScrollView::replaceContainer(Node* container) {
    // Removing the children may drop the last reference to a container that is already the child
    // here.
    const RefPtr<Node> held(container);
    removeAllChildrenWithCleanup(true);
    // Must come before addChild, which would otherwise hand the new container on to the old one.
    _container = container;
    addChild(container);
}

const Size& ScrollView::getContentSize() const {
    // Before there is a container, the node's own size has to serve.
    return _container ? _container->getContentSize() : _contentSize;
}

void ScrollView::setContentSize(const Size& size) {
    if (!_container) return;
    _container->setContentSize(size);
    // The lowest offset depends on the content's size, so the stored glide limits must follow it.
    updateInset();
}

bool ScrollView::isNodeVisible(Node* node) const {
    const float scale = getZoomScale();
    // Takes the window into the container's space, where the bounding boxes of its direct children
    // lie. An offset of -100 at scale 2 in a view 200 wide shows the stretch from 50 to 150.
    return node && Rect(-getContentOffset() / scale, getViewSize() / scale).intersectsRect(node->getBoundingBox());
}

bool ScrollView::hasVisibleParents() const {
    return ControlUtils::hasVisibleParents(*this);
}

void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    // Only the container itself becomes a child of the view; before one is set, any node does.
    if (_container && child != _container.get()) return _container->addChild(child, localZOrder, tag);
    Layer::addChild(child, localZOrder, tag);
}

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    if (_container && child != _container.get()) return _container->addChild(child, localZOrder, name);
    Layer::addChild(child, localZOrder, name);
}

void ScrollView::pause(Ref*) {
    if (!_container) return;
    _container->pause();
    // Walks a copy, so the loop stays valid if a node changes the list of children while it is
    // paused.
    std::ranges::for_each(Vector<Node*>(_container->getChildren()), &Node::pause);
}

void ScrollView::resume(Ref*) {
    if (!_container) return;
    std::ranges::for_each(Vector<Node*>(_container->getChildren()), &Node::resume);
    _container->resume();
}

Rect ScrollView::viewRectInWorld() const {
    Size size = getViewSize();
    // Multiplies the scales up to the root; a rotation does not enter into the size.
    for (const Node* node = this; node; node = node->getParent()) {
        size = Size(size.width * node->getScaleX(), size.height * node->getScaleY());
    }
    // A negative scale makes the origin the right or upper corner. With a width of -200 and the
    // origin at 300, the rectangle starts at 100 and is 200 wide.
    const Vec2 mirrorShift(std::min(size.width, 0.0f), std::min(size.height, 0.0f));
    return {convertToWorldSpace(Vec2::ZERO) + mirrorShift, Size(std::abs(size.width), std::abs(size.height))};
}

void ScrollView::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!skipsVisit(parentFlags)) Layer::visit(renderer, parentTransform, parentFlags);
}

void ScrollView::visitContent(Renderer* renderer, uint32_t flags) {
    if (!_clipping) return Layer::visitContent(renderer, flags);
    // Begin and end must stay paired around the content.
    _clip.begin(renderer, _globalZOrder, Rect(Vec2::ZERO, getViewSize()), _modelViewTransform);
    Layer::visitContent(renderer, flags);
    _clip.end(renderer);
}

// Scrolling

Vec2 ScrollView::getContentOffset() const {
    return _container ? _container->getPosition() : Vec2::ZERO;
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
    if (animated) return setContentOffsetInDuration(offset, kAnimationDuration);
    if (!_container) return;
    // With bounce the offset may lie beyond the edges; it is pullContainerInside that brings it
    // back later.
    _container->setPosition(_bounceable ? offset : clampOffset(offset));
    reportScroll();
}

// The offset is used as given, so a caller that wants the content within its edges clamps it
// first, as pullContainerInside does.
void ScrollView::setContentOffsetInDuration(const Vec2& offset, float duration) {
    if (!_container) return;
    // The action belongs to the container, which can outlive the view, hence the weak reference.
    CallFunc* finish = CallFunc::create([view = WeakRef<ScrollView>(this)] {
        if (!view) return;
        view->unschedule(&ScrollView::animatedScrollStep);
        view->reportScroll();
    });
    _container->runAction(Sequence::create({MoveTo::create(duration, offset), finish}));
    // The action moves the container without setContentOffset, so this step tells the delegate in
    // each frame until the action finishes.
    schedule(&ScrollView::animatedScrollStep);
}

void ScrollView::animatedScrollStep(float) {
    // A drag reports its own moves, so the reports for the animation end when one starts.
    _dragging ? unschedule(&ScrollView::animatedScrollStep) : reportScroll();
}

void ScrollView::reportScroll() {
    // The delegate may release the view. This reference lasts only for the call, so callers that
    // go on using the view afterwards hold their own.
    const RefPtr<ScrollView> self(this);
    if (_delegate) _delegate->scrollViewDidScroll(this);
}

Vec2 ScrollView::minContainerOffset() const {
    if (!_container) return Vec2::ZERO;
    const Size content = _container->getContentSize();
    // The offset at which the content's right and upper edges meet those of the view: content 500
    // wide at scale 1 in a view of 200 gives -300.
    return {getViewSize().width - content.width * _container->getScaleX(),
            getViewSize().height - content.height * _container->getScaleY()};
}

Vec2 ScrollView::clampOffset(const Vec2& offset) const {
    // Content smaller than the view keeps to the left and to the top.
    const Vec2 lowest = minContainerOffset();
    const Vec2 highest = maxContainerOffset();
    // For small content the lowest offset exceeds the highest, and the outer call decides: x takes
    // the highest, y the lowest. Content 150 high in a view of 200 gets y = 50, which puts its top
    // at the view's top.
    return {std::min(highest.x, std::max(lowest.x, offset.x)), std::max(lowest.y, std::min(highest.y, offset.y))};
}

void ScrollView::updateInset() {
    // A view 200 wide lets a bouncing glide run 40 points past an edge before it is stopped.
    const Vec2 overshoot = Vec2(getViewSize().width, getViewSize().height) * kOvershoot;
    _maxInset = maxContainerOffset() + overshoot;
    _minInset = minContainerOffset() - overshoot;
}

Vec2 ScrollView::alongDirection(const Vec2& move) const {
    return {_direction == Direction::VERTICAL ? 0 : move.x, _direction == Direction::HORIZONTAL ? 0 : move.y};
}

void ScrollView::decelerateStep(float) {
    // A new finger on the view ends the glide.
    if (_dragging) return unschedule(&ScrollView::decelerateStep);
    const RefPtr<ScrollView> self(this);
    const Vec2 offset = getContentOffset() + _scrollDistance;
    const Vec2 lowest = _bounceable ? _minInset : minContainerOffset();
    const Vec2 highest = _bounceable ? _maxInset : maxContainerOffset();
    _scrollDistance *= kGlideFactor;
    // Without bounce this clamps the position, but the test below uses the unclamped offset, so
    // running into an edge ends the glide.
    setContentOffset(offset);

    const bool moving = std::abs(_scrollDistance.x) > kSlowestGlide || std::abs(_scrollDistance.y) > kSlowestGlide;
    // Both axes count, so without bounce a view that rests at an edge across its direction glides for one step.
    const bool inside = offset.x > lowest.x && offset.x < highest.x && offset.y > lowest.y && offset.y < highest.y;
    if (moving && inside) return;
    unschedule(&ScrollView::decelerateStep);
    pullContainerInside();
}

void ScrollView::pullContainerInside() {
    const Vec2 offset = getContentOffset();
    Vec2 inside = clampOffset(offset);
    // An axis along which the view does not scroll keeps its offset, even outside the edges.
    if (_direction != Direction::HORIZONTAL && _direction != Direction::BOTH) inside.x = offset.x;
    if (_direction != Direction::VERTICAL && _direction != Direction::BOTH) inside.y = offset.y;
    if (inside != offset) setContentOffset(inside, true);
}

// Zooming

float ScrollView::getZoomScale() const {
    return _container ? _container->getScale() : 1;
}

void ScrollView::setZoomScale(float scale, bool animated) {
    if (animated) return setZoomScaleInDuration(scale, kAnimationDuration);
    if (!_container || scale == getZoomScale()) return;
    // The delegate may release the view in scrollViewDidZoom, and the offset is still to be set
    // after that.
    const RefPtr<ScrollView> self(this);

    const Vec2 middle(getViewSize().width / 2, getViewSize().height / 2);
    // The zoom is centred on the point between the fingers during a pinch, and otherwise on the
    // middle of the view.
    const Vec2 centre = convertToWorldSpace(_touchLength == 0 ? middle : _touchPoint);
    const Vec2 pinned = _container->convertToNodeSpace(centre);
    _container->setScale(std::max(_minScale, std::min(_maxScale, scale)));
    // Scaling moves the pinned point, and taking the drift off the offset puts it back. In an
    // unscaled view at the world's origin, going from scale 1 to 2 around x = 100 moves that point
    // to 200, so an offset of 0 becomes -100.
    const Vec2 drift = _container->convertToWorldSpace(pinned) - centre;

    if (_delegate) _delegate->scrollViewDidZoom(this);
    setContentOffset(getContentOffset() - drift);
}

void ScrollView::setZoomScaleInDuration(float scale, float duration) {
    // Also catches a duration that is not a number.
    if (!(duration > 0)) return setZoomScale(scale);
    if (scale != getZoomScale()) runAction(ActionTween::create(duration, "zoomScale", getZoomScale(), scale));
}

// Touches

void ScrollView::setTouchEnabled(bool enabled) {
    Layer::setTouchEnabled(enabled);
    if (!enabled) dropAllTouches();
}

void ScrollView::onExit() {
    dropAllTouches();  // Outside the scene it will not hear the fingers lift.
    Layer::onExit();
}

bool ScrollView::onTouchBegan(Touch* touch, Event*) {
    if (!touch || !_container || !isVisible() || !hasVisibleParents()) return false;
    // Once a drag has begun, further fingers are refused, so it cannot turn into a pinch. A third
    // finger before that is accepted, but with three down nothing moves.
    if (_touches.size() >= kMostTouches || _touchMoved) return false;
    // Content that reaches beyond the window takes no touches there.
    if (!viewRectInWorld().containsPoint(touch->getLocation())) return false;
    if (!_touches.contains(touch)) _touches.pushBack(touch);

    if (_touches.size() == 1) {
        _touchPoint = convertTouchToNodeSpace(touch);
        _scrollDistance = Vec2::ZERO;
        // Zero marks that there is no pinch, which setZoomScale reads to choose its centre.
        _touchLength = 0;
        _dragging = true;
    } else if (_touches.size() == 2) {
        _touchPoint = (convertTouchToNodeSpace(_touches[0]) + convertTouchToNodeSpace(_touches[1])) / 2;
        _touchLength = pinchLength();
        _dragging = false;
    }
    return true;
}

float ScrollView::pinchLength() const {
    // Needs a container and two touches; the callers see to both.
    return _container->convertTouchToNodeSpace(_touches[0]).distance(_container->convertTouchToNodeSpace(_touches[1]));
}

void ScrollView::onTouchMoved(Touch* touch, Event*) {
    if (!isVisible() || !_touches.contains(touch)) return;
    if (_touches.size() == 1 && _dragging) {
        dragTo(convertTouchToNodeSpace(touch));
    } else if (_touches.size() == 2 && _touchLength > 0) {
        // The container's space grows with the zoom, so the ratio returns to 1 as the zoom catches up with the fingers.
        setZoomScale(getZoomScale() * pinchLength() / _touchLength);
    }
}

void ScrollView::dragTo(const Vec2& point) {
    Vec2 move = alongDirection(point - _touchPoint);
    if (!_touchMoved) {
        // _touchPoint stays where the finger landed, so slow moves add up until they count as a
        // drag.
        if (toInches(move.length()) < kLeastDragInInches) return;
        move = Vec2::ZERO;  // Or the content would jump by the distance that it took to notice the drag.
    }

    const Vec2 offset = getContentOffset();
    const Vec2 lowest = minContainerOffset();
    const Vec2 highest = maxContainerOffset();
    // Each axis is slowed by itself: 10 points of finger move the content 3.5. Content smaller
    // than the view lies outside one of the limits at any offset, so it is always slowed.
    if (offset.x < lowest.x || offset.x > highest.x) move.x *= kDragBeyondEdge;
    if (offset.y < lowest.y || offset.y > highest.y) move.y *= kDragBeyondEdge;

    _touchPoint = point;
    _touchMoved = true;
    // The last move becomes the first step of the glide when the finger lifts.
    _scrollDistance = move;
    setContentOffset(offset + move);
}

void ScrollView::onTouchEnded(Touch* touch, Event*) {
    if (isVisible() && _touchMoved && _touches.size() == 1 && _touches.contains(touch)) {
        // The first step needs _dragging to be false, which dropTouch below sees to; otherwise the
        // glide would end at once.
        schedule(&ScrollView::decelerateStep);
    }
    dropTouch(touch);
}

void ScrollView::onTouchCancelled(Touch* touch, Event*) {
    // A cancelled touch starts no glide.
    dropTouch(touch);
}

void ScrollView::dropTouch(const Touch* touch) {
    _touches.eraseObject(touch);
    // The flags are reset only with the last finger. After a pinch, the finger that remains
    // therefore does not start to drag.
    if (_touches.empty()) dropAllTouches();
}

void ScrollView::dropAllTouches() {
    _touches.clear();
    // A _touchMoved left set would make onTouchBegan refuse every later touch.
    _dragging = _touchMoved = false;
}

}  // namespace engine::extension
