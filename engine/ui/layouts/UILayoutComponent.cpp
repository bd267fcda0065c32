/*
 * Turns fractions of the parent's size, or offsets from one of its corners, into the owner's size
 * and position. The setters store their value first and change the owner only if findParentSize()
 * finds a parent, so a value set early waits for refresh(). While there is a parent, setting
 * either form of the position recomputes the other.
 */
#include "engine/ui/layouts/UILayoutComponent.h"

#include "engine/scene/Node.h"

namespace engine::ui {

const Size* UILayoutComponent::findParentSize() const {
    const Node* parent = _active && _owner ? _owner->getParent() : nullptr;
    return parent ? &parent->getContentSize() : nullptr;
}

void UILayoutComponent::setPercentSize(const Vec2& percent) {
    _percentSize = percent;
    const Size* whole = findParentSize();
    if (whole && _percentSizeEnabled) _owner->setContentSize({percent.x * whole->width, percent.y * whole->height});
}

void UILayoutComponent::setPercentPosition(const Vec2& percent) {
    _percentPosition = percent;
    const Size* whole = findParentSize();
    if (!whole) return;
    // With a percent of 0.25 and a parent 400 wide the offset is 100, which from a right corner
    // puts the owner at x 300.
    _relativePosition = {percent.x * whole->width, percent.y * whole->height};
    _owner->setPosition(convertFromReferenceCorner(_relativePosition, *whole));
}

void UILayoutComponent::setRelativePosition(const Vec2& position) {
    _relativePosition = position;
    const Size* whole = findParentSize();
    if (!whole) return;
    _owner->setPosition(convertFromReferenceCorner(position, *whole));
    const bool hasArea = whole->width != 0 && whole->height != 0;
    _percentPosition = hasArea ? Vec2(position.x / whole->width, position.y / whole->height) : Vec2::ZERO;
}

Vec2 UILayoutComponent::convertFromReferenceCorner(const Vec2& point, const Size& parentSize) const {
    const bool fromRight = _corner == Corner::BottomRight || _corner == Corner::TopRight;
    const bool fromTop = _corner == Corner::TopLeft || _corner == Corner::TopRight;
    return {fromRight ? parentSize.width - point.x : point.x, fromTop ? parentSize.height - point.y : point.y};
}

// Percent position wins over the stored offset. Without it, an offset from the bottom left does
// not depend on the parent's size, so the position stays.
void UILayoutComponent::refresh() {
    if (_percentPositionEnabled) {
        setPercentPosition(_percentPosition);
    } else if (_corner != Corner::BottomLeft) {
        setRelativePosition(_relativePosition);
    }
    setPercentSize(_percentSize);
}

}  // namespace engine::ui
