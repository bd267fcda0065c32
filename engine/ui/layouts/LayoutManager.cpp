/*
 * Computes positions for the widgets of a layout. Each axis is handled alone: a gravity or
 * alignment becomes a Side, place turns that and a stretch of the axis into the coordinate of the
 * widget's anchor, and margins are applied on top. Row and column keep a running edge that each
 * widget moves on, so the order of the elements counts. The relative manager first links widgets
 * to the siblings they lean on, then places them in repeated passes.
 */
#include "engine/ui/layouts/LayoutManager.h"

#include <array>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/ui/Widget.h"

namespace engine::ui {
namespace {

using Align = RelativeLayoutParameter::Align;
using Gravity = LinearLayoutParameter::Gravity;

/// Where a widget lies against a stretch of one axis, from the smaller coordinates to the larger.
enum class Side { Before, Start, Middle, End, After };

struct Stretch {
    float start;
    float end;
};

/// The coordinate of the anchor of a widget `length` long.
float place(Side side, const Stretch& stretch, float length, float anchor) {
    // For a stretch from 0 to 100 and a widget 20 long anchored at 0.5, Before gives -10, Start
    // 10, Middle 50, End 90 and After 110.
    switch (side) {
        case Side::Before: return stretch.start - (1 - anchor) * length;
        case Side::Start: return stretch.start + anchor * length;
        case Side::End: return stretch.end - (1 - anchor) * length;
        case Side::After: return stretch.end + anchor * length;
        case Side::Middle: break;
    }
    return (stretch.start + stretch.end) * 0.5f - length * (0.5f - anchor);
}

float placeX(const Widget& widget, Side side, const Stretch& stretch) {
    return place(side, stretch, widget.getContentSize().width, widget.getAnchorPoint().x);
}

float placeY(const Widget& widget, Side side, const Stretch& stretch) {
    return place(side, stretch, widget.getContentSize().height, widget.getAnchorPoint().y);
}

/// Calls back for each widget of the layout whose current parameter is a `Parameter`.
template <class Parameter, class Callback>
void forEachWith(const LayoutProtocol& layout, Callback callback) {
    for (Node* element : layout.getLayoutElements()) {
        auto* widget = dynamic_cast<Widget*>(element);
        // A widget with another kind of parameter, or none, is neither moved nor given room.
        const auto* parameter = widget ? dynamic_cast<Parameter*>(widget->getLayoutParameter()) : nullptr;
        if (parameter) callback(*widget, *parameter);
    }
}

Side sideInColumn(Gravity gravity) {
    return gravity == Gravity::Right ? Side::End : gravity == Gravity::CenterHorizontal ? Side::Middle : Side::Start;
}

// Coordinates grow upward, so Bottom is the smaller end. A gravity that means nothing in a row
// puts the widget at the top.
Side sideInRow(Gravity gravity) {
    return gravity == Gravity::Bottom ? Side::Start : gravity == Gravity::CenterVertical ? Side::Middle : Side::End;
}

struct Sides {
    Side x;
    Side y;
};

/// One row for each `Align`.
constexpr auto kAlignments = [] {
    using enum Side;
    // clang-format off
    return std::to_array<Sides>({
        {Start, End},
        {Start, End},    {Middle, End},    {End, End},
        {Start, Middle}, {Middle, Middle}, {End, Middle},
        {Start, Start},  {Middle, Start},  {End, Start},
        {Start, After},  {Middle, After},  {End, After},
        {Before, End},   {Before, Middle}, {Before, Start},
        {After, End},    {After, Middle},  {After, Start},
        {Start, Before}, {Middle, Before}, {End, Before},
    });
    // clang-format on
}();

/// Only the margin that faces what the widget leans on counts.
float marginShift(Side side, float lowMargin, float highMargin) {
    if (side == Side::Middle) return 0;
    // A widget on the After side touches the stretch with its low edge, as one at Start does, so
    // the low margin pushes it up the axis. Before and End are pushed down the axis by the high
    // margin.
    return side == Side::Start || side == Side::After ? lowMargin : -highMargin;
}

struct RelativeItem {
    Widget* widget;
    const RelativeLayoutParameter* parameter;
    const RelativeItem* sibling = nullptr;  ///< The one it has to wait for.
    bool placed = false;
};

bool leansOnSibling(Align align) {
    // Relies on the enumerators for siblings standing in one unbroken run.
    return align >= Align::AboveLeft && align <= Align::BelowRight;
}

void findSiblings(std::vector<RelativeItem>& items) {
    std::unordered_map<std::string_view, const RelativeItem*> byName;
    for (const RelativeItem& item : items) {
        const std::string& name = item.parameter->getRelativeName();
        // The first of several widgets with the same name is the one found. Unnamed ones stay out,
        // so an empty target name matches nothing.
        if (!name.empty()) byName.try_emplace(name, &item);
    }
    for (RelativeItem& item : items) {
        const auto found = byName.find(item.parameter->getRelativeToWidgetName());
        if (found != byName.end() && leansOnSibling(item.parameter->getAlign())) item.sibling = found->second;
    }
}

Vec2 positionOf(const RelativeItem& item, const Size& layoutSize) {
    const Align align = item.parameter->getAlign();
    if (static_cast<size_t>(align) >= kAlignments.size()) return Vec2::ZERO;
    // The value of the alignment is the row number, so the table has to keep the order of the
    // enumerators.
    const auto [x, y] = kAlignments[static_cast<size_t>(align)];
    const Margin& margin = item.parameter->getMargin();
    const Vec2 shift(marginShift(x, margin.left, margin.right), marginShift(y, margin.bottom, margin.top));

    Stretch across{0, layoutSize.width};
    Stretch upward{0, layoutSize.height};
    if (leansOnSibling(align)) {
        // With no sibling found, the anchor lands on the margin shift alone, counted from the
        // layout's origin.
        if (!item.sibling) return shift;
        const Widget& sibling = *item.sibling->widget;
        across = {sibling.getLeftBoundary(), sibling.getRightBoundary()};
        upward = {sibling.getBottomBoundary(), sibling.getTopBoundary()};
    }
    return Vec2(placeX(*item.widget, x, across), placeY(*item.widget, y, upward)) + shift;
}

}  // namespace

void LinearVerticalLayoutManager::doLayout(LayoutProtocol* layout) {
    const Size size = layout->getLayoutContentSize();
    float top = size.height;
    forEachWith<LinearLayoutParameter>(*layout, [&](Widget& widget, const LinearLayoutParameter& parameter) {
        const Margin& margin = parameter.getMargin();
        // Unlike the other managers, this one leaves the position percent alone.
        widget.setPosition(placeX(widget, sideInColumn(parameter.getGravity()), {0, size.width}) + margin.left,
                           placeY(widget, Side::End, {0, top}) - margin.top);
        // With the edge at 300, a widget 50 high and margins of 10 above and 5 below fills 240 to
        // 290, and the next one starts from 235.
        top = widget.getBottomBoundary() - margin.bottom;
    });
}

void LinearHorizontalLayoutManager::doLayout(LayoutProtocol* layout) {
    const Size size = layout->getLayoutContentSize();
    float left = 0;
    forEachWith<LinearLayoutParameter>(*layout, [&](Widget& widget, const LinearLayoutParameter& parameter) {
        const Margin& margin = parameter.getMargin();
        widget.setPosition(Vec2(placeX(widget, Side::Start, {left, size.width}) + margin.left,
                                placeY(widget, sideInRow(parameter.getGravity()), {0, size.height}) - margin.top));
        left = widget.getRightBoundary() + margin.right;
    });
}

void RelativeLayoutManager::doLayout(LayoutProtocol* layout) {
    std::vector<RelativeItem> items;
    forEachWith<RelativeLayoutParameter>(*layout, [&](Widget& widget, const RelativeLayoutParameter& parameter) {
        items.push_back({&widget, &parameter});
    });
    // The links point into the vector, so it must hold all its items before they are made and must
    // not grow afterwards.
    findSiblings(items);

    const Size size = layout->getLayoutContentSize();
    // The flag is read and reset before each pass, so the loop ends after a pass that places
    // nothing. If A leans on B but comes before it, the first pass places B, the second A, and the
    // third ends the loop.
    for (bool progressed = true; std::exchange(progressed, false);) {
        for (RelativeItem& item : items) {
            // positionOf reads the sibling's boundaries, so the sibling has to be in place first.
            // A widget that leans on itself is never placed.
            if (item.placed || (item.sibling && !item.sibling->placed)) continue;
            item.widget->setPosition(positionOf(item, size));
            item.placed = progressed = true;
        }
    }
}

}  // namespace engine::ui
