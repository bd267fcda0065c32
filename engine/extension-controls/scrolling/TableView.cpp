/*
 * Shows a long list of rows with cells kept for the rows in view and reused as they leave it.
 * Measuring asks the source for row sizes and keeps their running sums in _cellPositions, from
 * which come the content size, the cell positions and, by binary search, the row at a point. A
 * scroll pass turns the content offset into a range of rows, recycles the cells outside it into
 * _freeCells, then asks the source for the missing ones. Measuring must come before sizing, and
 * sizing before placing. Source and delegate callbacks may reenter the table, so state is settled
 * or checked again around them.
 */
#include "engine/extension-controls/scrolling/TableView.h"

#include <algorithm>

#include "engine/events/Touch.h"

namespace engine::extension {
namespace {

using Index = TableView::Index;

constexpr Index kNoIndex = TableViewCell::kNoIndex;
/// Beyond this a float could not tell the rows apart, were they only a point high.
constexpr Index kMostRows = 1 << 24;

}  // namespace

TableView* TableView::create(TableViewDataSource* source, const Size& viewSize, Node* container) {
    auto* table = makeInitialized<TableView>(&TableView::initWithViewSize, viewSize, container);
    if (!table) return nullptr;
    table->setDataSource(source);
    table->updateCellPositions();
    table->_updateContentSize();
    return table;
}

bool TableView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!ScrollView::initWithViewSize(viewSize, container)) return false;
    _usedCells.clear();
    _fillOrder = VerticalFillOrder::BOTTOM_UP;
    setDirection(Direction::VERTICAL);
    // The table is its own scroll delegate, so reported scrolls reach scrollViewDidScroll. The
    // qualified name is needed because TableView::setDelegate hides it and takes the table's
    // delegate instead.
    ScrollView::setDelegate(this);
    return true;
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    if (std::exchange(_fillOrder, order) != order && !_usedCells.empty()) reloadData();
}

// Measuring

Index TableView::sourceCount() {
    return _source && getContainer() ? std::clamp<Index>(_source->numberOfCellsInTableView(this), 0, kMostRows) : 0;
}

Index TableView::usableCount() {
    const Index count = sourceCount();  // First, since the source may reload the table.
    return std::min(count, measuredCount());
}

Size TableView::sizeOfRow(Index index) {
    return _source ? _source->tableCellSizeForIndex(this, index) : Size::ZERO;
}

// Builds the sums in a local list, so callbacks still see the old complete one. Rows 40, 60 and 50
// high give {0, 40, 100, 150}, one entry more than there are rows. If the source starts another
// measuring meanwhile, this one stops and its partial list is dropped.
void TableView::updateCellPositions() {
    const unsigned measuring = ++_measurings;
    std::vector<float> positions{0};
    for (Index index = 0, count = sourceCount(); index < count && measuring == _measurings; ++index) {
        const Size size = sizeOfRow(index);
        positions.push_back(positions.back() + (isHorizontal() ? size.width : size.height));
    }
    if (measuring == _measurings) _cellPositions = std::move(positions);
}

void TableView::_updateContentSize() {
    const RefPtr<TableView> self(this);
    const Index count = usableCount();
    const float length = _cellPositions[count];
    const Size view = getViewSize();
    setContentSize(count == 0 ? Size::ZERO : isHorizontal() ? Size(length, view.height) : Size(view.width, length));

    // The offset is reset only when the direction differs from the one last laid out, so an
    // insertion keeps the scroll position. reloadData stores NONE to force the reset.
    if (std::exchange(_laidOutDirection, getDirection()) == getDirection()) return;
    setContentOffset({0, isHorizontal() ? 0 : minContainerOffset().y});
}

Vec2 TableView::offsetFromIndex(Index index) {
    // The size is asked for first, because the source may reload the table and replace the
    // positions. The index is then limited to what is measured now.
    const float height = sizeOfRow(index).height;
    const float start = _cellPositions[std::min(index, measuredCount())];
    const Vec2 offset = isHorizontal() ? Vec2(start, 0) : Vec2(0, start);
    // Top-down rows are flipped, since y grows upwards: with content 150 high, a row that starts
    // at 40 and is 60 high gets y = 150 - 40 - 60 = 50.
    return isTopDown() ? Vec2(offset.x, getContentSize().height - offset.y - height) : offset;
}

/// A point before the first row gives that row, and one beyond the last gives none.
Index TableView::indexFromOffset(const Vec2& offset, Index count) const {
    const float along = isHorizontal() ? offset.x : isTopDown() ? getContentSize().height - offset.y : offset.y;
    Index low = 0;
    // With positions {0, 40, 100, 150}, a point at 70 probes row 1 first and stops there. A point
    // on a shared edge belongs to whichever of its two rows is probed first.
    for (Index high = std::min(count, measuredCount()) - 1; low <= high;) {
        const Index middle = low + (high - low) / 2;
        if (along < _cellPositions[middle]) {
            high = middle - 1;
        } else if (along > _cellPositions[middle + 1]) {
            low = middle + 1;
        } else {
            return middle;
        }
    }
    return low == 0 && count > 0 ? 0 : kNoIndex;
}

std::pair<Index, Index> TableView::rowsInView(Index count) const {
    // A point beyond the last row counts as the last row, so the range stays valid when the
    // content is pulled past its end or is shorter than the view.
    const auto rowAt = [&](const Vec2& offset) {
        const Index index = indexFromOffset(offset, count);
        return index == kNoIndex ? count - 1 : index;
    };
    const Vec2 corner = -getContentOffset();
    const Vec2 across(getViewSize().width / getContainer()->getScaleX(), 0);
    const Vec2 up(0, getViewSize().height / getContainer()->getScaleY());
    // Top-down rows start at the upper edge. At scale 1, with those positions, a view 100 high and
    // a vertical offset of -50 show rows 0 to 1 top-down, and rows 1 to 2 bottom-up.
    return isTopDown() ? std::pair(rowAt(corner + up), rowAt(corner + across))
                       : std::pair(rowAt(corner), rowAt(corner + across + up));
}

// Cells

TableViewCell* TableView::cellAtIndex(Index index) const {
    const auto used = _usedCells.find(index);
    return used == _usedCells.end() ? nullptr : used->second.get();
}

TableViewCell* TableView::dequeueCell() {
    while (!_freeCells.empty()) {
        const RefPtr<TableViewCell> cell = std::move(_freeCells.front());
        _freeCells.pop_front();
        if (isInUse(cell)) continue;  // The source kept it, and has shown it again without asking.
        // The queue has given up its reference and the local one ends on return, so the
        // autorelease pool keeps the cell alive for the caller.
        cell->retain();
        cell->autorelease();
        return cell;
    }
    return nullptr;
}

void TableView::fillRow(Index index) {
    const RefPtr<TableViewCell> cell = _source ? _source->tableCellAtIndex(this, index) : nullptr;
    if (!cell) return;
    const Vec2 position = offsetFromIndex(index);
    const RefPtr<Node> container = getContainer();
    // Checked only after the source has been asked for the cell and its size, as either call may
    // have filled this row already.
    if (_usedCells.contains(index) || (cell->getParent() != container && !canAdopt(cell))) return;

    // A cell stands for one row at a time, so one that the source hands out again loses its former
    // row.
    std::erase_if(_usedCells, [&](const auto& used) { return used.second == cell; });
    _usedCells[index] = cell;
    cell->setIdx(index);
    cell->setAnchorPoint(Vec2::ZERO);
    cell->setPosition(position);
    if (cell->getParent() != container) container->addChild(cell);
}

void TableView::recycleRow(Index index) {
    const RefPtr<TableViewCell> cell = cellAtIndex(index);
    if (!cell) return;
    // Unlisted before the delegate is called, so that isInUse below is true only if the callback
    // has put the cell back to use.
    _usedCells.erase(index);
    if (_touchedCell == cell) _touchedCell.reset();
    if (_tableDelegate) _tableDelegate->tableCellWillRecycle(this, cell);
    if (isInUse(cell)) return;

    cell->reset();
    if (cell->getParent() == getContainer()) cell->removeFromParent();
    _freeCells.push_back(cell);
}

// The indices are gathered first, since recycling changes the map. A range of 0 to kNoIndex
// recycles every cell.
void TableView::recycleAllBut(Index first, Index last) {
    // Those before the view go first to last, those past its end from the last one down.
    std::vector<Index> leaving;
    for (auto used = _usedCells.begin(); used != _usedCells.end() && used->first < first; ++used) {
        leaving.push_back(used->first);
    }
    for (auto used = _usedCells.rbegin(); used != _usedCells.rend() && used->first > last; ++used) {
        if (used->first >= first) leaving.push_back(used->first);
    }
    const unsigned pass = _passes;
    for (const Index index : leaving) {
        if (pass == _passes) recycleRow(index);
    }
}

void TableView::scrollViewDidScroll(ScrollView*) {
    const RefPtr<TableView> self(this);
    const unsigned pass = ++_passes;
    const Index count = usableCount();
    if (count == 0) return recycleAllBut(0, kNoIndex);
    if (_tableDelegate) _tableDelegate->scrollViewDidScroll(this);
    if (pass != _passes) return;

    const auto [first, last] = rowsInView(count);
    // Recycling comes before filling, so that cells that just left can serve the rows that enter.
    recycleAllBut(first, last);
    for (Index index = first; index <= last && pass == _passes; ++index) {
        if (!_usedCells.contains(index)) fillRow(index);
    }
}

void TableView::reloadData() {
    const RefPtr<TableView> self(this);
    _laidOutDirection = Direction::NONE;
    // Every cell goes, even if the delegate scrolls meanwhile: such a scroll finds no rows to fill.
    _cellPositions = {0};
    while (!_usedCells.empty() && measuredCount() == 0) {
        recycleRow(_usedCells.begin()->first);
    }
    updateCellPositions();
    _updateContentSize();
    if (measuredCount() > 0) scrollViewDidScroll(this);
}

void TableView::updateCellAtIndex(Index index) {
    const RefPtr<TableView> self(this);
    if (index < 0 || index >= usableCount()) return;
    // fillRow skips a row that still has a cell, so the old one must go first.
    recycleRow(index);
    fillRow(index);
}

// A row inserted where no cell is shown still gets its cell and its room, so that it can be scrolled to.
void TableView::insertCellAtIndex(Index index) {
    const RefPtr<TableView> self(this);
    if (index < 0 || index >= sourceCount()) return;
    // Inserting at 3 turns shown rows 2, 3, 4 into 2, 4, 5, which leaves row 3 free for the new
    // cell.
    renumberFrom(index, 1);
    updateCellPositions();
    _updateContentSize();
    // A scroll pass only fills rows that lack a cell, so cells already shown must be moved here.
    placeUsedCells();
    fillRow(index);
}

// The content keeps its size until the next reload or insertion.
void TableView::removeCellAtIndex(Index index) {
    const RefPtr<TableView> self(this);
    // The source has already dropped the row, so an index equal to its count is valid: it was the
    // last row.
    if (index < 0 || index > sourceCount() || index >= measuredCount() || !cellAtIndex(index)) return;
    recycleRow(index);
    renumberFrom(index + 1, -1);
    updateCellPositions();
    placeUsedCells();
}

void TableView::renumberFrom(Index first, Index shift) {
    // The map is rebuilt from empty, as shifting keys in place would overwrite neighbours. Key and
    // cell index change together, because isInUse compares them.
    for (const auto& [index, cell] : std::exchange(_usedCells, {})) {
        cell->setIdx(index < first ? index : index + shift);
        _usedCells[cell->getIdx()] = cell;
    }
}

void TableView::placeUsedCells() {
    // Walks a copy, since offsetFromIndex calls the source, which may change the used cells.
    for (const auto used = _usedCells; const auto& [index, cell] : used) {
        if (index < measuredCount()) cell->setPosition(offsetFromIndex(index));
    }
}

// Touches

bool TableView::onTouchBegan(Touch* touch, Event* event) {
    const RefPtr<TableView> self(this);
    if (!ScrollView::onTouchBegan(touch, event)) return false;
    // A second finger makes it a pinch, so the press no longer counts as a tap.
    if (heldTouchCount() > 1) {
        unhighlight();
        return true;
    }
    const Index count = usableCount();
    const RefPtr<TableViewCell> cell =
        cellAtIndex(indexFromOffset(getContainer()->convertTouchToNodeSpace(touch), count));
    _touchedCell = cell;
    if (cell && _tableDelegate) _tableDelegate->tableCellHighlight(this, cell);
    return true;
}

void TableView::onTouchMoved(Touch* touch, Event* event) {
    const RefPtr<TableView> self(this);
    ScrollView::onTouchMoved(touch, event);
    if (isTouchMoved()) unhighlight();
}

void TableView::onTouchEnded(Touch* touch, Event* event) {
    const RefPtr<TableView> self(this);
    // Taken out of the member first, so a callback that reenters cannot report the same press
    // twice.
    const RefPtr<TableViewCell> cell = std::move(_touchedCell);
    Rect box = getBoundingBox();
    if (_parent) box.origin = _parent->convertToWorldSpace(box.origin);
    // A press released outside the table is let go without a word to the delegate. One released while the table or a
    // parent is hidden touches nothing, but its cell is no longer highlighted.
    if (cell && _tableDelegate) {
        if (!isVisible() || !hasVisibleParents()) {
            _tableDelegate->tableCellUnhighlight(this, cell);
        } else if (touch && box.containsPoint(touch->getLocation())) {
            _tableDelegate->tableCellUnhighlight(this, cell);
            // The unhighlight callback may have recycled the cell, in which case no tap is
            // reported.
            if (isInUse(cell)) _tableDelegate->tableCellTouched(this, cell);
        }
    }
    ScrollView::onTouchEnded(touch, event);
}

void TableView::onTouchCancelled(Touch* touch, Event* event) {
    const RefPtr<TableView> self(this);
    ScrollView::onTouchCancelled(touch, event);
    unhighlight();
}

void TableView::unhighlight() {
    const RefPtr<TableViewCell> cell = std::move(_touchedCell);
    if (cell && _tableDelegate) _tableDelegate->tableCellUnhighlight(this, cell);
}

}  // namespace engine::extension
