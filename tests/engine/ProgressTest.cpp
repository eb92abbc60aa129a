// Progress timers (bar and radial) and the progress tweens.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/Actions.h"
#include "engine/Layer.h"
#include "engine/ProgressActions.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "support/AssetFixtures.h"

using namespace engine;
using vqtest::EngineHarness;

namespace {

// Puts a timer around a 200 x 20 sprite in a running layer, so that stepping the harness advances
// its actions. Gives null if the manifest can't be written or the timer can't be made, and then
// leaves `layerOut` untouched; callers assert on the result before using it.
ProgressTimer* timerOnStage(EngineHarness& h, Layer** layerOut = nullptr) {
    if (!vqtest::writeManifest(h, "ui/bar.png\timage\t200x20\n")) return nullptr;
    ProgressTimer* timer = ProgressTimer::create(Sprite::create("ui/bar.png"));
    if (!timer) return nullptr;
    Layer* layer = Layer::create();
    layer->addChild(timer);
    h.runLayer(layer);
    if (layerOut) *layerOut = layer;
    return timer;
}

}  // namespace

TEST(ProgressTimer, WrapsASpriteAndClampsItsSettings) {
    EngineHarness h;
    EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);
    ASSERT_TRUE(vqtest::writeManifest(h, "ui/bar.png\timage\t200x20\nui/dial.png\timage\t64x64\n"));
    Sprite* bar = Sprite::create("ui/bar.png");
    ProgressTimer* timer = ProgressTimer::create(bar);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->getSprite(), bar);
    EXPECT_EQ(timer->getContentSize(), Size(200, 20));
    EXPECT_EQ(timer->getType(), ProgressTimer::Type::Radial);
    EXPECT_EQ(timer->getPercentage(), 0.f);
    EXPECT_EQ(timer->getChildrenCount(), 0u);  // the sprite is held, not a child

    // Out-of-range values land on the nearer end of 0 to 100. NaN needs its own case because it
    // compares false with everything, so a clamp built on comparisons alone could let it through;
    // here it must read back as 0.
    for (auto [in, out] : {std::pair{50.f, 50.f}, {-5.f, 0.f}, {130.f, 100.f}, {NAN, 0.f}}) {
        timer->setPercentage(in);
        EXPECT_EQ(timer->getPercentage(), out) << in;
    }
    // Midpoint and change rate are clamped per component to 0..1, so one bad component leaves the
    // other as given: (0.5, 7) becomes (0.5, 1).
    timer->setMidpoint(Point(-1.f, 2.f));
    EXPECT_EQ(timer->getMidpoint(), Point(0.f, 1.f));
    timer->setBarChangeRate(Point(0.5f, 7.f));
    EXPECT_EQ(timer->getBarChangeRate(), Point(0.5f, 1.f));

    // Colour and opacity set on the timer must show up on the wrapped sprite itself, which has no
    // parent link to inherit them through.
    timer->setColor(Color3B::RED);
    timer->setOpacity(100);
    EXPECT_EQ(bar->getColor(), Color3B::RED);
    EXPECT_EQ(bar->getOpacity(), 100);

    Sprite* dial = Sprite::create("ui/dial.png");
    timer->setSprite(dial);
    EXPECT_EQ(timer->getSprite(), dial);
    EXPECT_EQ(timer->getContentSize(), Size(64, 64));
}

// A rate of 0 on an axis shows that axis in full, and a rate of 1 scales it by the percentage. The
// midpoint shares out the hidden remainder: at 25% from the right the width is 50, and x is 1 *
// (200 - 50) = 150.
TEST(ProgressTimer, BarShowsThePartGivenByMidpointAndChangeRate) {
    EngineHarness h;
    ProgressTimer* timer = timerOnStage(h);
    ASSERT_NE(timer, nullptr);
    timer->setType(ProgressTimer::Type::Bar);
    struct Case {
        Point midpoint, rate;
        float percent;
        Rect shown;  // of the 200 x 20 sprite
    } cases[] = {
        {Point(0, 0), Point(1, 0), 50, Rect(0, 0, 100, 20)},  // fills from the left
        {Point(0, 0), Point(1, 0), 0, Rect(0, 0, 0, 20)},
        {Point(0, 0), Point(1, 0), 100, Rect(0, 0, 200, 20)},
        {Point(1, 0), Point(1, 0), 25, Rect(150, 0, 50, 20)},  // from the right
        {Point(0.5f, 0.5f), Point(1, 0), 50, Rect(50, 0, 100, 20)},
        {Point(0, 0), Point(0, 1), 50, Rect(0, 0, 200, 10)},  // bottom up
        {Point(0.5f, 0.5f), Point(1, 1), 50, Rect(50, 5, 100, 10)},
    };
    // One timer serves all the cases, so each pass sets all three inputs and nothing carries over
    // from the case before.
    for (const Case& c : cases) {
        timer->setMidpoint(c.midpoint);
        timer->setBarChangeRate(c.rate);
        timer->setPercentage(c.percent);
        EXPECT_EQ(timer->getBarRect(), c.shown)
            << "mid (" << c.midpoint.x << "," << c.midpoint.y << ") rate (" << c.rate.x << "," << c.rate.y
            << ") " << c.percent << "%";
    }
}

TEST(ProgressTimer, RadialSweepsClockwiseOrBackWhenReversed) {
    EngineHarness h;
    ProgressTimer* timer = timerOnStage(h);
    ASSERT_NE(timer, nullptr);
    // A quarter of 360 degrees is 90; reversing flips only the sign.
    timer->setPercentage(25.f);
    EXPECT_FLOAT_EQ(timer->getRadialSweep(), 90.f);
    timer->setReverseDirection(true);
    EXPECT_FLOAT_EQ(timer->getRadialSweep(), -90.f);
    timer->setMidpoint(Point(0.5f, 0.5f));
    EXPECT_EQ(timer->getRadialCenter(), Point(100, 10));
}

// The tweens land exactly on their end percentage at their last frame, whatever the frame length.
TEST(ProgressActions, EndExactlyOnTheirPercentage) {
    EngineHarness h;
    ProgressTimer* timer = timerOnStage(h);
    ASSERT_NE(timer, nullptr);

    // Starts away from 33 to show that the tween uses its own starting value, not the timer's
    // current one.
    timer->setPercentage(100.f);
    timer->runAction(ProgressFromTo::create(0.5f, 33.f, 77.f));
    h.step();
    // Half a second is 30 default frames, so one frame covers 1/30 of the 44 points between the
    // ends.
    EXPECT_NEAR(timer->getPercentage(), 33.f + 44.f / 30.f, 1e-3);
    h.frames(28);
    EXPECT_LT(timer->getPercentage(), 77.f);
    h.step();
    EXPECT_EQ(timer->getPercentage(), 77.f);
    EXPECT_EQ(timer->getNumberOfRunningActions(), 0u);

    // ProgressTo starts from where the timer is when it starts; frames that sum to a hair under the
    // duration still end on it.
    timer->runAction(ProgressTo::create(0.3f, 12.5f));
    // Nine of these frames sum to 0.2999997 s. Each covers a ninth of the 64.5 points down from 77
    // to 12.5.
    h.step(0.0333333f);
    EXPECT_NEAR(timer->getPercentage(), 77.f - 64.5f / 9.f, 1e-3);
    for (int i = 0; i < 8; ++i) h.step(0.0333333f);
    EXPECT_EQ(timer->getPercentage(), 12.5f);
    EXPECT_EQ(timer->getNumberOfRunningActions(), 0u);

    // A target past 100 is clamped by the timer; a zero duration finishes in one frame.
    timer->runAction(ProgressTo::create(0.f, 250.f));
    h.step();
    EXPECT_EQ(timer->getPercentage(), 100.f);

    // Reversed and eased tweens land on their ends too.
    ProgressFromTo* down = ProgressFromTo::create(0.2f, 10.f, 90.f)->reverse();
    EXPECT_EQ(down->getFrom(), 90.f);
    EXPECT_EQ(down->getTo(), 10.f);
    timer->runAction(EaseOut::create(down, 2.f));
    // Easing bends the progress between the ends but still maps full time to the full distance, so
    // the exact comparison holds.
    h.advance(0.2f);
    EXPECT_EQ(timer->getPercentage(), 10.f);
    EXPECT_EQ(ProgressTo::create(1.f, NAN), nullptr);
}

TEST(ProgressActions, LeaveOtherTargetsAlone) {
    EngineHarness h;
    Node* plain = Node::create();
    Layer* layer = Layer::create();
    layer->addChild(plain);
    h.runLayer(layer);
    // The target is a plain node with no percentage to change. Both tweens must still run out
    // their 0.2 s in total, or the sequence would never finish.
    plain->runAction(
        Sequence::create(ProgressTo::create(0.1f, 50.f), ProgressFromTo::create(0.1f, 0.f, 10.f)));
    h.advance(0.25f);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
}
