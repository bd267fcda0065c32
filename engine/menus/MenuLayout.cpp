// The layouts of a Menu.

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

#include "engine/foundation/Log.h"
#include "engine/foundation/NumberCast.h"
#include "engine/main-loop/Director.h"
#include "engine/menus/Menu.h"

namespace engine {
namespace {

// Columns are measured with one of these and placed with the other; shipped screens are tuned to this.
constexpr int kNarrowGap = 5;
constexpr int kWideGap = 10;

/// A row or a column of a grid layout.
struct Line {
    // A view into the menu's own child list, valid as long as no child is added or removed.
    std::span<Node* const> items;
    int places;  ///< More than there are items when the last line is not full.

    /// The greatest width or height among the items, in whole points.
    int64_t greatest(float Size::*extent) const {
        uint32_t result = 0;
        for (const Node* item : items) {
            result = std::max(result, numberCast<uint32_t>(item->getContentSize().*extent));
        }
        return result;
    }
};

// Five children with counts 2, 2, 2 give lines of 2, 2 and 1 items, the last still with 2 places.
// Counts 2, 2 fail on the fifth child, and counts left over after the last child are ignored.
std::optional<std::vector<Line>> splitIntoLines(const Vector<Node*>& children, const ValueVector& counts) {
    std::vector<Line> lines;
    std::span<Node* const> rest(children.data(), children.size());
    while (!rest.empty()) {
        // A missing count reads as 0, so the test below catches it together with counts that are
        // too small.
        const int places = lines.size() < counts.size() ? counts[lines.size()].asInt() : 0;
        if (places < 1) {
            log("Menu: the counts do not cover the items");
            return std::nullopt;
        }
        lines.push_back({rest.first(std::min<size_t>(places, rest.size())), places});
        rest = rest.subspan(lines.back().items.size());
    }
    return lines;
}

float scaledWidth(const Node& node) {
    return node.getContentSize().width * node.getScaleX();
}

float scaledHeight(const Node& node) {
    return node.getContentSize().height * node.getScaleY();
}

/// Puts the nodes side by side, centred on the origin; `place` gets the distance of each centre from it.
template <class Place>
void lineUp(const Vector<Node*>& nodes, float (*lengthOf)(const Node&), float padding, Place place) {
    // Starts one padding short, because n nodes have n - 1 gaps between them.
    float total = -padding;
    for (const Node* node : nodes) {
        total += lengthOf(*node) + padding;
    }
    // Lengths 40 and 20 with padding 10 total 70, so the edge starts at -35. The centres fall at
    // -15 and 25, and the far edge at 35.
    float edge = -total / 2;
    for (Node* node : nodes) {
        place(*node, edge + lengthOf(*node) / 2);
        edge += lengthOf(*node) + padding;
    }
}

}  // namespace

void Menu::alignItemsVerticallyWithPadding(float padding) {
    // The distance grows downwards while y grows upwards, so the sign is turned and the first
    // child comes out on top.
    lineUp(_children, scaledHeight, padding, [](Node& node, float down) { node.setPosition(0, 0 - down); });
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    lineUp(_children, scaledWidth, padding, [](Node& node, float right) { node.setPosition(right, 0); });
}

bool Menu::alignItemsInColumnsWithArray(const ValueVector& rows) {
    // The split is checked in full before a child moves, which is how a failure leaves the layout
    // untouched.
    const auto lines = splitIntoLines(_children, rows);
    if (!lines) return false;

    int64_t height = -kNarrowGap;
    for (const Line& row : *lines) {
        height += row.greatest(&Size::height) + kNarrowGap;
    }

    const float windowWidth = Director::getInstance()->getWinSize().width;
    // The halving is done in whole numbers: a total height of 75 starts the rows at 37.
    auto top = static_cast<float>(height / 2);
    for (const Line& row : *lines) {
        // In a window 480 wide, 3 places give a step of 120 and x positions of -120, 0 and 120.
        // The step follows the places, not the items, so a last row that is not full keeps its
        // spacing and leaves the right end empty.
        const float step = windowWidth / (static_cast<float>(row.places) + 1);
        float x = step;
        for (Node* item : row.items) {
            // Half of the item's own height is taken off, so with middle anchors the items of a
            // row share their top edge, not their centre line.
            item->setPosition(x - windowWidth / 2, top - item->getContentSize().height / 2);
            x += step;
        }
        top -= static_cast<float>(row.greatest(&Size::height) + kNarrowGap);
    }
    return true;
}

bool Menu::alignItemsInRowsWithArray(const ValueVector& columns) {
    const auto lines = splitIntoLines(_children, columns);
    if (!lines) return false;

    int64_t width = -kWideGap;
    for (const Line& column : *lines) {
        width += column.greatest(&Size::width) + kWideGap;
    }

    const float windowHeight = Director::getInstance()->getWinSize().height;
    // Columns 100 and 60 wide measure -10 + 110 + 70 = 170, so the left edge starts at -85. The
    // first column is centred at -35; the edge then moves by 105 to 20, and the second is centred
    // at 50.
    auto left = static_cast<float>(-(width / 2));
    for (const Line& column : *lines) {
        const int64_t columnWidth = column.greatest(&Size::width);
        int64_t columnHeight = -kNarrowGap;
        for (const Node* item : column.items) {
            // The cast is made for each item with its gap, so fractions are dropped one by one and
            // not from the sum.
            columnHeight += numberCast<int>(item->getContentSize().height + kNarrowGap);
        }
        auto y = static_cast<float>(columnHeight);
        for (Node* item : column.items) {
            item->setPosition(left + static_cast<float>(columnWidth / 2), y - windowHeight / 2);
            // Steps by the item's own height, so items of different heights in a column are not
            // evenly spaced.
            y -= item->getContentSize().height + kWideGap;
        }
        left += static_cast<float>(columnWidth + kNarrowGap);
    }
    return true;
}

}  // namespace engine
