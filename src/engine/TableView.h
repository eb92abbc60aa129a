#pragma once
// A scroll view of cells laid out in a line, asked from a data source as they come into view.
//
// A vertical table is as wide as its view; filled top-down, cell 0 is at the top of the content.
// Only the cells that overlap the view exist in the container; cells that leave it are recycled:
// the delegate is told, the cell is taken out of the container without cleanup (what it holds is
// paused, not destroyed) and kept for dequeueCell().
//
// Offsets: the first reloadData shows the top of the content (x = 0, y = the smallest offset). Later
// reloads keep the offset; only when the list is at rest and its offset falls outside the new limits
// is it put back inside them (the delegate is then told once). A reload while the list is held or
// moving leaves the offset alone: the release or the running settle brings it inside.
//
// Touches: a press on a cell highlights it; leaving the tap slop (10 points) unhighlights it; a
// release within the slop unhighlights it and then reports it touched.

#include <climits>
#include <vector>

#include "engine/ScrollView.h"
#include "engine/Vector.h"

namespace engine {

class TableView;

// A cell: a node with the index it shows. Returned autoreleased by create().
class TableViewCell : public Node {
public:
    static constexpr unsigned kInvalidIndex = UINT_MAX;
    static TableViewCell* create();
    const char* getTypeName() const override { return "TableViewCell"; }
    unsigned getIdx() const { return idx_; }
    void setIdx(unsigned idx) { idx_ = idx; }
    // Forgets the index (a recycled cell).
    virtual void reset() { idx_ = kInvalidIndex; }

private:
    unsigned idx_ = kInvalidIndex;
};

// Not retained by the table: it must outlive the table or be cleared.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    // Per-cell size; the default asks cellSizeForTable. Negative sizes count as 0.
    virtual Size tableCellSizeForIndex(TableView* table, unsigned idx) {
        (void)idx;
        return cellSizeForTable(table);
    }
    virtual Size cellSizeForTable(TableView* table) {
        (void)table;
        return Size();
    }
    // The cell for `idx`: a dequeued one or a new one. Null leaves the slot empty.
    virtual TableViewCell* tableCellAtIndex(TableView* table, unsigned idx) = 0;
    virtual unsigned numberOfCellsInTableView(TableView* table) = 0;
};

// Not retained by the table: it must outlive the table or be cleared.
class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) {
        (void)table;
        (void)cell;
    }
    virtual void tableCellHighlight(TableView* table, TableViewCell* cell) {
        (void)table;
        (void)cell;
    }
    virtual void tableCellUnhighlight(TableView* table, TableViewCell* cell) {
        (void)table;
        (void)cell;
    }
    virtual void tableCellWillRecycle(TableView* table, TableViewCell* cell) {
        (void)table;
        (void)cell;
    }
};

// Plain enum: the game names the values unqualified.
enum TableViewVerticalFillOrder { kTableViewFillTopDown, kTableViewFillBottomUp };

class TableView : public ScrollView {
public:
    // Counts above this are taken as this many (a broken data source must not exhaust memory).
    static constexpr unsigned kMaxCells = 1u << 20;

    // Returned autoreleased; null when initialisation fails. Vertical, filled top-down. The data
    // source is not asked anything until reloadData or updateContentSize.
    static TableView* create(TableViewDataSource* dataSource, const Size& viewSize,
                             Node* container = nullptr);
    ~TableView() override;
    bool init() override;
    bool initWithViewSize(const Size& viewSize, Node* container = nullptr);

    const char* getTypeName() const override { return "TableView"; }

    void setDataSource(TableViewDataSource* source) { dataSource_ = source; }
    TableViewDataSource* getDataSource() const { return dataSource_; }
    // Also the scroll delegate.
    void setDelegate(TableViewDelegate* delegate);
    TableViewDelegate* getDelegate() const { return tableDelegate_; }

    void setVerticalFillOrder(TableViewVerticalFillOrder order);
    TableViewVerticalFillOrder getVerticalFillOrder() const { return fillOrder_; }

    // Recycles every cell, asks the data source again and shows the cells in view.
    void reloadData();
    // Re-reads the count and sizes and sizes the container, without touching the cells.
    void updateContentSize();

    // A recycled cell, removed from the recycle list and returned autoreleased; null when none.
    TableViewCell* dequeueCell();
    // The cell in use at `idx`; null when that slot has none.
    TableViewCell* cellAtIndex(unsigned idx) const;
    // Asks the data source for `idx` again (recycling the cell there).
    void updateCellAtIndex(unsigned idx);
    // After the data source gained a cell at `idx`: later cells move up one index.
    void insertCellAtIndex(unsigned idx);
    // After the data source lost the cell at `idx`: it is recycled and later cells move down one index.
    void removeCellAtIndex(unsigned idx);

    // Cells as laid out by the last reload or update.
    unsigned getNumberOfCells() const { return count_; }
    // The content-space rectangle of slot `idx` (empty outside the count).
    Rect rectForCellAtIndex(unsigned idx) const;
    // The index of the slot at a point of the container's space; kInvalidIndex when none.
    unsigned indexAtContainerPoint(const Point& p) const;
    const Vector<TableViewCell*>& getCellsInUse() const { return cellsUsed_; }
    size_t getRecycledCellCount() const { return cellsFreed_.size(); }

protected:
    void onScrolled() override;
    void onTouchPressed(Touch* touch) override;
    void onTouchLeftSlop() override;
    void onTouchReleased(Touch* touch, bool cancelled) override;
    void onExit() override;

private:
    bool isVertical() const { return getDirection() != kScrollViewDirectionHorizontal; }
    void relayout();
    void updateCells();
    void placeCell(TableViewCell* cell, unsigned idx);
    void recycle(TableViewCell* cell);
    void fetchCell(unsigned idx);
    void positionCells();
    void dropTouchedCell(bool unhighlight);

    TableViewDataSource* dataSource_ = nullptr;
    TableViewDelegate* tableDelegate_ = nullptr;
    TableViewVerticalFillOrder fillOrder_ = kTableViewFillTopDown;
    unsigned count_ = 0;
    std::vector<float> starts_;  // slot i spans starts_[i] .. starts_[i + 1] along the scroll axis
    std::vector<Size> sizes_;
    Vector<TableViewCell*> cellsUsed_;
    Vector<TableViewCell*> cellsFreed_;
    TableViewCell* touchedCell_ = nullptr;  // retained while highlighted
    bool loadedOnce_ = false;
    bool updatingCells_ = false;
    bool reloading_ = false;
};

}  // namespace engine
