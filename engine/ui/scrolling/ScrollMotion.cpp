/*
 * Moves the inner container of a scroll view through scroll steps, timed scrolls, coasting and
 * springing back. update() advances whatever is under way: autoScrollStep() turns time into steps
 * for scrollChildren(), which stops them at the edges and reports them. When such a motion ends,
 * startBounceIfNeeded() looks for content edges that lie inside the view and sets the velocity
 * with which bounceStep() brings them back. Offsets are moves of the container, so a positive y
 * carries the content's bottom edge up into the view.
 */
#include <algorithm>

#include "engine/ui/scrolling/ScrollView.h"

namespace engine::ui {
namespace {

constexpr float kBounceTime = 0.2f;
constexpr float kShortestFling = 0.016f;
constexpr float kTopCoastingSpeed = 1000;
// From kTopCoastingSpeed this brings the content to rest after 1 second and 500 points.
constexpr float kCoastingDeceleration = 1000;

/// Shortens a step that would go `remaining` far or farther, and answers whether it did.
bool clampToDestination(float& step, float remaining, float direction) {
    // With a direction of 1, a step of 12 with 5 remaining becomes 5. A remaining distance against
    // the direction replaces the step too, which pulls back content that is already too far.
    if (direction > 0 ? step < remaining : step > remaining) return false;
    step = remaining;
    return true;
}

}  // namespace

void ScrollView::update(float delta) {
    if (_autoScroll) autoScrollStep(delta);
    if (_bounceVelocity) bounceStep(delta);
    if (_pressed) _dragTime += delta;
}

Vec2 ScrollView::alongDirection(const Vec2& offset) const {
    return {scrollsHorizontally() ? offset.x : 0, scrollsVertically() ? offset.y : 0};
}

void ScrollView::moveInnerContainer(const Vec2& offset) {
    _innerContainer->setPosition(_innerContainer->getPosition() + offset);
}

// Edges

/// The move that would bring that edge of the content onto the same edge of the view.
float ScrollView::gapAt(Edge edge) const {
    // A content bottom at -200 gives 200, and one at 30, inside the view, gives -30. For the top
    // and right edges it is a positive gap that means inside.
    switch (edge) {
        case Edge::Top: return _contentSize.height - _innerContainer->getTopBoundary();
        case Edge::Bottom: return -_innerContainer->getBottomBoundary();
        case Edge::Left: return -_innerContainer->getLeftBoundary();
        case Edge::Right: break;
    }
    return _contentSize.width - _innerContainer->getRightBoundary();
}

/// The move that would bring that edge of the content as far into the view as it may come.
float ScrollView::limitAt(Edge edge) const {
    const bool vertical = edge == Edge::Top || edge == Edge::Bottom;
    const float slack = _bounceEnabled ? (vertical ? _contentSize.height : _contentSize.width) / 3 : 0;
    // In a view 300 high the slack is 100, so with a bottom gap of 200 the content may rise by
    // 300.
    return gapAt(edge) + (edge == Edge::Bottom || edge == Edge::Left ? slack : -slack);
}

void ScrollView::sendEdgeEvent(EventType first, Edge edge) {
    // Relies on EventType listing each group of edge events in the order of Edge.
    sendEvent(_scrollCallback, static_cast<EventType>(static_cast<int>(first) + static_cast<int>(edge)));
}

bool ScrollView::stopsAt(Edge edge, float& step) {
    const float inward = edge == Edge::Bottom || edge == Edge::Left ? 1 : -1;
    if (!clampToDestination(step, limitAt(edge), inward)) return false;
    sendEdgeEvent(EventType::ScrolledToTop, edge);
    return true;
}

// Steps

bool ScrollView::scrollChildren(float dx, float dy) {
    sendEvent(_scrollCallback, EventType::Scrolling);
    switch (_direction) {
        case Direction::Vertical: return scrollVertical(dy);
        case Direction::Horizontal: return scrollHorizontal(dx);
        case Direction::Both: return scrollBoth(dx, dy);
        default: return true;
    }
}

bool ScrollView::scrollVertical(float dy) {
    const bool atBottom = stopsAt(Edge::Bottom, dy);
    const bool atTop = stopsAt(Edge::Top, dy);
    moveInnerContainer({0, dy});
    return !atBottom && !atTop;
}

bool ScrollView::scrollHorizontal(float dx) {
    const bool atRight = stopsAt(Edge::Right, dx);
    const bool atLeft = stopsAt(Edge::Left, dx);
    moveInnerContainer({dx, 0});
    return !atRight && !atLeft;
}

bool ScrollView::scrollBoth(float dx, float dy) {
    // An axis without movement is not checked, so a purely sideways step sends no top or bottom
    // event.
    const bool stoppedX = dx != 0 && stopsAt(dx > 0 ? Edge::Left : Edge::Right, dx);
    const bool stoppedY = dy != 0 && stopsAt(dy > 0 ? Edge::Bottom : Edge::Top, dy);
    moveInnerContainer({dx, dy});
    return !stoppedX && !stoppedY;
}

// Moving by itself

void ScrollView::startAutoScrollToDestination(const Vec2& destination, float time, bool attenuated) {
    const Vec2 way = destination - _innerContainer->getPosition();
    const float length = way.length();
    if (!std::isfinite(length)) return;
    // Written as a negation so that a time of NaN also leads to the jump.
    if (!(time > 0) || (length == 0 && _direction == Direction::Both)) {
        _autoScroll.reset();
        return jumpToDestination(destination);
    }
    // An attenuated scroll starts at twice the mean speed and slows evenly to zero: 100 points in
    // 0.5 seconds start at 400 and lose 800 a second.
    const float speed = (attenuated ? 2 : 1) * length / time;
    _autoScroll = AutoScroll{way.getNormalized(), speed, attenuated ? speed / time : 0, destination};
}

void ScrollView::startInertiaScroll() {
    // Springing back takes precedence over coasting. The test of _dragTime also keeps the division
    // below away from zero.
    if (startBounceIfNeeded() || !_inertiaScrollEnabled || _dragTime <= kShortestFling) return;
    const Vec2 way = alongDirection(convertToNodeSpace(_touchEndPosition) - convertToNodeSpace(_touchBeganPosition));
    const float speed = std::min(kTopCoastingSpeed, way.length() / _dragTime);
    _autoScroll = AutoScroll{way.getNormalized(), speed, kCoastingDeceleration, std::nullopt};
    _dragTime = 0;
}

void ScrollView::autoScrollStep(float delta) {
    // A copy, since the callbacks may stop or replace the motion.
    const AutoScroll motion = *_autoScroll;
    // The copy keeps the time from before this frame, and decelerate() adds delta to it.
    _autoScroll->elapsed += delta;
    // approachDestination() needs a destination. Coasting has none, but it always decelerates and
    // so never gets there.
    if (motion.deceleration > 0 ? decelerate(motion, delta) : approachDestination(motion, delta)) return;
    _autoScroll.reset();
    startBounceIfNeeded();
}

bool ScrollView::decelerate(const AutoScroll& motion, float delta) {
    if (motion.speed > motion.deceleration * (motion.elapsed + delta)) {
        // The speed at mid-frame is the mean of an even slowing: from 400, losing 800 a second,
        // the first 0.1 seconds cover 36 points.
        const float meanSpeed = motion.speed - motion.deceleration * (motion.elapsed + delta / 2);
        const Vec2 step = motion.direction * (meanSpeed * delta);
        return scrollChildren(step.x, step.y);
    }
    // The motion comes to rest within this frame, which for a very short one is all of its way.
    if (motion.destination) {
        const Vec2 rest = *motion.destination - _innerContainer->getPosition();
        scrollChildren(rest.x, rest.y);
    }
    return false;
}

bool ScrollView::approachDestination(const AutoScroll& motion, float delta) {
    const Vec2 remaining = *motion.destination - _innerContainer->getPosition();
    const Vec2 heading = alongDirection(motion.direction);
    Vec2 step = motion.direction * (motion.speed * delta);
    const bool reachedX = heading.x != 0 && clampToDestination(step.x, remaining.x, heading.x);
    const bool reachedY = heading.y != 0 && clampToDestination(step.y, remaining.y, heading.y);
    const bool arrived = reachedX || reachedY || heading == Vec2::ZERO;
    // Arriving on one axis counts for both, and taking the whole remainder leaves no rounding
    // error on the other.
    if (arrived) step = remaining;
    return scrollChildren(step.x, step.y) && !arrived;
}

// Springing back

bool ScrollView::startBounceIfNeeded() {
    if (!_bounceEnabled) return false;
    Vec2 way;
    // If both edges of a pair are inside the view, the later one here decides the way: top over
    // bottom, left over right.
    for (const Edge edge : {Edge::Bottom, Edge::Top, Edge::Right, Edge::Left}) {
        const float gap = gapAt(edge);
        const bool inside = edge == Edge::Bottom || edge == Edge::Left ? gap < 0 : gap > 0;
        if (!inside) continue;
        (edge == Edge::Top || edge == Edge::Bottom ? way.y : way.x) = gap;
        sendEdgeEvent(EventType::ScrolledToTop, edge);
    }
    if (way == Vec2::ZERO) return false;
    _bounceVelocity = way / kBounceTime;
    return true;
}

bool ScrollView::bouncesAt(Edge edge, float& step) {
    // The step's own sign serves as the direction, so callers must leave out a step of zero.
    if (!clampToDestination(step, gapAt(edge), step)) return false;
    sendEdgeEvent(EventType::BouncedTop, edge);
    return true;
}

void ScrollView::bounceStep(float delta) {
    Vec2 step = *_bounceVelocity * delta;
    const bool backX = step.x != 0 && bouncesAt(step.x > 0 ? Edge::Right : Edge::Left, step.x);
    const bool backY = step.y != 0 && bouncesAt(step.y > 0 ? Edge::Top : Edge::Bottom, step.y);
    moveInnerContainer(step);
    // Both axes were given the same kBounceTime, so the first to arrive ends the motion for both.
    if (backX || backY) _bounceVelocity.reset();
}

}  // namespace engine::ui
