/*
 * Lays elements out as nodes inside one container, either in a single row whose extent becomes the
 * widget's size or in rows wrapped at the custom width. A change of the elements or the mode
 * raises `_formatTextDirty`, and `formatText()` then rebuilds the content of the container. For
 * wrapping, `RowFiller` first deals the nodes out to rows, and `placeRow()` positions them
 * afterwards, since a row's height is known only once it is full.
 */
#include "engine/ui/text/RichText.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/foundation/NumberCast.h"
#include "engine/foundation/StringUtils.h"
#include "engine/ui/Helper.h"
#include "engine/ui/controls/WidgetImage.h"

namespace engine::ui {
namespace {

float heightOf(const Vector<Node*>& row) {
    float height = 0;
    for (const Node* node : row) {
        height = std::max(height, node->getContentSize().height);
    }
    return height;
}

/// Deals elements out to rows of a given width.
class RowFiller {
public:
    explicit RowFiller(float width) : _width(width) { startRow(); }

    const std::vector<Vector<Node*>>& rows() const { return _rows; }

    void add(const RichElement& element) {
        if (const auto* run = dynamic_cast<const RichElementText*>(&element)) return addText(*run);
        if (Node* node = element.makeNode()) addWhole(*node);
    }

private:
    void startRow() {
        _rows.emplace_back();
        _freeWidth = _width;
    }

    void addWhole(Node& node) {
        const float width = node.getContentSize().width;
        // A node wider than a whole row is placed all the same and leaves `_freeWidth` negative,
        // so the next node starts a new row.
        if (width > _freeWidth) startRow();
        _freeWidth -= width;
        _rows.back().pushBack(&node);
    }

    void addText(const RichElementText& run) {
        for (std::string rest = run.getText(); Node* whole = run.makeLabel(rest); startRow()) {
            const float width = whole->getContentSize().width;
            const int count = StringUtils::getCharacterCountInUTF8String(rest);
            // Charged for the whole rest before it is known to fit; `estimateFit()` relies on
            // that. `startRow()` resets the sum when a part is carried over.
            _freeWidth -= width;
            const int fitting = _freeWidth >= 0 ? count : estimateFit(count, width);
            if (fitting == count) return addLabel(run, whole);

            if (fitting > 0) addLabel(run, run.makeLabel(Helper::getSubStringOfUTF8String(rest, 0, fitting)));
            rest = Helper::getSubStringOfUTF8String(rest, fitting, count - fitting);
        }
    }

    /// Takes all characters for equally wide; screens are tuned to these cuts. An empty row takes at least one.
    int estimateFit(int count, float width) const {
        // `_freeWidth` is already negative here, so the + 1 restores the share that was free. With
        // 8 characters 80 wide and 60 free, `_freeWidth` is -20 and the estimate is 8 * (-0.25 +
        // 1) = 6.
        const int estimate = width > 0 ? numberCast<int>(static_cast<float>(count) * (_freeWidth / width + 1)) : count;
        // Zero sends the run on to a new row. On an empty row that would repeat without end, hence
        // the minimum of one, even if that character sticks out.
        return std::min(count, std::max(estimate, _rows.back().empty() ? 1 : 0));
    }

    void addLabel(const RichElementText& run, Node* label) {
        if (!label) return;
        run.tint(*label);
        _rows.back().pushBack(label);
    }

    std::vector<Vector<Node*>> _rows;
    float _width;
    float _freeWidth = 0;
};

}  // namespace

void RichText::createRenderers() {
    _container->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    addProtectedChild(_container, 0, kNoTag);
}

void RichText::insertElement(RichElement* element, int index) {
    if (index < 0 || index > std::ssize(_elements)) return;
    _elements.insert(index, element);
    _formatTextDirty = true;
}

void RichText::removeElement(int index) {
    if (!_elements.at(index)) return;
    _elements.erase(index);
    _formatTextDirty = true;
}

void RichText::setAnchorPoint(const Vec2& anchor) {
    Widget::setAnchorPoint(anchor);
    _container->setAnchorPoint(anchor);
}

void RichText::ignoreContentAdaptWithSize(bool ignore) {
    if (ignore == _ignoreSize) return;
    _formatTextDirty = true;
    Widget::ignoreContentAdaptWithSize(ignore);
}

void RichText::formatText() {
    // Cleared first: a custom node's script hears it leave and enter, and may change the elements again.
    if (!std::exchange(_formatTextDirty, false)) return;
    // Keeps the widget alive to the end of the layout, even if a script drops the last other
    // reference to it.
    const RefPtr<RichText> self(this);
    _container->removeAllChildren();
    _ignoreSize ? layOutSingleRow() : layOutWrapped();
    // Comes after the layout, as `getVirtualRendererSize()` reads the size that the single row has
    // just given the container.
    applyRendererSize(_ignoreSize ? getVirtualRendererSize() : _customSize);
    _container->setPosition(middleOf(_contentSize));
}

void RichText::layOutSingleRow() {
    Row row;
    for (const RichElement* element : _elements) {
        Node* node = element->makeNode();
        if (!node) continue;
        element->tint(*node);
        row.pushBack(node);
    }
    _container->setContentSize({placeRow(row, 0), heightOf(row)});
}

void RichText::layOutWrapped() {
    RowFiller filler(_customSize.width);
    for (const RichElement* element : _elements) {
        filler.add(*element);
    }
    float y = _customSize.height;
    for (const Row& row : filler.rows()) {
        // Rows are placed by their lower edge, from the top down. In a height of 100 with a space
        // of 5, rows 20 and 30 high land at 75 and 40.
        y -= heightOf(row) + _verticalSpace;
        placeRow(row, y);
    }
    _container->setContentSize(_contentSize);
}

float RichText::placeRow(const Row& row, float y) {
    float x = 0;
    for (Node* node : row) {
        node->setAnchorPoint(Vec2::ZERO);
        node->setPosition(Vec2(x, y));
        _container->addChild(node, 1);
        x += node->getContentSize().width;
    }
    return x;
}

}  // namespace engine::ui
