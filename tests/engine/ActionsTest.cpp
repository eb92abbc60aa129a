// Interval actions and eases on a node of a running scene: exact ends, frame timing, reverse,
// tags, pausing off the tree.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/Actions.h"
#include "support/EngineHarness.h"

using namespace engine;

namespace {

// Runs interval actions and eases on nodes in a running scene, stepping it one 1/60 s frame at a
// time and reading the node's values after chosen frames. SetUp puts one node on stage through the
// harness, and tests act on it or on children added below it. End values are mostly compared
// exactly, values on the way within a small tolerance. Frame counts add up across a test: 10 steps
// by hand and 20 counted by framesUntilIdle make one 0.5 s action.
class ActionsTest : public ::testing::Test {
protected:
    // The 100 x 100 size gives the orbit test a bounding box to measure. The node enters the
    // running scene before a test starts actions on it, because actions stand still while their
    // node is off the tree.
    void SetUp() override {
        node = Node::create();
        node->setContentSize(Size(100.f, 100.f));
        h.runLayer(node);
    }
    // Frames of 1/60 s until the node runs no action; -1 when still running after `cap`.
    int framesUntilIdle(int cap = 600) {
        // Steps before it looks, so an action that ends on its first frame gives 1, and so does a
        // node that had nothing running.
        for (int i = 1; i <= cap; ++i) {
            h.step();
            if (node->getNumberOfRunningActions() == 0) return i;
        }
        // No frame count is negative, so a comparison with the expected count fails instead of the
        // test hanging.
        return -1;
    }

    vqtest::EngineHarness h;
    // Borrowed: the running scene keeps it alive. A test that takes it off the tree has to hold a
    // reference of its own.
    Node* node = nullptr;
};

// One row of the end-value table. The action comes from a factory called just before it runs,
// since an action created with the table would be autoreleased during the frames of earlier rows.
struct EndCase {
    const char* name;
    std::function<void(Node*)> setUp;
    std::function<Action*()> make;
    std::function<void(const Node*)> check;
};

// Neither coordinate has an exact binary float, so an end position pieced together from per-frame
// steps would tend to miss the exact comparisons.
const Point kStart(13.3f, 7.1f);

}  // namespace

TEST_F(ActionsTest, EveryIntervalActionEndsExactlyOnItsTarget) {
    // 0.71 s is not a whole number of frames, so the last frame overshoots and must be cut to t = 1.
    const float d = 0.71f;
    // The end position comes first in the initializer and the two control points follow, so this
    // curve ends at (101.7, -44.9) and not at its third point.
    const BezierConfig curve{Point(101.7f, -44.9f), Point(-30.1f, 200.3f), Point(250.9f, 80.7f)};
    // By rows expect start plus change, worked out in the same float arithmetic; To rows expect
    // the literal target. RotateTo from 350 to 10.3 turns up through 360, yet has to end reading
    // 10.3 and not 370.3. TintBy from (200, 100, 10) by (100, -50, -20) reaches 300, 50 and -10,
    // which clamp to 255, 50 and 0.
    const EndCase cases[] = {
        {"MoveTo", [](Node* n) { n->setPosition(kStart); },
         [&] { return MoveTo::create(d, Point(101.7f, -44.9f)); },
         [](const Node* n) { EXPECT_EQ(n->getPosition(), Point(101.7f, -44.9f)); }},
        {"MoveBy", [](Node* n) { n->setPosition(kStart); },
         [&] { return MoveBy::create(d, Point(0.3f, -0.7f)); },
         [](const Node* n) { EXPECT_EQ(n->getPosition(), kStart + Point(0.3f, -0.7f)); }},
        {"JumpTo", [](Node* n) { n->setPosition(kStart); },
         [&] { return JumpTo::create(d, Point(101.7f, -44.9f), 33.3f, 3); },
         [](const Node* n) { EXPECT_EQ(n->getPosition(), Point(101.7f, -44.9f)); }},
        {"JumpBy", [](Node* n) { n->setPosition(kStart); },
         [&] { return JumpBy::create(d, Point(0.3f, -0.7f), 33.3f, 3); },
         [](const Node* n) { EXPECT_EQ(n->getPosition(), kStart + Point(0.3f, -0.7f)); }},
        {"BezierTo", [](Node* n) { n->setPosition(kStart); }, [&] { return BezierTo::create(d, curve); },
         [&](const Node* n) { EXPECT_EQ(n->getPosition(), curve.endPosition); }},
        {"BezierBy", [](Node* n) { n->setPosition(kStart); }, [&] { return BezierBy::create(d, curve); },
         [&](const Node* n) { EXPECT_EQ(n->getPosition(), kStart + curve.endPosition); }},
        {"ScaleTo", [](Node* n) { n->setScale(0.3f); }, [&] { return ScaleTo::create(d, 1.7f); },
         [](const Node* n) {
             EXPECT_EQ(n->getScaleX(), 1.7f);
             EXPECT_EQ(n->getScaleY(), 1.7f);
         }},
        {"ScaleTo x/y", [](Node* n) { n->setScale(0.3f); }, [&] { return ScaleTo::create(d, 1.7f, -0.9f); },
         [](const Node* n) {
             // The axes run apart: y goes from 0.3 through zero to -0.9, which mirrors the node.
             EXPECT_EQ(n->getScaleX(), 1.7f);
             EXPECT_EQ(n->getScaleY(), -0.9f);
         }},
        {"ScaleBy", [](Node* n) { n->setScale(0.3f); }, [&] { return ScaleBy::create(d, 1.3f, 2.9f); },
         [](const Node* n) {
             // The factors multiply the start scale, so x ends at 0.3 * 1.3, about 0.39, and not
             // at 1.3.
             EXPECT_EQ(n->getScaleX(), 0.3f * 1.3f);
             EXPECT_EQ(n->getScaleY(), 0.3f * 2.9f);
         }},
        {"RotateTo the short way over 0", [](Node* n) { n->setRotation(350.f); },
         [&] { return RotateTo::create(d, 10.3f); },
         [](const Node* n) { EXPECT_EQ(n->getRotation(), 10.3f); }},
        {"RotateTo about x and y", [](Node* n) { n->setRotationX(-20.f); },
         [&] { return RotateTo::create(d, 33.3f, 271.1f); },
         [](const Node* n) {
             EXPECT_EQ(n->getRotationX(), 33.3f);
             EXPECT_EQ(n->getRotationY(), 271.1f);
             // The plain rotation is stored apart from the x and y rotations, so the two-angle
             // form has to leave it at 0.
             EXPECT_EQ(n->getRotation(), 0.f);
         }},
        {"RotateBy", [](Node* n) { n->setRotation(12.1f); }, [&] { return RotateBy::create(d, 77.7f); },
         [](const Node* n) { EXPECT_EQ(n->getRotation(), 12.1f + 77.7f); }},
        {"RotateBy about x and y", [](Node* n) { n->setRotationY(5.5f); },
         [&] { return RotateBy::create(d, 30.1f, 60.7f); },
         [](const Node* n) {
             EXPECT_EQ(n->getRotationX(), 30.1f);
             EXPECT_EQ(n->getRotationY(), 5.5f + 60.7f);
             EXPECT_EQ(n->getRotation(), 0.f);
         }},
        {"FadeIn", [](Node* n) { n->setOpacity(40); }, [&] { return FadeIn::create(d); },
         [](const Node* n) { EXPECT_EQ(n->getOpacity(), 255); }},
        {"FadeOut", [](Node* n) { n->setOpacity(200); }, [&] { return FadeOut::create(d); },
         [](const Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
        {"FadeTo", [](Node* n) { n->setOpacity(200); }, [&] { return FadeTo::create(d, 77); },
         [](const Node* n) { EXPECT_EQ(n->getOpacity(), 77); }},
        {"TintTo", [](Node* n) { n->setColor(Color3B(10, 20, 30)); },
         [&] { return TintTo::create(d, 201, 7, 99); },
         [](const Node* n) { EXPECT_EQ(n->getColor(), Color3B(201, 7, 99)); }},
        {"TintBy clamps each channel", [](Node* n) { n->setColor(Color3B(200, 100, 10)); },
         [&] { return TintBy::create(d, 100, -50, -20); },
         [](const Node* n) { EXPECT_EQ(n->getColor(), Color3B(255, 50, 0)); }},
        {"Blink gives back the visibility", [](Node* n) { n->setVisible(true); },
         [&] { return Blink::create(d, 7); }, [](const Node* n) { EXPECT_TRUE(n->isVisible()); }},
        {"OrbitCamera", [](Node*) {}, [&] { return OrbitCamera::create(d, 1.f, 0.f, 0.f, 90.f, 10.f, 20.f); },
         [](const Node* n) {
             // The last four arguments are two pairs of start and change: 0 + 90 ends up in the y
             // rotation, 10 + 20 in the x rotation.
             EXPECT_EQ(n->getRotationY(), 90.f);
             EXPECT_EQ(n->getRotationX(), 30.f);
         }},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh child for each row keeps one action's leftovers, such as a scale or a tint, out
        // of the next row.
        Node* n = Node::create();
        node->addChild(n);
        // The start state has to be in place before the action runs, because the By actions
        // measure their change from it.
        c.setUp(n);
        Action* a = c.make();
        ASSERT_NE(a, nullptr);
        n->runAction(a);
        int frames = 0;
        // The cap of 100 ends the loop for an action that never finishes; the count check then
        // fails.
        while (n->getNumberOfRunningActions() > 0 && frames < 100) {
            h.step();
            ++frames;
        }
        // 42 frames cover 0.70 s and leave the action running; the 43rd reaches about 0.717 s,
        // past the end.
        EXPECT_EQ(frames, 43);  // ceil(0.71 * 60)
        c.check(n);
        n->removeFromParent();
    }
}

TEST_F(ActionsTest, OneSecondMoveTakesSixtyFramesAndStepsFromTheFirst) {
    node->setPosition(0.f, 0.f);
    node->runAction(MoveTo::create(1.f, Point(600.f, 300.f)));
    h.step();
    // 600 units in 60 frames are 10 a frame. The first frame already moves the node; an action
    // that spent it on a start at t = 0 would still read 0 here and finish a frame late.
    EXPECT_NEAR(node->getPositionX(), 10.f, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 5.f, 1e-3f);
    for (int frame = 2; frame < 60; ++frame) {
        h.step();
        ASSERT_EQ(node->getNumberOfRunningActions(), 1u) << "finished early on frame " << frame;
    }
    // 59 frames at 10 units each.
    EXPECT_NEAR(node->getPositionX(), 590.f, 1e-3f);
    h.step();
    // Sixty float steps of 1/60 need not add up to exactly 1, yet the action has to count as
    // finished on this frame.
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << "not finished on frame 60";
    EXPECT_EQ(node->getPosition(), Point(600.f, 300.f));
}

TEST_F(ActionsTest, MidwayValuesFollowTheCurves) {
    // Half way through a 0.5 s action: frame 15.
    node->setPosition(0.f, 0.f);
    // End position first, then the controls: the curve runs from (0, 0) to (80, 0) with controls
    // (0, 80) and (80, 80).
    const BezierConfig c{Point(80.f, 0.f), Point(0.f, 80.f), Point(80.f, 80.f)};
    node->runAction(BezierBy::create(0.5f, c));
    // Positions are relative to the parent, so the two children can be read while the node above
    // them moves along its curve.
    Node* turner = Node::create();
    node->addChild(turner);
    turner->setRotation(350.f);
    turner->runAction(RotateTo::create(0.5f, 10.f));
    Node* jumper = Node::create();
    node->addChild(jumper);
    jumper->runAction(JumpBy::create(0.5f, Point(100.f, 0.f), 40.f, 1));
    for (int i = 0; i < 15; ++i) h.step();
    // (a + 3 b + 3 c + d) / 8 at t = 0.5.
    EXPECT_NEAR(node->getPositionX(), (0.f + 0.f + 240.f + 80.f) / 8.f, 1e-3f);
    // The start and end heights are 0 and both controls are at 80, which gives 480 / 8 = 60.
    EXPECT_NEAR(node->getPositionY(), (0.f + 240.f + 240.f + 0.f) / 8.f, 1e-3f);
    // The short way from 350 to 10 is +20, so half of it reads 360, not wrapped to 0. The long way
    // would read 180.
    EXPECT_NEAR(turner->getRotation(), 360.f, 1e-3f) << "went the long way round";
    EXPECT_NEAR(jumper->getPositionX(), 50.f, 1e-3f);
    // A single hop peaks at half time, and the jump has no height change of its own to add.
    EXPECT_NEAR(jumper->getPositionY(), 40.f, 1e-3f) << "top of the hop";
}

TEST_F(ActionsTest, OrbitZeroToNinetyTurnsTheCardEdgeOnAndBack) {
    node->runAction(OrbitCamera::create(0.5f, 1.f, 0.f, 0.f, 90.f, 0.f, 0.f));
    for (int i = 0; i < 15; ++i) h.step();
    EXPECT_NEAR(node->getRotationY(), 45.f, 1e-3f);
    for (int i = 0; i < 15; ++i) h.step();
    EXPECT_EQ(node->getRotationY(), 90.f);
    EXPECT_EQ(node->getRotationX(), 0.f);
    // Turned by 90 degrees about y, the width shrinks to 100 * cos(90), which float arithmetic
    // brings close to 0 but not surely onto it. The height is untouched.
    EXPECT_NEAR(node->boundingBox().size.width, 0.f, 1e-3f);
    EXPECT_NEAR(node->boundingBox().size.height, 100.f, 1e-3f);

    // The start angle is absolute: the node stands at 90 from the first orbit, but this one begins
    // at 270 and ends at 270 + 90 = 360, which is not wrapped to 0.
    node->runAction(OrbitCamera::create(0.5f, 1.f, 0.f, 270.f, 90.f, 0.f, 0.f));
    EXPECT_EQ(framesUntilIdle(), 30);
    EXPECT_EQ(node->getRotationY(), 360.f);
    EXPECT_NEAR(node->boundingBox().size.width, 100.f, 1e-3f);
}

// Both actions add their change since the last frame to wherever the node is now, so they sum with
// each other and with a move from outside. An action that wrote start plus progress would wipe out
// the others.
TEST_F(ActionsTest, MovesStackWithOtherMoves) {
    node->setPosition(10.f, 20.f);
    node->runAction(MoveBy::create(0.5f, Point(100.f, 0.f)));
    node->runAction(JumpBy::create(0.5f, Point(0.f, 50.f), 30.f, 2));
    for (int i = 0; i < 10; ++i) h.step();
    node->setPosition(node->getPosition() + Point(0.f, 1000.f));  // someone else moves it too
    EXPECT_EQ(framesUntilIdle(), 20);
    // 10 + 100 in x, and 20 + 50 + 1000 in y. The many small additions may round, so the
    // comparison allows a few float steps.
    EXPECT_FLOAT_EQ(node->getPositionX(), 110.f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 1070.f);
}

TEST_F(ActionsTest, BlinkStoppedEarlyGivesBackTheVisibility) {
    // Two blinks in one second make cycles of 30 frames, so frame 35, where the action is stopped,
    // lies 5 frames into the second cycle.
    node->runAction(Blink::create(1.f, 2))->setTag(3);
    int hiddenFrames = 0;
    for (int i = 0; i < 20; ++i) {
        h.step();
        if (!node->isVisible()) ++hiddenFrames;
    }
    EXPECT_GT(hiddenFrames, 5);
    for (int i = 0; i < 15; ++i) h.step();  // inside a hidden half again
    // Without a hidden node at this point, the check after the stop would pass even if stopping
    // gave nothing back.
    ASSERT_FALSE(node->isVisible());
    node->stopActionByTag(3);
    EXPECT_TRUE(node->isVisible());
}

TEST_F(ActionsTest, EasesLandExactlyAndBendTimeInBetween) {
    struct EaseCase {
        const char* name;
        std::function<ActionInterval*(ActionInterval*)> wrap;
        float half;         // share of the way done at t = 0.5
        float reverseHalf;  // the same for its reverse
    };
    // A sine ease-in at half time is 1 - cos(45 degrees), about 0.293.
    const float sine = 1.f - std::cos(3.14159265f / 4.f);
    // About -0.088: the ease first backs away from the target, so half way through time the node
    // is behind its start.
    const float backIn = 0.25f * (2.70158f * 0.5f - 1.70158f);
    // With rate 2, EaseIn gives 0.5 squared = 0.25 and EaseOut the square root, about 0.707. The
    // reverse of EaseIn takes that 0.707 and not the mirrored 1 - 0.25 = 0.75; for the back, sine
    // and exponential eases the mirrored value and the opposite ease agree.
    const EaseCase cases[] = {
        {"EaseIn", [](ActionInterval* a) { return EaseIn::create(a, 2.f); }, 0.25f, std::sqrt(0.5f)},
        {"EaseOut", [](ActionInterval* a) { return EaseOut::create(a, 2.f); }, std::sqrt(0.5f), 0.25f},
        {"EaseInOut", [](ActionInterval* a) { return EaseInOut::create(a, 3.f); }, 0.5f, 0.5f},
        {"EaseBackIn", [](ActionInterval* a) { return EaseBackIn::create(a); }, backIn, 1.f - backIn},
        {"EaseBackOut", [](ActionInterval* a) { return EaseBackOut::create(a); }, 1.f - backIn, backIn},
        {"EaseBackInOut", [](ActionInterval* a) { return EaseBackInOut::create(a); }, 0.5f, 0.5f},
        {"EaseSineIn", [](ActionInterval* a) { return EaseSineIn::create(a); }, sine, 1.f - sine},
        {"EaseSineOut", [](ActionInterval* a) { return EaseSineOut::create(a); }, 1.f - sine, sine},
        {"EaseSineInOut", [](ActionInterval* a) { return EaseSineInOut::create(a); }, 0.5f, 0.5f},
        {"EaseExponentialIn", [](ActionInterval* a) { return EaseExponentialIn::create(a); }, 1.f / 32.f,
         1.f - 1.f / 32.f},
        {"EaseExponentialOut", [](ActionInterval* a) { return EaseExponentialOut::create(a); },
         1.f - 1.f / 32.f, 1.f / 32.f},
    };
    const Point from(3.3f, 4.4f), to(103.7f, -95.1f);
    for (const EaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = Node::create();
        node->addChild(n);
        n->setPosition(from);
        ActionInterval* eased = c.wrap(MoveTo::create(0.5f, to));
        ASSERT_NE(eased, nullptr);
        EXPECT_FLOAT_EQ(eased->getDuration(), 0.5f);
        n->runAction(eased);
        for (int i = 0; i < 15; ++i) h.step();
        EXPECT_NEAR((n->getPositionX() - from.x) / (to.x - from.x), c.half, 1e-4f);
        // Starts at 15 because those frames have already run.
        int frames = 15;
        while (n->getNumberOfRunningActions() > 0 && frames < 100) {
            h.step();
            ++frames;
        }
        EXPECT_EQ(frames, 30);
        EXPECT_EQ(n->getPosition(), to);

        // The reverse eases the other way round (an ease-in played back is an ease-out).
        n->runAction(c.wrap(MoveBy::create(0.5f, Point(60.f, 0.f)))->reverse());
        for (int i = 0; i < 15; ++i) h.step();
        // The reversed move goes 60 units to the left from the target, so the distance covered is
        // the target minus the current x. It wraps a MoveBy because a MoveTo has no reverse.
        EXPECT_NEAR((to.x - n->getPositionX()) / 60.f, c.reverseHalf, 1e-4f);
        n->removeFromParent();
    }
}

TEST_F(ActionsTest, ReverseUndoesByActions) {
    node->setPosition(kStart);
    node->setScale(0.8f);
    node->setRotation(10.f);
    // A fade back in ends at 255, as the FadeIn row of the end-value table shows, so the round
    // trip returns to this start.
    node->setOpacity(255);
    // Factories: created actions are autoreleased and would not outlive the first frame.
    const std::function<FiniteTimeAction*()> parts[] = {
        [] { return MoveBy::create(0.3f, Point(40.5f, -20.25f)); },
        [] { return JumpBy::create(0.2f, Point(-5.f, 9.f), 20.f, 2); },
        [] {
            return BezierBy::create(0.2f, {Point(30.f, 5.f), Point(10.f, 40.f), Point(20.f, -40.f)});
        },
        [] { return ScaleBy::create(0.2f, 2.f, 0.5f); },
        [] { return RotateBy::create(0.2f, 45.f); },
        [] { return RotateBy::create(0.2f, 15.f, 25.f); },
        [] { return FadeOut::create(0.2f); },
        [] { return TintBy::create(0.2f, -100, -50, -25); },
        [] { return DelayTime::create(0.1f); },
    };
    for (const auto& make : parts) {
        FiniteTimeAction* part = make();
        Action* back = part->reverse();
        ASSERT_NE(back, nullptr);
        // Part and reverse run back to back in one sequence, so each pair brings the node back
        // before the next one starts.
        node->runAction(Sequence::create(part, static_cast<FiniteTimeAction*>(back)));
        framesUntilIdle();
    }
    EXPECT_FLOAT_EQ(node->getPositionX(), kStart.x);
    EXPECT_FLOAT_EQ(node->getPositionY(), kStart.y);
    EXPECT_FLOAT_EQ(node->getScaleX(), 0.8f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 0.8f);
    EXPECT_FLOAT_EQ(node->getRotation(), 10.f);
    EXPECT_FLOAT_EQ(node->getRotationX(), 0.f);
    EXPECT_FLOAT_EQ(node->getRotationY(), 0.f);
    EXPECT_EQ(node->getOpacity(), 255);
    // White minus (100, 50, 25) is (155, 205, 230): no channel clamps, so adding the change again
    // restores white.
    EXPECT_EQ(node->getColor(), Color3B::WHITE);

    // To-actions cannot know where they started, so neither they nor a sequence of them reverse.
    EXPECT_EQ(MoveTo::create(1.f, Point())->reverse(), nullptr);
    EXPECT_EQ(Sequence::create(MoveBy::create(1.f, Point()), FadeTo::create(1.f, 3))->reverse(), nullptr);
}

TEST_F(ActionsTest, TagsFindAndStopActions) {
    node->setPosition(0.f, 0.f);
    Action* move = node->runAction(MoveBy::create(1.f, Point(60.f, 0.f)));
    move->setTag(11);
    Action* spin = node->runAction(RotateBy::create(1.f, 60.f));
    spin->setTag(12);
    EXPECT_EQ(node->getActionByTag(11), move);
    EXPECT_EQ(node->getActionByTag(12), spin);
    EXPECT_EQ(node->getActionByTag(13), nullptr);
    for (int i = 0; i < 10; ++i) h.step();
    node->stopActionByTag(11);
    EXPECT_EQ(node->getActionByTag(11), nullptr);
    // The move covers 1 unit a frame, so this is 10; ten more frames must leave it exactly there
    // while the spin goes on to 20 degrees.
    const float stoppedAt = node->getPositionX();
    EXPECT_NEAR(stoppedAt, 10.f, 1e-3f);
    for (int i = 0; i < 10; ++i) h.step();
    EXPECT_EQ(node->getPositionX(), stoppedAt);
    EXPECT_NEAR(node->getRotation(), 20.f, 1e-3f) << "the other action stopped too";
}

TEST_F(ActionsTest, ActionsPauseOffTheTreeAndResumeOnReturn) {
    node->setPosition(0.f, 0.f);
    node->runAction(MoveBy::create(1.f, Point(60.f, 0.f)));
    for (int i = 0; i < 30; ++i) h.step();
    // Removal drops the parent's reference, and this one keeps the node alive until it is added
    // again.
    RefGuard keep(node);
    // Read before the removal, which cuts the link to the parent.
    Node* parent = node->getParent();
    // Passing false keeps the actions on the node; they are paused, not stopped.
    node->removeFromParentAndCleanup(false);
    for (int i = 0; i < 30; ++i) h.step();
    EXPECT_NEAR(node->getPositionX(), 30.f, 1e-3f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    parent->addChild(node);
    // Half the move is left, and the 30 frames spent off the tree do not count towards it.
    EXPECT_EQ(framesUntilIdle(), 30);
    EXPECT_EQ(node->getPositionX(), 60.f);
}

TEST_F(ActionsTest, BadInputGivesNull) {
    const float nan = std::nanf("");
    EXPECT_EQ(MoveTo::create(nan, Point()), nullptr);
    EXPECT_EQ(MoveBy::create(INFINITY, Point()), nullptr);
    EXPECT_EQ(ScaleTo::create(1.f, nan), nullptr);
    EXPECT_EQ(RotateBy::create(1.f, nan), nullptr);
    EXPECT_EQ(DelayTime::create(nan), nullptr);
    EXPECT_EQ(EaseIn::create(nullptr, 2.f), nullptr);
    // An ease-out raises time to 1 / rate, which a rate of 0 leaves undefined.
    EXPECT_EQ(EaseOut::create(MoveBy::create(1.f, Point()), 0.f), nullptr);
    EXPECT_EQ(EaseSineIn::create(nullptr), nullptr);
    // An action that repeats forever has no end for the ease to stretch its curve over.
    EXPECT_EQ(EaseBackOut::create(RepeatForever::create(DelayTime::create(1.f))), nullptr);
    // Creating the ScaleBy succeeds; its reverse would need the factor 1 / 0.
    EXPECT_EQ(ScaleBy::create(1.f, 0.f)->reverse(), nullptr);

    // A negative duration acts at once.
    node->setPosition(0.f, 0.f);
    node->runAction(MoveTo::create(-1.f, Point(5.f, 5.f)));
    EXPECT_EQ(framesUntilIdle(), 1);
    EXPECT_EQ(node->getPosition(), Point(5.f, 5.f));
}
