/*
 * Moves the focus through nested layouts. In findNextFocusedWidget a layout that is focused
 * itself, or was marked through _focusPassing, takes the focus in and picks a child by distance.
 * Otherwise a row or column steps along its axis, and a move across it or past its end can go up
 * through the base class. The mark has to be set just before the call, which clears it on entry.
 * Calls pass up and down between layouts, and FocusSearchStep puts an end to them when it is
 * exhausted.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/ui/FocusNavigation.h"
#include "engine/ui/layouts/Layout.h"

namespace engine::ui {
namespace {

using FocusDirection = Widget::FocusDirection;

Layout* asLayout(Node* node) {
    return dynamic_cast<Layout*>(node);
}

Widget* asWidget(Node* node) {
    return dynamic_cast<Widget*>(node);
}

bool takesFocus(Node* node) {
    const Widget* widget = asWidget(node);
    return widget && widget->isFocusEnabled();
}

bool isLinear(const Layout& layout) {
    return layout.getLayoutType() == Layout::Type::Vertical || layout.getLayoutType() == Layout::Type::Horizontal;
}

/// Which way a direction leads through the children of a row or column: 1 onward, -1 back, 0 across.
int stepThrough(const Layout& layout, FocusDirection direction) {
    const bool column = layout.getLayoutType() == Layout::Type::Vertical;
    if (direction == (column ? FocusDirection::Down : FocusDirection::Right)) return 1;
    return direction == (column ? FocusDirection::Up : FocusDirection::Left) ? -1 : 0;
}

// Judges the whole chain of layouts above the widget. A row or column lying across the direction
// has no say and its parent decides, while a layout of another type answers false. For Down, the
// last child of a column inside a row passes the column's test, the row is skipped, and with no
// layout above the answer is true.
bool isLastInDirection(Widget* widget, FocusDirection direction) {
    Layout* parent = asLayout(widget->getParent());
    if (!parent) return true;
    if (!isLinear(*parent)) return false;
    const int step = stepThrough(*parent, direction);
    const Vector<Node*>& siblings = parent->getChildren();
    if (step != 0 && siblings.at(step > 0 ? std::ssize(siblings) - 1 : 0) != widget) return false;
    return isLastInDirection(parent, direction);
}

// The nearest looping layout decides, unless it is a row or column lying across the direction;
// then the search goes on above it. Layouts that do not loop are passed over whatever their type.
bool ancestorLoopsFocus(Widget* widget, FocusDirection direction) {
    for (Layout* above = asLayout(widget->getParent()); above; above = asLayout(above->getParent())) {
        if (!above->isLoopFocus()) continue;
        if (!isLinear(*above)) return false;
        if (stepThrough(*above, direction) != 0) return true;
    }
    return false;
}

bool hasFocusEnabledChild(const Layout& layout) {
    return std::ranges::any_of(layout.getChildren(), takesFocus);
}

int firstFocusEnabledChildIndex(const Layout& layout) {
    const Vector<Node*>& children = layout.getChildren();
    const auto found = std::ranges::find_if(children, takesFocus);
    return found == children.end() ? 0 : static_cast<int>(found - children.begin());
}

/// The first child widget from that index on, or else the first of all.
Widget* childWidgetFromIndex(const Layout& layout, size_t index) {
    const Vector<Node*>& children = layout.getChildren();
    for (size_t i = 0; i < children.size(); ++i) {
        // The index wraps: with four children and index 2 the order is 2, 3, 0, 1.
        if (Widget* widget = asWidget(children[(index + i) % children.size()])) return widget;
    }
    return nullptr;
}

Widget* firstNonLayoutDescendant(const Layout& layout) {
    for (Node* child : layout.getChildren()) {
        const Layout* inner = asLayout(child);
        if (Widget* found = inner ? firstNonLayoutDescendant(*inner) : asWidget(child)) return found;
    }
    return nullptr;
}

// Estimates the room that the children take up. Sizes are added on both axes with half of the
// margins, then the axis across a row or column is averaged over its direct widgets that are not
// layouts. Two widgets of 100 by 40 and 60 by 20 in a column, without margins, add up to 160 by 60
// and give 80 by 60.
Size accumulatedLayoutSize(const Layout& layout) {
    Size sum;
    float widgets = 0;
    for (Node* child : layout.getChildren()) {
        if (const Layout* inner = asLayout(child)) {
            sum = sum + accumulatedLayoutSize(*inner);
        } else if (const Widget* widget = asWidget(child)) {
            const LayoutParameter* parameter = widget->getLayoutParameter();
            const Margin margin = parameter ? parameter->getMargin() : Margin();
            sum = sum + widget->getContentSize() + Size(margin.left + margin.right, margin.top + margin.bottom) * 0.5f;
            ++widgets;
        }
    }
    if (widgets > 0 && layout.getLayoutType() == Layout::Type::Vertical) sum.width /= widgets;
    if (widgets > 0 && layout.getLayoutType() == Layout::Type::Horizontal) sum.height /= widgets;
    return sum;
}

Vec2 worldCenterOf(Widget* widget) {
    const Layout* layout = asLayout(widget);
    const Size size = layout ? accumulatedLayoutSize(*layout) : widget->getContentSize();
    return widget->convertToWorldSpace({size.width / 2, size.height / 2});
}

/// What a distance is multiplied by, so that the smallest product is the one wanted.
constexpr float kNearest = 1;
// Negating makes the largest distance the smallest score: 10 and 50 become -10 and -50, and -50
// wins.
constexpr float kFarthest = -1;
constexpr float kNoCandidate = std::numeric_limits<float>::max();

/// The score of a widget, or of the best one inside a layout, where only whole points count.
float scoreOf(Node* node, const Vec2& from, float sense) {
    const Layout* layout = asLayout(node);
    if (!layout) return takesFocus(node) ? sense * worldCenterOf(asWidget(node)).distance(from) : kNoCandidate;
    float best = kNoCandidate;
    for (Node* child : layout->getChildren()) {
        // When the nearest is wanted, a nested widget 12.7 points away scores 12 and so beats a
        // direct one at 12.4.
        best = std::min(best, std::trunc(scoreOf(child, from, sense)));
    }
    return best;
}

int bestChildIndex(const Layout& layout, Widget* base, float sense) {
    if (!base || base == &layout) return firstFocusEnabledChildIndex(layout);
    const Vec2 from = worldCenterOf(base);
    const Vector<Node*>& children = layout.getChildren();
    float best = kNoCandidate;
    size_t bestIndex = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        const float score = takesFocus(children[i]) ? scoreOf(children[i], from, sense) : kNoCandidate;
        // On equal scores the earlier child stays.
        if (score < best) {
            best = score;
            bestIndex = i;
        }
    }
    return static_cast<int>(bestIndex);
}

}  // namespace

Widget* Layout::findNextFocusedWidget(FocusDirection direction, Widget* current) {
    const FocusSearchStep searchStep;
    // Cleared before any return, so that an exhausted search leaves no mark behind for the next
    // one.
    const bool passing = std::exchange(_focusPassing, false);
    if (searchStep.isExhausted()) return getCurrentFocusedWidget();
    const RefPtr<Layout> self(this);
    if (passing || isFocused()) return receiveFocus(direction, current);
    if (!current || (!current->isFocused() && !asLayout(current)) || !isLinear(*this)) return current;

    if (const int step = stepThrough(*this, direction)) return stepFocus(direction, current, step);
    // Across the axis no child comes next. The focus leaves only if something may lie further on
    // or an ancestor can wrap it round.
    const bool leaves = !isLastInDirection(this, direction) || ancestorLoopsFocus(current, direction);
    return leaves ? Widget::findNextFocusedWidget(direction, this) : current;
}

Widget* Layout::receiveFocus(FocusDirection direction, Widget* current) {
    Widget* next = _passFocusToChild ? handFocusToChild(direction, current) : this;
    Layout* parent = asLayout(_parent);
    if (!parent || !asLayout(next)) return next;
    // The result is still a layout, so the parent is marked to take the focus in and choose for
    // itself.
    parent->_focusPassing = true;
    return parent->findNextFocusedWidget(direction, this);
}

Widget* Layout::handFocusToChild(FocusDirection direction, Widget* current) {
    // Past this check there is at least one widget among the children, so childWidgetFromIndex has
    // something to find.
    if (!hasFocusEnabledChild(*this)) return this;
    Widget* base = getCurrentFocusedWidget();
    choosePassFocusFunction(direction, base);
    const int index = passFocusFunction ? passFocusFunction(direction, base) : 0;
    return focusChild(direction, current, childWidgetFromIndex(*this, index));
}

Widget* Layout::focusChild(FocusDirection direction, Widget* current, Widget* child) {
    if (Layout* layout = asLayout(child)) {
        layout->_focusPassing = true;
        return layout->findNextFocusedWidget(direction, layout);
    }
    // Held weakly, because the child may be destroyed while the change is reported; the caller
    // then gets null.
    const WeakRef<Widget> gained = child;
    sendFocusChange(current, child);
    return gained;
}

Widget* Layout::stepFocus(FocusDirection direction, Widget* current, int step) {
    const std::ptrdiff_t count = std::ssize(getChildren());
    for (std::ptrdiff_t index = getChildren().getIndex(current) + step;; index += step) {
        if (index < 0 || index >= count) {
            // Wrapping needs a child that takes the focus, or the loop would go round without end.
            if (!_loopFocus || !hasFocusEnabledChild(*this)) break;
            index = step > 0 ? 0 : count - 1;
        }
        Widget* child = childWidgetFromIndex(*this, index);
        if (!child) return current;
        if (child->isFocusEnabled()) return focusChild(direction, current, child);
        // The child is stepped over, and the test after the loop starts from the last one passed.
        current = child;
    }
    if (!_loopFocus && (!isLastInDirection(current, direction) || ancestorLoopsFocus(this, direction))) {
        return Widget::findNextFocusedWidget(direction, this);
    }
    return asLayout(current) ? current : getCurrentFocusedWidget();
}

void Layout::choosePassFocusFunction(FocusDirection direction, Widget* base) {
    Widget* first = firstNonLayoutDescendant(*this);
    if (!base || !first) return;
    // A focus that has wrapped round comes in from the far side.
    const Vec2 offset = worldCenterOf(base) - worldCenterOf(first);
    // The offset runs from this layout's first plain widget to the focused one. Going Left with
    // the focus at x 300 and that widget at 100 gives 200, so the nearest child is entered. With
    // the focus at 50 it gives -50, and the farthest child is taken.
    const bool nearest = direction == FocusDirection::Left    ? offset.x > 0
                         : direction == FocusDirection::Right ? offset.x <= 0
                         : direction == FocusDirection::Up    ? offset.y < 0
                                                              : offset.y > 0;
    passFocusFunction = std::bind_front(nearest ? &Layout::nearestChildIndex : &Layout::farthestChildIndex, this);
}

int Layout::nearestChildIndex(FocusDirection, Widget* base) {
    return bestChildIndex(*this, base, kNearest);
}

int Layout::farthestChildIndex(FocusDirection, Widget* base) {
    return bestChildIndex(*this, base, kFarthest);
}

}  // namespace engine::ui
