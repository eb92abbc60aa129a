#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/TableView.h"
#include "support/EngineHarness.h"

using namespace engine;
using vqtest::EngineHarness;

namespace {

// A screen-like owner: data source and delegate of one table, recording what the table tells it.
// Rows are 600 x 100; the view is 600 x 450 at (60, 400), so the view spans y 400..850 in the world.
class Rows : public Layer, public TableViewDataSource, public TableViewDelegate {
public:
    static Rows* create() {
        auto* r = new Rows();
        r->init();
        r->autorelease();
        return r;
    }

    unsigned count = 10;
    Size cellSize = Size(600, 100);
    bool nullOddCells = false;
    unsigned made = 0;
    unsigned reused = 0;
    std::vector<std::string> events;
    std::vector<Point> scrolls;
    // Paging as the list screens do it: a page turn when the list rests exactly on an end.
    bool paging = false;
    int page = 0;
    int lastPage = 0;
    bool busy = false;
    // Called from tableCellTouched.
    std::function<void(TableView*)> onTouched;

    Size tableCellSizeForIndex(TableView*, unsigned) override { return cellSize; }
    unsigned numberOfCellsInTableView(TableView*) override { return count; }
    TableViewCell* tableCellAtIndex(TableView* table, unsigned idx) override {
        if (nullOddCells && idx % 2 == 1) return nullptr;
        TableViewCell* cell = table->dequeueCell();
        if (cell)
            ++reused;
        else {
            cell = TableViewCell::create();
            ++made;
        }
        return cell;
    }

    void scrollViewDidScroll(ScrollView* view) override {
        scrolls.push_back(view->getContentOffset());
        if (!paging || busy) return;
        auto* table = static_cast<TableView*>(view);
        const Point off = view->getContentOffset();
        if (off == view->maxContainerOffset() && page < lastPage) {
            busy = true;
            ++page;
            table->reloadData();
            table->setContentOffset(Point(view->minContainerOffset().x, view->minContainerOffset().y + 10));
            busy = false;
        } else if (off == view->minContainerOffset() && page > 0) {
            busy = true;
            --page;
            table->reloadData();
            table->setContentOffset(Point(view->maxContainerOffset().x, view->maxContainerOffset().y + 10));
            busy = false;
        }
    }
    void tableCellTouched(TableView* table, TableViewCell* cell) override {
        events.push_back("touched " + std::to_string(cell->getIdx()));
        if (onTouched) onTouched(table);
    }
    void tableCellHighlight(TableView*, TableViewCell* cell) override {
        events.push_back("highlight " + std::to_string(cell->getIdx()));
    }
    void tableCellUnhighlight(TableView*, TableViewCell* cell) override {
        events.push_back("unhighlight " + std::to_string(cell->getIdx()));
    }
    void tableCellWillRecycle(TableView*, TableViewCell*) override { events.push_back("recycle"); }

    std::vector<std::string> touchEvents() const {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e != "recycle") out.push_back(e);
        return out;
    }
};

// A plain layer behind the table: proves the table leaves touches to others.
class Behind : public Layer {
public:
    static Behind* create(bool targeted, int priority) {
        auto* b = new Behind();
        b->init();
        b->targeted_ = targeted;
        b->setTouchPriority(priority);
        b->setTouchEnabled(true);
        b->autorelease();
        return b;
    }
    int began = 0;
    int ended = 0;
    void registerWithTouchDispatcher() override {
        if (targeted_)
            Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, this, touchPriority_,
                                                                               true);
        else
            Layer::registerWithTouchDispatcher();
    }
    bool ccTouchBegan(Touch*, Event*) override {
        ++began;
        return true;
    }
    void ccTouchEnded(Touch*, Event*) override { ++ended; }
    void ccTouchesBegan(const TouchSet& t, Event*) override { began += static_cast<int>(t.size()); }
    void ccTouchesEnded(const TouchSet& t, Event*) override { ended += static_cast<int>(t.size()); }

private:
    bool targeted_ = false;
};

class TableViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        rows = Rows::create();
        table = TableView::create(rows, Size(600, 450));
        table->setDelegate(rows);
        table->setVerticalFillOrder(kTableViewFillTopDown);
        table->setPosition(60, 400);
        rows->addChild(table);
        h.runLayer(rows);
        table->reloadData();
    }

    // Runs frames until the list stops (bounded).
    int settle() {
        int n = 0;
        while (table->isScrolling() && n < 600) {
            h.step();
            ++n;
        }
        return n;
    }
    // World y of the top edge of a cell.
    float worldTop(unsigned idx) const {
        TableViewCell* c = table->cellAtIndex(idx);
        return c ? c->convertToWorldSpace(Point(0, c->getContentSize().height)).y : -1.f;
    }

    EngineHarness h;
    Rows* rows = nullptr;
    TableView* table = nullptr;
};

}  // namespace

TEST_F(TableViewTest, FirstReloadShowsTheTopWithCellZeroThere) {
    EXPECT_EQ(table->getContentSize(), Size(600, 1000));  // as wide as the view
    EXPECT_EQ(table->getContentOffset(), Point(0, -550));
    EXPECT_EQ(table->minContainerOffset(), Point(0, -550));
    EXPECT_EQ(table->maxContainerOffset(), Point(0, 0));
    ASSERT_EQ(rows->scrolls.size(), 1u);
    EXPECT_FLOAT_EQ(worldTop(0), 850.f);
    EXPECT_FLOAT_EQ(worldTop(4), 450.f);
    // Only the cells overlapping the view exist: 0..4 (cell 4 spans 350..450 world, half shown).
    EXPECT_EQ(table->getCellsInUse().size(), 5u);
    EXPECT_EQ(table->cellAtIndex(5), nullptr);
    EXPECT_EQ(table->getChildrenCount(), 1u);  // only the container; cells live in it
    EXPECT_EQ(table->getContainer()->getChildrenCount(), 5u);
}

TEST_F(TableViewTest, DragPastEitherEndSettlesExactlyOnTheLimit) {
    struct Case {
        const char* name;
        Point start;  // offset before the drag
        float dy;     // finger travel (up is positive)
        Point limit;
    };
    const Case cases[] = {
        {"end", Point(0, -100), 300.f, Point(0, 0)},
        {"top", Point(0, -450), -300.f, Point(0, -550)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        table->setContentOffset(c.start);
        rows->scrolls.clear();
        h.drag(Point(300, 600), Point(300, 600 + c.dy), 10, true);
        const size_t released = rows->scrolls.size();
        ASSERT_TRUE(table->isScrolling());
        const int frames = settle();
        EXPECT_GT(frames, 2);
        EXPECT_EQ(table->getContentOffset(), c.limit);  // exact, not within epsilon
        // Told on every frame of the settle, the last time at rest on the limit, and only then on it.
        ASSERT_FALSE(rows->scrolls.empty());
        EXPECT_EQ(rows->scrolls.back(), c.limit);
        int afterRelease = 0, onLimit = 0;
        for (size_t i = 0; i < rows->scrolls.size(); ++i) {
            if (i >= released) ++afterRelease;
            if (rows->scrolls[i] == c.limit) ++onLimit;
        }
        EXPECT_EQ(afterRelease, frames);
        EXPECT_EQ(onLimit, 1);
        h.frames(5);
        EXPECT_EQ(table->getContentOffset(), c.limit);
    }
}

TEST_F(TableViewTest, PagingOnTheExactLimitsTurnsOncePerPull) {
    rows->paging = true;
    rows->lastPage = 2;
    // Pull past the end: the settle lands on (0, 0), the page turns and shows 10 points below the top.
    table->setContentOffset(Point(0, -50));
    h.drag(Point(300, 500), Point(300, 800), 10, true);
    settle();
    h.frames(10);
    EXPECT_EQ(rows->page, 1);
    EXPECT_EQ(table->getContentOffset(), Point(0, -540));
    EXPECT_FALSE(table->isScrolling());
    EXPECT_FLOAT_EQ(worldTop(0), 860.f);

    // Pull past the top: back to page 0, shown from its end and 10 points past it, left there (no
    // settle back onto the end, which would turn the page forward again).
    h.drag(Point(300, 800), Point(300, 500), 10, true);
    settle();
    h.frames(10);
    EXPECT_EQ(rows->page, 0);
    EXPECT_EQ(table->getContentOffset(), Point(0, 10));
    EXPECT_FALSE(table->isScrolling());

    // A tap on the list as it rests there moves nothing and turns nothing.
    h.tap(Point(300, 600));
    h.frames(20);
    EXPECT_EQ(rows->page, 0);
    EXPECT_EQ(table->getContentOffset(), Point(0, 10));
}

TEST_F(TableViewTest, LaterReloadsKeepTheOffsetUnlessItWouldLeaveTheLimits) {
    struct Case {
        unsigned count;
        Point expected;
    };
    const Case cases[] = {
        {10, Point(0, -300)},  // same content: kept
        {20, Point(0, -300)},  // longer content: still inside, kept
        {6, Point(0, -150)},   // 600 high: -300 would leave the limits, clamped to the new smallest
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        rows->count = 10;
        table->reloadData();
        table->setContentOffset(Point(0, -300));
        rows->count = c.count;
        rows->scrolls.clear();
        table->reloadData();
        EXPECT_EQ(table->getContentOffset(), c.expected);
        EXPECT_EQ(rows->scrolls.size(), c.expected == Point(0, -300) ? 0u : 1u);
        EXPECT_EQ(table->getContentSize().height, 100.f * static_cast<float>(c.count));
    }
}

TEST_F(TableViewTest, TapWithinTenPointsTouchesTheCellUnderTheFinger) {
    struct Case {
        float dy;
        bool touched;
    };
    // Cell 2 spans world y 550..650 at the top offset.
    const Case cases[] = {{0.f, true}, {6.f, true}, {10.f, true}, {10.5f, false}, {-40.f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dy);
        table->setContentOffset(Point(0, -550));
        rows->events.clear();
        h.touchDown(Point(300, 600));
        h.touchMove(Point(300, 600 + c.dy));
        h.touchUp(Point(300, 600 + c.dy));
        settle();
        std::vector<std::string> expected = {"highlight 2", "unhighlight 2"};
        if (c.touched) expected.push_back("touched 2");
        EXPECT_EQ(rows->touchEvents(), expected);
    }
}

TEST_F(TableViewTest, ReleaseFarFromThePressIsNoTapEvenWithoutMoves) {
    h.touchDown(Point(300, 600));
    h.touchUp(Point(300, 630));
    EXPECT_EQ(rows->touchEvents(), (std::vector<std::string>{"highlight 2", "unhighlight 2"}));
}

TEST_F(TableViewTest, LeavesTouchesToHandlersBehindIt) {
    struct Case {
        const char* name;
        bool targeted;
        int priority;
    };
    const Case cases[] = {{"standard", false, 0}, {"targeted, lower priority", true, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Behind* behind = Behind::create(c.targeted, c.priority);
        rows->addChild(behind);
        rows->events.clear();
        h.tap(Point(300, 600));
        EXPECT_EQ(rows->touchEvents().back(), "touched 2");
        EXPECT_EQ(behind->began, 1);
        EXPECT_EQ(behind->ended, 1);
        behind->removeFromParent();
    }
}

TEST_F(TableViewTest, TouchesItDoesNotClaim) {
    struct Case {
        const char* name;
        Point at;
        bool visible;
        bool enabled;
    };
    const Case cases[] = {
        {"below the view, over where cell 6 would be", Point(300, 250), true, true},
        {"right of the view", Point(670, 600), true, true},
        {"hidden view", Point(300, 600), false, true},
        {"touch disabled", Point(300, 600), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        table->setVisible(c.visible);
        table->setTouchEnabled(c.enabled);
        rows->events.clear();
        const Point before = table->getContentOffset();
        h.touchDown(c.at);
        EXPECT_FALSE(table->isDragging());
        h.touchMove(c.at + Point(0, 200));
        h.touchUp(c.at + Point(0, 200));
        EXPECT_EQ(table->getContentOffset(), before);
        EXPECT_TRUE(rows->touchEvents().empty());
        table->setVisible(true);
        table->setTouchEnabled(true);
    }
}

TEST_F(TableViewTest, CellsLeavingTheViewAreRecycledAndDequeued) {
    EXPECT_EQ(rows->made, 5u);
    // Step down the list half a row at a time to its end.
    for (int i = 1; i <= 11; ++i) table->setContentOffset(Point(0, -550 + 50.f * static_cast<float>(i)));
    EXPECT_EQ(table->getContentOffset(), Point(0, 0));
    EXPECT_GT(rows->reused, 0u);
    EXPECT_EQ(rows->made, 5u);  // never more than fit in the view at once
    // At the end: cells 5..9, each placed by its index.
    ASSERT_EQ(table->getCellsInUse().size(), 5u);
    for (unsigned i = 5; i < 10; ++i) {
        ASSERT_NE(table->cellAtIndex(i), nullptr) << i;
        EXPECT_EQ(table->cellAtIndex(i)->getIdx(), i);
        EXPECT_FLOAT_EQ(worldTop(i), 400.f + 100.f * static_cast<float>(10 - i));
    }
    EXPECT_EQ(table->cellAtIndex(0), nullptr);

    // Two rows left: three cells wait for reuse, out of the container and without an index.
    rows->count = 2;
    std::vector<TableViewCell*> before(table->getCellsInUse().begin(), table->getCellsInUse().end());
    table->reloadData();
    EXPECT_EQ(table->getRecycledCellCount(), 3u);
    std::vector<TableViewCell*> dequeued;
    while (TableViewCell* c = table->dequeueCell()) {
        EXPECT_EQ(c->getParent(), nullptr);
        EXPECT_EQ(c->getIdx(), TableViewCell::kInvalidIndex);
        EXPECT_NE(std::find(before.begin(), before.end(), c), before.end());
        EXPECT_EQ(std::find(dequeued.begin(), dequeued.end(), c), dequeued.end());
        dequeued.push_back(c);
    }
    EXPECT_EQ(dequeued.size(), 3u);
}

TEST_F(TableViewTest, BottomUpPutsCellZeroAtTheBottom) {
    table->setVerticalFillOrder(kTableViewFillBottomUp);
    table->setContentOffset(Point(0, 0));
    ASSERT_NE(table->cellAtIndex(0), nullptr);
    EXPECT_FLOAT_EQ(table->cellAtIndex(0)->convertToWorldSpace(Point()).y, 400.f);
    EXPECT_EQ(table->cellAtIndex(9), nullptr);
}

TEST_F(TableViewTest, InsertAndRemoveShiftTheIndices) {
    TableViewCell* old2 = table->cellAtIndex(2);
    rows->count = 11;
    table->insertCellAtIndex(2);
    // The offset is kept, so the longer content shows one row further down: slots 1..5.
    EXPECT_EQ(table->cellAtIndex(3), old2);
    ASSERT_NE(table->cellAtIndex(2), nullptr);
    EXPECT_NE(table->cellAtIndex(2), old2);
    EXPECT_EQ(table->cellAtIndex(0), nullptr);
    for (TableViewCell* c : table->getCellsInUse())
        EXPECT_EQ(c->getPosition(), table->rectForCellAtIndex(c->getIdx()).origin) << c->getIdx();

    rows->count = 10;
    table->removeCellAtIndex(2);
    EXPECT_EQ(table->cellAtIndex(2), old2);
    EXPECT_EQ(table->getNumberOfCells(), 10u);
    EXPECT_FLOAT_EQ(worldTop(2), 650.f);
}

TEST_F(TableViewTest, BrokenDataSourcesNeverCrash) {
    // Null cells leave their slots empty.
    rows->nullOddCells = true;
    table->reloadData();
    EXPECT_NE(table->cellAtIndex(0), nullptr);
    EXPECT_EQ(table->cellAtIndex(1), nullptr);
    h.tap(Point(300, 700));  // over empty slot 1
    EXPECT_TRUE(rows->touchEvents().empty());

    // No cells: nothing to show or touch.
    rows->nullOddCells = false;
    rows->count = 0;
    table->reloadData();
    EXPECT_TRUE(table->getCellsInUse().empty());
    EXPECT_EQ(table->getContentSize().height, 0.f);
    h.drag(Point(300, 600), Point(300, 700), 4, true);
    settle();
    EXPECT_TRUE(rows->touchEvents().empty());

    // Negative and absurd sizes count as nothing.
    rows->count = 1000;
    rows->cellSize = Size(-5, -100);
    table->reloadData();
    EXPECT_EQ(table->getContentSize().height, 0.f);
    EXPECT_TRUE(table->getCellsInUse().empty());

    // No data source at all.
    table->setDataSource(nullptr);
    table->reloadData();
    EXPECT_EQ(table->getNumberOfCells(), 0u);
}

TEST_F(TableViewTest, ShortListRestsAtItsTop) {
    rows->count = 2;
    auto* fresh = TableView::create(rows, Size(600, 450));
    fresh->setDelegate(rows);
    fresh->setPosition(60, 400);
    rows->addChild(fresh);
    table->setVisible(false);
    fresh->reloadData();
    EXPECT_EQ(fresh->getContentOffset(), Point(0, 250));
    h.drag(Point(300, 700), Point(300, 500), 10, true);
    while (fresh->isScrolling()) h.step();
    EXPECT_EQ(fresh->getContentOffset(), Point(0, 250));  // the smallest offset: top of the view
}

TEST_F(TableViewTest, DelegateMayRemoveTheTableInsideATouch) {
    table->retain();
    rows->onTouched = [](TableView* t) { t->removeFromParent(); };
    h.tap(Point(300, 600));
    EXPECT_EQ(table->getParent(), nullptr);
    EXPECT_EQ(rows->touchEvents().back(), "touched 2");
    table->release();
    h.frames(2);  // the tap's touch and frame end without the table
}
