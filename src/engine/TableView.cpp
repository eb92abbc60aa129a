/*
 * Shows a long list by keeping cells only for the visible part. relayout asks the data source for
 * sizes and stores running positions in starts_; updateCells turns the scroll offset into an index
 * range by binary search, recycles cells outside it and fetches the missing ones. cellsUsed_ holds
 * placed cells in index order and cellsFreed_ those waiting for dequeueCell. A pressed cell is
 * retained in touchedCell_ until release, scrolling or recycling drops it. Callbacks can re-enter
 * the table, so flags, copied lists and reference guards surround them.
 */
#include "engine/TableView.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// More cells than this in one window means a broken data source (zero-sized cells by the million).
constexpr unsigned kMaxCellsPerUpdate = 512;
// A single cell longer than this is taken as this long.
constexpr float kMaxCellExtent = 1e6f;

// Not-a-number, infinite and negative lengths become 0. This keeps starts_ from ever decreasing,
// which the binary searches depend on.
float sane(float v) { return std::isfinite(v) ? std::clamp(v, 0.f, kMaxCellExtent) : 0.f; }
}  // namespace

TableViewCell* TableViewCell::create() {
    auto* c = new TableViewCell();
    if (c->init()) {
        c->autorelease();
        return c;
    }
    delete c;
    return nullptr;
}

TableView* TableView::create(TableViewDataSource* dataSource, const Size& viewSize, Node* container) {
    auto* t = new TableView();
    if (t->initWithViewSize(viewSize, container)) {
        t->setDataSource(dataSource);
        t->autorelease();
        return t;
    }
    delete t;
    return nullptr;
}

TableView::~TableView() {
    if (touchedCell_) touchedCell_->release();
}

bool TableView::init() { return initWithViewSize(Size(200.f, 200.f)); }

bool TableView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!ScrollView::initWithViewSize(viewSize, container)) return false;
    setDirection(kScrollViewDirectionVertical);
    return true;
}

void TableView::setDelegate(TableViewDelegate* delegate) {
    tableDelegate_ = delegate;
    ScrollView::setDelegate(delegate);
}

void TableView::setVerticalFillOrder(TableViewVerticalFillOrder order) {
    if (order == fillOrder_) return;
    fillOrder_ = order;
    // Cells keep their indexes but their y positions mirror, so they are moved first; the visible
    // index range changes too, hence the update.
    positionCells();
    updateCells();
}

// --- layout ---

void TableView::relayout() {
    unsigned n = dataSource_ ? dataSource_->numberOfCellsInTableView(this) : 0;
    n = std::min(n, kMaxCells);
    sizes_.assign(n, Size());
    // One entry more than there are cells: starts_[i] is where cell i begins and the last entry is
    // the total. Heights 40, 60 and 50 give 0, 40, 100, 150.
    starts_.assign(static_cast<size_t>(n) + 1, 0.f);
    const bool vertical = isVertical();
    for (unsigned i = 0; i < n; ++i) {
        const Size s = dataSource_->tableCellSizeForIndex(this, i);
        sizes_[i] = Size(sane(s.width), sane(s.height));
        starts_[i + 1] = starts_[i] + (vertical ? sizes_[i].height : sizes_[i].width);
    }
    count_ = n;
    const float total = starts_[n];
    const Size& view = getViewSize();
    ScrollView::setContentSize(vertical ? Size(view.width, total) : Size(total, view.height));
}

// Moves the cells already placed but neither fetches nor recycles any itself.
void TableView::updateContentSize() {
    relayout();
    positionCells();
}

Rect TableView::rectForCellAtIndex(unsigned idx) const {
    if (idx >= count_) return Rect();
    const Size& s = sizes_[idx];
    if (!isVertical()) return Rect(starts_[idx], 0.f, s.width, s.height);
    const float total = starts_[count_];
    // The container's y grows upwards, so top-down order measures from the far end. With heights
    // 40, 60 and 50, cell 0 lies at 150 - 40 = 110 and cell 2 at 0.
    const float y = fillOrder_ == kTableViewFillTopDown ? total - starts_[idx + 1] : starts_[idx];
    return Rect(0.f, y, s.width, s.height);
}

unsigned TableView::indexAtContainerPoint(const Point& p) const {
    if (count_ == 0) return TableViewCell::kInvalidIndex;
    const float total = starts_[count_];
    const Size& content = getContentSize();
    float a;
    if (isVertical()) {
        if (p.x < 0.f || p.x > content.width) return TableViewCell::kInvalidIndex;
        a = fillOrder_ == kTableViewFillTopDown ? total - p.y : p.y;
    } else {
        if (p.y < 0.f || p.y > content.height) return TableViewCell::kInvalidIndex;
        a = p.x;
    }
    // Written as a negated range test so that not-a-number fails as well.
    if (!(a >= 0.f && a <= total)) return TableViewCell::kInvalidIndex;
    // Finds the first start beyond a, then steps back one. With starts 0, 40, 100, 150, a = 40
    // gives cell 1, and a = 150 gives 3, which is capped to cell 2. Zero-length cells are passed
    // over.
    const auto it = std::upper_bound(starts_.begin(), starts_.end(), a);
    const size_t i = static_cast<size_t>(it - starts_.begin()) - 1;
    return static_cast<unsigned>(std::min<size_t>(i, count_ - 1));
}

void TableView::positionCells() {
    for (TableViewCell* cell : cellsUsed_) {
        // After the list shrinks, a placed cell may have an index past the end; it has no
        // rectangle and is left for updateCells to recycle.
        if (cell->getIdx() < count_) cell->setPosition(rectForCellAtIndex(cell->getIdx()).origin);
    }
}

// --- cells ---

void TableView::reloadData() {
    if (reloading_ || !container_) return;
    RefGuard self(this);
    // Measured before the layout changes, so that a table which was at rest can be told from one
    // that was already out of place.
    const bool wasAtRest = isAtRest(getContentOffset());
    dropTouchedCell(true);
    reloading_ = true;
    // A copy, because recycle removes cells from cellsUsed_ and calls the delegate. reloading_
    // makes a reload requested from there return at once.
    const std::vector<TableViewCell*> used = cellsUsed_.data();
    for (TableViewCell* cell : used) recycle(cell);
    reloading_ = false;
    relayout();
    if (!loadedOnce_) {
        loadedOnce_ = true;
        stopScrolling();
        applyOffset(Point(0.f, minContainerOffset().y));
        return;
    }
    const Point offset = getContentOffset();
    // Later loads keep the offset. Only a table that the new layout pushed out of rest is moved,
    // and not during a drag or a running scroll.
    if (wasAtRest && !isAtRest(offset) && !isDragging() && !isScrolling())
        applyOffset(restOffset(offset));
    else
        updateCells();
}

void TableView::onScrolled() {
    updateCells();
    ScrollView::onScrolled();
}

void TableView::updateCells() {
    // A nested call made from a callback returns here, and the outer pass finishes with the window
    // it computed.
    if (updatingCells_ || !container_) return;
    RefGuard self(this);
    updatingCells_ = true;
    bool any = false;
    unsigned first = 0, last = 0;
    if (count_ > 0) {
        const Point offset = getContentOffset();
        const Size& view = getViewSize();
        const bool vertical = isVertical();
        const float scale = vertical ? container_->getScaleY() : container_->getScaleX();
        float lo, hi;
        // A zero scale cannot be divided by; the empty window that results recycles every placed
        // cell.
        if (scale == 0.f) {
            lo = hi = 0.f;
        } else if (vertical) {
            // Undoes the container's offset and scale. A view 100 high at offset -50 and scale 1
            // sees 50 to 150; with a total of 150, top-down order turns that into 0 to 100.
            lo = -offset.y / scale;
            hi = (view.height - offset.y) / scale;
            if (fillOrder_ == kTableViewFillTopDown) {
                const float total = starts_[count_];
                const float top = total - lo;
                lo = total - hi;
                hi = top;
            }
        } else {
            lo = -offset.x / scale;
            hi = (view.width - offset.x) / scale;
        }
        // First slot ending after lo, last slot starting before hi.
        const auto firstIt = std::upper_bound(starts_.begin() + 1, starts_.end(), lo);
        const auto lastIt = std::lower_bound(starts_.begin(), starts_.end() - 1, hi);
        // For the window 0 to 100 over starts 0, 40, 100, 150 this gives f = 0 and l = 1: the
        // third cell starts exactly at the edge and stays out. A window wholly before the cells
        // gives l = -1, one wholly past them gives f = count_, and both mean nothing is visible.
        const long f = static_cast<long>(firstIt - (starts_.begin() + 1));
        const long l = static_cast<long>(lastIt - starts_.begin()) - 1;
        if (hi > lo && f <= l && f < static_cast<long>(count_)) {
            any = true;
            first = static_cast<unsigned>(f);
            last = static_cast<unsigned>(std::min<long>(l, static_cast<long>(count_) - 1));
        }
    }
    const std::vector<TableViewCell*> used = cellsUsed_.data();
    for (TableViewCell* cell : used) {
        const unsigned idx = cell->getIdx();
        // Recycling comes before fetching, so the data source can dequeue these same cells in this
        // pass.
        if (!any || idx < first || idx > last) recycle(cell);
    }
    if (any) {
        unsigned fetched = 0;
        // The limit counts requests, not cells already in place; slots beyond it stay empty until
        // a later update.
        for (unsigned i = first; i <= last && fetched < kMaxCellsPerUpdate; ++i) {
            if (!cellAtIndex(i)) {
                fetchCell(i);
                ++fetched;
            }
        }
    }
    updatingCells_ = false;
}

TableViewCell* TableView::cellAtIndex(unsigned idx) const {
    if (idx == TableViewCell::kInvalidIndex) return nullptr;
    for (TableViewCell* cell : cellsUsed_)
        if (cell->getIdx() == idx) return cell;
    return nullptr;
}

void TableView::fetchCell(unsigned idx) {
    if (!dataSource_ || idx >= count_) return;
    TableViewCell* cell = dataSource_->tableCellAtIndex(this, idx);
    if (!cell) return;
    // placeCell takes the cell out of both lists before inserting it again, and those may hold its
    // last references.
    RefGuard hold(cell);
    placeCell(cell, idx);
}

void TableView::placeCell(TableViewCell* cell, unsigned idx) {
    if (!container_ || idx >= count_) return;
    // A cell handed back without dequeueCell, or handed twice, leaves its old place first.
    cellsFreed_.eraseObject(cell);
    cellsUsed_.eraseObject(cell);
    // The cell itself has already left cellsUsed_, so this can only find a different one in the
    // slot.
    if (TableViewCell* other = cellAtIndex(idx)) recycle(other);
    cell->setIdx(idx);
    const Rect r = rectForCellAtIndex(idx);
    // Only a cell without a size of its own takes the slot's size.
    if (cell->getContentSize() == Size()) cell->setContentSize(r.size);
    cell->setPosition(r.origin);
    if (cell->getParent() != container_) {
        if (cell->getParent()) cell->removeFromParentAndCleanup(false);
        container_->addChild(cell);
    }
    // Inserting before the first larger index keeps cellsUsed_ sorted.
    size_t at = 0;
    while (at < cellsUsed_.size() && cellsUsed_.at(at)->getIdx() < idx) ++at;
    cellsUsed_.insert(at, cell);
}

void TableView::recycle(TableViewCell* cell) {
    if (!cell || !cellsUsed_.contains(cell)) return;
    RefGuard hold(cell);
    if (cell == touchedCell_) dropTouchedCell(true);
    cellsUsed_.eraseObject(cell);
    // The cell joins the free list before the delegate is told, so the delegate may dequeue and
    // place it again; the check after the call then leaves it alone. reset waits until after the
    // call, so the delegate sees the cell as it was in use.
    if (!cellsFreed_.contains(cell)) cellsFreed_.pushBack(cell);
    if (tableDelegate_) {
        RefGuard d(dynamic_cast<Ref*>(tableDelegate_));
        tableDelegate_->tableCellWillRecycle(this, cell);
    }
    if (cellsUsed_.contains(cell)) return;  // the delegate put it back to use
    cell->reset();
    if (container_ && cell->getParent() == container_) cell->removeFromParentAndCleanup(false);
}

TableViewCell* TableView::dequeueCell() {
    if (cellsFreed_.empty()) return nullptr;
    TableViewCell* cell = cellsFreed_.front();
    // Erasing gives up the list's reference, so the autoreleased one keeps the cell alive for the
    // caller to place.
    cell->retain();
    cell->autorelease();
    cellsFreed_.erase(0);
    return cell;
}

void TableView::updateCellAtIndex(unsigned idx) {
    if (idx >= count_) return;
    RefGuard self(this);
    // Recycled first, so the data source may dequeue this very cell when asked for the index
    // again.
    if (TableViewCell* cell = cellAtIndex(idx)) recycle(cell);
    fetchCell(idx);
}

void TableView::insertCellAtIndex(unsigned idx) {
    if (!dataSource_) return;
    RefGuard self(this);
    // The data source must already contain the new item, as idx is checked against its new count.
    const unsigned n = std::min(dataSource_->numberOfCellsInTableView(this), kMaxCells);
    if (idx >= n) return;
    // Indexes shift before the layout is rebuilt, so each cell keeps its item. Inserting at 2
    // turns cell 2 into 3, and updateCells fetches the empty slot if it is visible.
    for (TableViewCell* cell : cellsUsed_)
        if (cell->getIdx() >= idx && cell->getIdx() != TableViewCell::kInvalidIndex)
            cell->setIdx(cell->getIdx() + 1);
    relayout();
    positionCells();
    updateCells();
}

void TableView::removeCellAtIndex(unsigned idx) {
    // Checked against the old count, while relayout asks for the new one, so the item must already
    // be gone from the data source. Removing 2 turns cell 3 into 2.
    if (idx >= count_) return;
    RefGuard self(this);
    if (TableViewCell* cell = cellAtIndex(idx)) recycle(cell);
    for (TableViewCell* cell : cellsUsed_)
        if (cell->getIdx() > idx && cell->getIdx() != TableViewCell::kInvalidIndex)
            cell->setIdx(cell->getIdx() - 1);
    relayout();
    positionCells();
    updateCells();
}

// --- touches ---

void TableView::dropTouchedCell(bool unhighlight) {
    TableViewCell* cell = touchedCell_;
    if (!cell) return;
    // Cleared before the callback, so a nested call finds nothing and the reference taken in
    // onTouchPressed is released once.
    touchedCell_ = nullptr;
    if (unhighlight && tableDelegate_) {
        RefGuard d(dynamic_cast<Ref*>(tableDelegate_));
        tableDelegate_->tableCellUnhighlight(this, cell);
    }
    cell->release();
}

void TableView::onTouchPressed(Touch* touch) {
    dropTouchedCell(true);
    if (!container_) return;
    TableViewCell* cell = cellAtIndex(indexAtContainerPoint(container_->convertTouchToNodeSpace(touch)));
    if (!cell) return;
    cell->retain();
    touchedCell_ = cell;
    if (tableDelegate_) {
        RefGuard d(dynamic_cast<Ref*>(tableDelegate_));
        tableDelegate_->tableCellHighlight(this, cell);
    }
}

// Once the finger has moved too far, no cell is held, so the later release reports no touch.
void TableView::onTouchLeftSlop() { dropTouchedCell(true); }

void TableView::onTouchReleased(Touch* touch, bool cancelled) {
    TableViewCell* cell = touchedCell_;
    if (!cell) return;
    // dropTouchedCell gives up the table's reference, but the cell is still needed for the checks
    // and the callback below. Unhighlighting happens even for a cancelled touch and comes before
    // tableCellTouched.
    RefGuard hold(cell);
    dropTouchedCell(true);
    if (cancelled || isTouchMoved() || !touch || !container_ || !tableDelegate_) return;
    // Still a cell of this table, still under the finger.
    if (!cellsUsed_.contains(cell)) return;
    // The unhighlight callback may have moved or recycled cells, so the position is looked up
    // anew.
    if (indexAtContainerPoint(container_->convertTouchToNodeSpace(touch)) != cell->getIdx()) return;
    RefGuard d(dynamic_cast<Ref*>(tableDelegate_));
    tableDelegate_->tableCellTouched(this, cell);
}

void TableView::onExit() {
    // The cell is released without an unhighlight call to the delegate.
    dropTouchedCell(false);
    ScrollView::onExit();
}

}  // namespace engine
