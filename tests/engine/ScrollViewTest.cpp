/*
 * Drives a 400 x 300 scroll view with synthetic touches and hand-stepped frames, and checks where
 * its content offset ends up. The fixture puts the view under a running root layer and hooks a
 * recorder to its delegate. The tests then set offsets or send touches through the harness, and
 * settle() steps frames until the motion ends. An offset set from code may lie outside the limits,
 * while a drag let go past them is brought back. Motion follows the stepped frames, so frame
 * counts and end points can be compared exactly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ScrollView.h"
#include "support/EngineHarness.h"

using namespace engine;
using vqtest::EngineHarness;

namespace {

struct Recorder : ScrollViewDelegate {
    std::vector<Point> offsets;
    void scrollViewDidScroll(ScrollView* view) override { offsets.push_back(view->getContentOffset()); }
};

// A 400 x 300 view at (100, 200) over 1000 x 900 of content: offsets run from (-600, -600) to (0, 0).
class ScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = Layer::create();
        view = ScrollView::create(Size(400, 300));
        view->setContentSize(Size(1000, 900));
        view->setPosition(100, 200);
        view->setDelegate(&rec);
        root->addChild(view);
        h.runLayer(root);
    }
    // Steps frames until the view stops scrolling and returns how many it took. The cap of 600,
    // ten seconds at 60 frames a second, turns a motion that never ends into a failed expectation
    // instead of a hang.
    int settle() {
        int n = 0;
        while (view->isScrolling() && n < 600) {
            h.step();
            ++n;
        }
        return n;
    }

    EngineHarness h;
    Recorder rec;
    Layer* root = nullptr;
    ScrollView* view = nullptr;
};

}  // namespace

TEST_F(ScrollViewTest, OffsetIsTheContainerPositionAndIsNotClamped) {
    EXPECT_EQ(view->getContentSize(), Size(1000, 900));
    EXPECT_EQ(static_cast<Node*>(view)->getContentSize(), Size(400, 300));  // the node is the view
    EXPECT_EQ(view->minContainerOffset(), Point(-600, -600));
    EXPECT_EQ(view->maxContainerOffset(), Point(0, 0));
    view->setContentOffset(Point(50, -2000));
    EXPECT_EQ(view->getContentOffset(), Point(50, -2000));
    EXPECT_EQ(view->getContainer()->getPosition(), Point(50, -2000));
    EXPECT_EQ(rec.offsets, (std::vector<Point>{Point(50, -2000)}));
    h.frames(30);
    EXPECT_EQ(view->getContentOffset(), Point(50, -2000));  // nothing settles an offset set from code
}

TEST_F(ScrollViewTest, AnimatedOffsetArrivesExactlyTellingEveryFrame) {
    view->setContentOffset(Point(-333.3f, -123.4f), true);
    const int frames = settle();
    // At 1/60 s a frame, 0.15 s is 9 frames. The delegate hears one call for each, and the last
    // one reports the exact target with no rounding left over.
    EXPECT_EQ(frames, 9);  // 0.15 s
    EXPECT_EQ(view->getContentOffset(), Point(-333.3f, -123.4f));
    EXPECT_EQ(rec.offsets.size(), 9u);
    EXPECT_EQ(rec.offsets.back(), Point(-333.3f, -123.4f));
}

TEST_F(ScrollViewTest, DragFollowsTheFingerOnTheAllowedAxes) {
    struct Case {
        ScrollViewDirection direction;
        Point expected;  // offset moved by the finger's travel of (-100, -80)
    };
    const Case cases[] = {
        {kScrollViewDirectionBoth, Point(-400, -380)},
        {kScrollViewDirectionVertical, Point(-300, -380)},
        {kScrollViewDirectionHorizontal, Point(-400, -300)},
        {kScrollViewDirectionNone, Point(-300, -300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        view->setDirection(c.direction);
        // Starting in the middle leaves room for the full travel both ways, so neither limit can
        // affect the result.
        view->setContentOffset(Point(-300, -300));
        h.touchDown(Point(300, 350));
        EXPECT_TRUE(view->isDragging());
        for (int i = 1; i <= 4; ++i) h.touchMove(Point(300 - 25.f * i, 350 - 20.f * i));
        EXPECT_EQ(view->getContentOffset(), c.expected);
        // The touch counts as moved even when the direction lets no axis scroll.
        EXPECT_EQ(view->isTouchMoved(), true);
        h.touchCancel(Point(200, 270));
        EXPECT_FALSE(view->isDragging());
        // Any motion left over has to end here, or it would shift the next case's offset.
        settle();
    }
}

TEST_F(ScrollViewTest, DragThroughAScaledParentStaysUnderTheFinger) {
    root->setScale(2.f);  // the view now covers (200, 400)..(1000, 1000) in the world
    h.touchDown(Point(500, 600));
    // The finger travels 100 in the world, which is 50 in the view's own units at scale 2. The
    // offset goes from 0 to 50, past the upper limit of 0, because bouncing is still on.
    h.touchMove(Point(500, 700));
    EXPECT_EQ(view->getContentOffset(), Point(0, 50));
}

TEST_F(ScrollViewTest, WithoutBounceADragStopsOnTheLimit) {
    view->setBounceable(false);
    view->setContentOffset(Point(-20, -20));
    // A travel of 100 from -20 would reach 80, but without bounce the offset is held at 0 during
    // the drag, so settling has nothing to pull back.
    h.drag(Point(300, 300), Point(400, 400), 5, true);
    EXPECT_EQ(view->getContentOffset(), Point(0, 0));
    settle();
    EXPECT_EQ(view->getContentOffset(), Point(0, 0));
}

TEST_F(ScrollViewTest, AFlingSlowsDownTheSameWayEveryTime) {
    std::vector<Point> ends;
    for (int run = 0; run < 2; ++run) {
        view->setContentOffset(Point(-300, -500));
        h.drag(Point(300, 250), Point(300, 310), 6, true);  // 10 points a frame upward
        const Point released = view->getContentOffset();
        EXPECT_EQ(released, Point(-300, -440));
        const int frames = settle();
        EXPECT_GT(frames, 30);
        ends.push_back(view->getContentOffset());
        // Thrown about 20 frames' worth of the last speed, and inside the limits.
        EXPECT_GT(ends.back().y, -440.f + 150.f);
        EXPECT_LT(ends.back().y, -440.f + 210.f);
    }
    EXPECT_EQ(ends[0], ends[1]);
}

TEST_F(ScrollViewTest, AFingerThatRestsBeforeLiftingThrowsNothing) {
    view->setContentOffset(Point(-300, -500));
    h.drag(Point(300, 250), Point(300, 310), 6, true);
    // The first fling is cut off so that the second gesture starts with an old throw speed behind
    // it, which must not be reused.
    view->stopScrolling();
    view->setContentOffset(Point(-300, -500));
    h.touchDown(Point(300, 250));
    h.touchMove(Point(300, 310));
    h.frames(3);
    h.touchUp(Point(300, 310));
    EXPECT_FALSE(view->isScrolling());
    EXPECT_EQ(view->getContentOffset(), Point(-300, -440));
}

TEST_F(ScrollViewTest, CatchingASettleAndLettingGoSettlesAgain) {
    view->setContentOffset(Point(0, 0));
    h.drag(Point(300, 300), Point(300, 400), 5, true);  // 100 past the end
    h.step();
    // Without a settle under way there would be nothing to catch, so the test stops here.
    ASSERT_TRUE(view->isScrolling());
    h.touchDown(Point(300, 300));
    EXPECT_FALSE(view->isScrolling());
    const Point caught = view->getContentOffset();
    EXPECT_GT(caught.y, 0.f);
    h.frames(3);
    EXPECT_EQ(view->getContentOffset(), caught);
    h.touchUp(Point(300, 300));
    settle();
    EXPECT_EQ(view->getContentOffset(), Point(0, 0));
}

TEST_F(ScrollViewTest, ChildrenGoIntoTheContainer) {
    Node* child = Node::create();
    view->addChild(child, 3, 42);
    EXPECT_EQ(child->getParent(), view->getContainer());
    view->setContentOffset(Point(-10, -20));
    child->setPosition(5, 5);
    // The world position adds up view, offset and child: 100 - 10 + 5 = 95 and 200 - 20 + 5 = 185.
    EXPECT_EQ(child->convertToWorldSpace(Point()), Point(95, 185));
    child->setContentSize(Size(10, 10));
    EXPECT_FALSE(view->isNodeVisible(child));  // just below the view's bottom edge at y 200
    child->setPosition(50, 50);
    EXPECT_TRUE(view->isNodeVisible(child));
    view->removeChild(child);
    EXPECT_EQ(view->getContainer()->getChildrenCount(), 0u);
    view->removeChild(view->getContainer());  // refused: the view keeps its container
    EXPECT_EQ(view->getContainer()->getParent(), view);
}
