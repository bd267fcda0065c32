#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <vector>

#include "engine/extension-controls/scrolling/ScrollView.h"

namespace engine::extension {

class TableView;

class TableViewCell : public Node {
public:
    static constexpr std::ptrdiff_t kNoIndex = -1;

    static TableViewCell* create() { return makeInitialized<TableViewCell>(); }

    /// The row that the cell shows.
    std::ptrdiff_t getIdx() const { return _index; }
    void setIdx(std::ptrdiff_t index) { _index = index; }
    void reset() { _index = kNoIndex; }

private:
    std::ptrdiff_t _index = kNoIndex;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual Size tableCellSizeForIndex(TableView* table, std::ptrdiff_t /*index*/) { return defaultCellSize(table); }
    virtual Size defaultCellSize(TableView* /*table*/) { return Size::ZERO; }
    /// Best one from `dequeueCell`, filled anew. Null leaves the row empty.
    virtual TableViewCell* tableCellAtIndex(TableView* table, std::ptrdiff_t index) = 0;
    virtual std::ptrdiff_t numberOfCellsInTableView(TableView* table) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual void tableCellTouched(TableView* /*table*/, TableViewCell* /*cell*/) {}
    virtual void tableCellHighlight(TableView* /*table*/, TableViewCell* /*cell*/) {}
    virtual void tableCellUnhighlight(TableView* /*table*/, TableViewCell* /*cell*/) {}
    virtual void tableCellWillRecycle(TableView* /*table*/, TableViewCell* /*cell*/) {}
};

/// A long list that keeps cells only for the rows in view. The data source and the delegate may do anything to the
/// table while they are called, even reload or remove it.
class TableView : public ScrollView, public ScrollViewDelegate {
public:
    enum class VerticalFillOrder { TOP_DOWN, BOTTOM_UP };
    using Index = std::ptrdiff_t;

    static TableView* create(TableViewDataSource* source, const Size& viewSize, Node* container = nullptr);

    bool initWithViewSize(const Size& viewSize, Node* container = nullptr) override;

    // Neither is owned
    TableViewDataSource* getDataSource() const { return _source; }
    void setDataSource(TableViewDataSource* source) { _source = source; }
    TableViewDelegate* getDelegate() const { return _tableDelegate; }
    void setDelegate(TableViewDelegate* delegate) { _tableDelegate = delegate; }

    VerticalFillOrder getVerticalFillOrder() const { return _fillOrder; }
    void setVerticalFillOrder(VerticalFillOrder order);

    /// Asks for every size again, and scrolls to the top or the left.
    void reloadData();
    void updateCellAtIndex(Index index);
    /// The data source must already count the new row.
    void insertCellAtIndex(Index index);
    /// The data source must already have dropped the row.
    void removeCellAtIndex(Index index);
    void _updateContentSize();

    /// Null for a row that is not in view.
    TableViewCell* cellAtIndex(Index index) const;
    /// The cell that has waited longest for reuse, or null.
    TableViewCell* dequeueCell();

    /// Recycles the cells that left the view, and asks for those that entered it.
    void scrollViewDidScroll(ScrollView* view) override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

private:
    bool isHorizontal() const { return getDirection() == Direction::HORIZONTAL; }
    bool isTopDown() const { return _fillOrder == VerticalFillOrder::TOP_DOWN; }
    Index sourceCount();
    Index measuredCount() const { return std::ssize(_cellPositions) - 1; }
    /// The rows that the source has and that have been measured too.
    Index usableCount();
    Size sizeOfRow(Index index);
    void updateCellPositions();
    Vec2 offsetFromIndex(Index index);
    Index indexFromOffset(const Vec2& offset, Index count) const;
    std::pair<Index, Index> rowsInView(Index count) const;

    bool isInUse(const TableViewCell* cell) const { return cellAtIndex(cell->getIdx()) == cell; }
    void fillRow(Index index);
    void recycleRow(Index index);
    void recycleAllBut(Index first, Index last);
    /// Moves the used cells from `first` on by `shift` rows.
    void renumberFrom(Index first, Index shift);
    void placeUsedCells();
    void unhighlight();

    TableViewDataSource* _source = nullptr;
    TableViewDelegate* _tableDelegate = nullptr;
    VerticalFillOrder _fillOrder = VerticalFillOrder::BOTTOM_UP;
    Direction _laidOutDirection = Direction::NONE;
    std::vector<float> _cellPositions{0};  ///< Where each row starts, and the last one ends.
    std::map<Index, RefPtr<TableViewCell>> _usedCells;
    std::deque<RefPtr<TableViewCell>> _freeCells;
    RefPtr<TableViewCell> _touchedCell;

    // A walk over the rows gives up when one of its callbacks has begun a newer walk, which does its work.
    unsigned _measurings = 0;
    unsigned _passes = 0;
};

}  // namespace engine::extension
