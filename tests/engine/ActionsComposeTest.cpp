// Sequence, Spawn, Repeat, RepeatForever and Speed: every part once and in order, whole
// repetitions under float drift, time split across parts within one frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "support/EngineHarness.h"

using namespace engine;

namespace {

// Pins down, frame by frame, how composed actions share out time. SetUp runs one node in the
// harness; a test builds an action tree with mark() parts, hands it to start(), and then steps a
// fixed number of frames or calls framesUntilIdle(). The markers write to log for the order and to
// logFrames for the moment, counted from the frame index that start() stored, while the node's
// position shows how much time each move received. start() does not empty the log, so a test that
// counts a second action clears it first.
class ActionsComposeTest : public ::testing::Test {
protected:
    void SetUp() override {
        node = Node::create();
        h.runLayer(node);
        node->setPosition(0.f, 0.f);
    }
    // Records the frame each marker fires on.
    CallFunc* mark(const std::string& name) {
        // name is captured by value because the callback runs long after mark() has returned.
        return CallFunc::create([this, name] {
            log.push_back(name);
            // The first step after start() counts as frame 1, not 0.
            logFrames.push_back(h.director()->getFrameIndex() - startFrame);
        });
    }
    void start(Action* a) {
        startFrame = h.director()->getFrameIndex();
        node->runAction(a);
    }
    // Returns the number of steps taken until the node has no action left, or -1 after cap steps,
    // so an action that does not end fails the test instead of hanging it. An action left over
    // from an earlier start() would be waited for as well.
    int framesUntilIdle(float dt = vqtest::EngineHarness::kFrame, int cap = 2000) {
        for (int i = 1; i <= cap; ++i) {
            h.step(dt);
            if (node->getNumberOfRunningActions() == 0) return i;
        }
        return -1;
    }

    vqtest::EngineHarness h;
    Node* node = nullptr;
    std::vector<std::string> log;
    std::vector<unsigned long long> logFrames;
    unsigned long long startFrame = 0;
};

using Names = std::vector<std::string>;
using Frames = std::vector<unsigned long long>;

}  // namespace

TEST_F(ActionsComposeTest, SequenceRunsEachPartOnceOnTheFrameItsTimeIsReached) {
    start(Sequence::create(mark("a"), DelayTime::create(0.2f), mark("b"), DelayTime::create(0.f), mark("c"),
                           MoveBy::create(0.3f, Point(30.f, 0.f)), mark("d")));
    EXPECT_EQ(framesUntilIdle(), 30);
    EXPECT_EQ(log, (Names{"a", "b", "c", "d"}));
    // 0.2 s are 12 frames. The zero delay takes no time, so "c" fires on the same frame as "b",
    // and the 0.3 s move adds 18 frames: 12 + 18 = 30.
    EXPECT_EQ(logFrames, (Frames{1, 12, 12, 30}));
    EXPECT_EQ(node->getPositionX(), 30.f);
}

TEST_F(ActionsComposeTest, OneBigFrameRunsEveryPartInOrder) {
    auto* inner = Sequence::create(mark("in1"), MoveBy::create(0.1f, Point(0.f, 5.f)), mark("in2"));
    start(Sequence::create(mark("a"), MoveBy::create(0.25f, Point(10.f, 0.f)), Hide::create(), mark("b"),
                           inner, Spawn::create(mark("s"), DelayTime::create(0.1f)),
                           Repeat::create(mark("r"), 2), Show::create(), MoveTo::create(0.f, Point(7.f, 7.f)),
                           mark("e")));
    // The parts last 0.25 + 0.1 + 0.1 = 0.45 s in total, so one step of 5 s has to pass the unused
    // time on from part to part until the last one is done.
    EXPECT_EQ(framesUntilIdle(5.f), 1);
    EXPECT_EQ(log, (Names{"a", "b", "in1", "in2", "s", "r", "r", "e"}));
    EXPECT_TRUE(node->isVisible());
    // The zero-length MoveTo overrides where the earlier moves ended.
    EXPECT_EQ(node->getPosition(), Point(7.f, 7.f));
}

TEST_F(ActionsComposeTest, InstantsOnlySequenceFinishesOnItsFirstFrame) {
    start(Sequence::create(mark("a"), Place::create(Point(3.f, 4.f)), mark("b"), nullptr));
    EXPECT_EQ(framesUntilIdle(), 1);
    EXPECT_EQ(log, (Names{"a", "b"}));
    EXPECT_EQ(node->getPosition(), Point(3.f, 4.f));
}

TEST_F(ActionsComposeTest, ToPartsStartWhereThePartBeforeLeftTheNode) {
    start(
        Sequence::create(MoveBy::create(0.5f, Point(100.f, 0.f)), MoveTo::create(0.5f, Point(100.f, 100.f))));
    for (int i = 0; i < 45; ++i) h.step();
    // Half way through the second part: x stays, y half way.
    EXPECT_NEAR(node->getPositionX(), 100.f, 1e-4f);
    // The MoveTo has to read its start when its own turn comes. Had it read (0, 0) at the start of
    // the sequence, the node would now be at x = 50 instead of 100.
    EXPECT_NEAR(node->getPositionY(), 50.f, 1e-3f);
}

TEST_F(ActionsComposeTest, RepeatRunsExactlyNTimesUnderFloatDrift) {
    struct Case {
        float part;  // duration of one repetition
        unsigned times;
        float dt;
        int frames;  // expected frames until done
    };
    // Values such as 0.1 and 0.3 have no exact float form, so summed frames may fall just short of
    // or beyond the end of a repetition. Neither may cost a frame or add a repetition: 3 s at 0.1
    // s per frame must take exactly 30 frames.
    const Case cases[] = {
        {1.f, 3, 1.f / 60.f, 180},
        {0.3f, 10, 0.1f, 30},
        {0.25f, 7, 1.f / 30.f, 53},  // 1.75 s = 52.5 frames
        {1.f / 60.f, 120, 1.f / 60.f, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.part << " x " << c.times << " at dt " << c.dt);
        log.clear();
        node->setPosition(0.f, 0.f);
        start(Repeat::create(Sequence::create(MoveBy::create(c.part, Point(10.f, 0.f)), mark("r")), c.times));
        EXPECT_EQ(framesUntilIdle(c.dt), c.frames);
        EXPECT_EQ(log.size(), c.times);
        // Each repetition moves the node by 10, so a lost or doubled one shows in the distance as
        // well as in the log.
        EXPECT_FLOAT_EQ(node->getPositionX(), 10.f * static_cast<float>(c.times));
    }
}

TEST_F(ActionsComposeTest, RepeatOfInstantsAndZeroTimes) {
    start(Repeat::create(mark("x"), 3));
    EXPECT_EQ(framesUntilIdle(), 1);
    EXPECT_EQ(log, (Names{"x", "x", "x"}));
    log.clear();
    // Zero repetitions take no time and call nothing, and they do not hold up the part that
    // follows.
    start(Sequence::create(Repeat::create(mark("never"), 0), mark("after")));
    EXPECT_EQ(framesUntilIdle(), 1);
    EXPECT_EQ(log, (Names{"after"}));
}

TEST_F(ActionsComposeTest, RepeatForeverKeepsGoingWithoutLosingRepetitions) {
    start(RepeatForever::create(Sequence::create(DelayTime::create(0.5f), mark("tick"))));
    for (int i = 0; i < 3600; ++i) h.step();  // one minute
    // 3600 frames are 60 s, which makes 120 rounds of 0.5 s. That the last one falls on frame 3600
    // exactly shows that no drift has built up.
    EXPECT_EQ(log.size(), 120u);
    EXPECT_EQ(logFrames.back(), 3600u);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);

    // An instant repeats once a frame; a big frame covers several longer repetitions.
    node->stopAllActions();
    log.clear();
    // A part without duration could repeat without end inside a single step, so it is limited to
    // one call per frame: ten frames, ten calls.
    start(RepeatForever::create(mark("i")));
    for (int i = 0; i < 10; ++i) h.step();
    EXPECT_EQ(log.size(), 10u);
    node->stopAllActions();
    log.clear();
    start(RepeatForever::create(Sequence::create(mark("s"), DelayTime::create(0.1f))));
    h.step(0.35f);
    EXPECT_EQ(log.size(), 4u);  // at 0, 0.1, 0.2, 0.3
}

TEST_F(ActionsComposeTest, SpawnRunsPartsTogetherUntilTheLongestEnds) {
    start(Spawn::create(MoveBy::create(1.f, Point(60.f, 0.f)), RotateBy::create(0.5f, 90.f), mark("now")));
    for (int i = 0; i < 30; ++i) h.step();
    EXPECT_EQ(node->getRotation(), 90.f);
    // After 30 frames the 0.5 s turn is complete, while the 1 s move is half way.
    EXPECT_NEAR(node->getPositionX(), 30.f, 1e-3f);
    EXPECT_EQ(logFrames, (Frames{1}));
    EXPECT_EQ(framesUntilIdle(), 30);
    EXPECT_EQ(node->getPositionX(), 60.f);

    // The reverse delays the shorter part so that both end together.
    node->runAction(
        Spawn::create(MoveBy::create(1.f, Point(60.f, 0.f)), RotateBy::create(0.5f, 90.f))->reverse());
    for (int i = 0; i < 30; ++i) h.step();
    // Half way through the reverse the turn has spent its 0.5 s waiting, so the rotation is still
    // 90; the second half brings it back to 0.
    EXPECT_NEAR(node->getRotation(), 90.f, 1e-3f);
    EXPECT_EQ(framesUntilIdle(), 30);
    EXPECT_FLOAT_EQ(node->getRotation(), 0.f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0.f);
}

TEST_F(ActionsComposeTest, NestedContainersFollowTheOuterClock) {
    // Inside a sequence, a spawn and a repeat are driven through update(t) on the sequence's clock.
    start(Sequence::create(
        DelayTime::create(0.5f),
        Spawn::create(MoveBy::create(2.f, Point(100.f, 0.f)), RotateBy::create(1.f, 90.f)),
        Repeat::create(Sequence::create(MoveBy::create(0.5f, Point(0.f, 10.f)), mark("r")), 3)));
    for (int i = 0; i < 90; ++i) h.step();  // 1 s into the spawn
    // 90 frames are 1.5 s: 0.5 s for the delay and 1 s for the spawn, which is half of the move
    // and the whole turn.
    EXPECT_NEAR(node->getPositionX(), 50.f, 1e-3f);
    EXPECT_EQ(node->getRotation(), 90.f);
    for (int i = 0; i < 105; ++i) h.step();  // 0.75 s into the repeat
    EXPECT_EQ(node->getPositionX(), 100.f);
    // The clock stands at 3.25 s and the repeat began at 2.5 s. One full round gives 10 and half
    // of the next gives 5, so y is 15 and one marker has fired. The 0.75 s that remain are the 45
    // frames below.
    EXPECT_NEAR(node->getPositionY(), 15.f, 1e-3f);
    EXPECT_EQ(log, (Names{"r"}));
    EXPECT_EQ(framesUntilIdle(), 45);
    EXPECT_FLOAT_EQ(node->getPositionY(), 30.f);
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(ActionsComposeTest, SequenceReverseRunsReversedPartsBackwards) {
    auto* there = Sequence::create(MoveBy::create(0.5f, Point(100.f, 0.f)), mark("mid"),
                                   MoveBy::create(0.5f, Point(0.f, 50.f)));
    // Reversing turns each move around and swaps the order, so the way back starts with the 50
    // down and ends with the 100 to the left.
    auto* back = there->reverse();
    ASSERT_NE(back, nullptr);
    start(Sequence::create(there, back));
    for (int i = 0; i < 90; ++i) h.step();
    // Half way back: the last leg (up) is undone first.
    EXPECT_FLOAT_EQ(node->getPositionX(), 100.f);
    EXPECT_NEAR(node->getPositionY(), 0.f, 1e-4f);
    EXPECT_EQ(framesUntilIdle(), 30);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0.f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 0.f);
    // The marker fires on both ways; a callback takes part in the reverse like the moves do.
    EXPECT_EQ(log, (Names{"mid", "mid"}));
}

TEST_F(ActionsComposeTest, CloneOfARunningActionRunsIndependently) {
    auto* original = Sequence::create(MoveBy::create(0.5f, Point(40.f, 0.f)), mark("done"));
    Node* other = Node::create();
    // The second node joins the same parent so that it is on the running tree, since actions of a
    // node off the tree do not advance.
    node->getParent()->addChild(other);
    start(original);
    for (int i = 0; i < 15; ++i) h.step();
    // The clone is taken half way through the original but starts at its own beginning: 15 frames
    // later the original has arrived at 40 and the copy is at 20.
    auto* copy = original->clone();
    ASSERT_NE(copy, nullptr);
    other->runAction(copy);
    for (int i = 0; i < 15; ++i) h.step();
    EXPECT_EQ(node->getPositionX(), 40.f);
    EXPECT_NEAR(other->getPositionX(), 20.f, 1e-3f);
    for (int i = 0; i < 15; ++i) h.step();
    EXPECT_EQ(other->getPositionX(), 40.f);
    EXPECT_EQ(log, (Names{"done", "done"}));
}

TEST_F(ActionsComposeTest, SpeedScalesTimeAndCanChangeWhileRunning) {
    auto* speed = Speed::create(MoveBy::create(1.f, Point(120.f, 0.f)), 2.f);
    start(speed);
    for (int i = 0; i < 15; ++i) h.step();
    // At double speed 15 frames give 0.5 s of the move, which is 60. At half speed the next 30
    // frames add 0.25 s, which makes 90, and the last 0.25 s takes another 30 frames.
    EXPECT_NEAR(node->getPositionX(), 60.f, 1e-3f);
    speed->setSpeed(0.5f);
    for (int i = 0; i < 30; ++i) h.step();
    EXPECT_NEAR(node->getPositionX(), 90.f, 1e-3f);
    EXPECT_EQ(framesUntilIdle(), 30);
    EXPECT_EQ(node->getPositionX(), 120.f);

    // A sped-up forever action keeps whole repetitions too.
    log.clear();
    start(Speed::create(RepeatForever::create(Sequence::create(DelayTime::create(1.f), mark("t"))), 4.f));
    for (int i = 0; i < 600; ++i) h.step();
    // 600 frames are 10 s; four times as fast they cover 40 s, one marker for each second.
    EXPECT_EQ(log.size(), 40u);
}

TEST_F(ActionsComposeTest, EasedSequenceFiresItsCallbacksOnce) {
    // The back curve runs time below 0 and above 1; the parts must still start and end once.
    start(
        EaseBackInOut::create(Sequence::create(mark("a"), MoveBy::create(0.5f, Point(100.f, 0.f)), mark("b"),
                                               MoveBy::create(0.5f, Point(0.f, 100.f)), mark("c"))));
    // Easing bends the time inside the run but does not change its length, so two moves of 0.5 s
    // still take 60 frames.
    EXPECT_EQ(framesUntilIdle(), 60);
    EXPECT_EQ(log, (Names{"a", "b", "c"}));
    EXPECT_EQ(node->getPosition(), Point(100.f, 100.f));
}

TEST_F(ActionsComposeTest, StoppingMidSequenceSkipsTheRest) {
    auto* seq = Sequence::create(MoveBy::create(0.5f, Point(10.f, 0.f)), mark("late"));
    seq->setTag(5);
    start(seq);
    for (int i = 0; i < 10; ++i) h.step();
    node->stopActionByTag(5);
    // The move had 20 frames left when it was stopped, so 60 more would have been plenty for the
    // marker to fire.
    for (int i = 0; i < 60; ++i) h.step();
    EXPECT_TRUE(log.empty());
    EXPECT_LT(node->getPositionX(), 10.f);
}

TEST_F(ActionsComposeTest, BadPartsGiveNull) {
    auto* a = MoveBy::create(1.f, Point());
    auto* forever = RepeatForever::create(DelayTime::create(1.f));
    // A null with a real part after it makes the whole sequence invalid; it does not just cut the
    // list short.
    EXPECT_EQ(Sequence::create(a, nullptr, DelayTime::create(1.f)), nullptr);
    EXPECT_EQ(Sequence::create(std::vector<FiniteTimeAction*>{}), nullptr);
    // A forever action has no end, so nothing could follow it. Sequence, Repeat and RepeatForever
    // therefore refuse it as a part.
    EXPECT_EQ(Sequence::create(a, forever), nullptr);
    EXPECT_EQ(Spawn::create(nullptr, a), nullptr);
    EXPECT_EQ(Spawn::create(std::vector<FiniteTimeAction*>{}), nullptr);
    EXPECT_EQ(Repeat::create(nullptr, 3), nullptr);
    EXPECT_EQ(Repeat::create(forever, 3), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(RepeatForever::create(forever), nullptr);
    EXPECT_EQ(Speed::create(nullptr, 2.f), nullptr);

    // A single trailing null is the old terminator habit, not a part.
    auto* one = Sequence::create(a, nullptr);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->getPartCount(), 1u);
    auto* two = Sequence::createWithTwoActions(a, DelayTime::create(0.5f));
    ASSERT_NE(two, nullptr);
    EXPECT_FLOAT_EQ(two->getDuration(), 1.5f);
}
