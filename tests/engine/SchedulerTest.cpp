#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ActionManager.h"
#include "engine/Actions.h"
#include "engine/Scheduler.h"
#include "support/EngineHarness.h"

using namespace engine;
using vqtest::EngineHarness;

namespace {

class Ticker : public Layer {
public:
    static Ticker* create() {
        auto* t = new Ticker();
        t->init();
        t->autorelease();
        return t;
    }
    void tick(float dt) { handed.push_back(dt); }
    void other(float dt) { otherHanded.push_back(dt); }
    void update(float dt) override { updates.push_back(dt); }
    // Schedules `other` from inside a tick and unschedules itself.
    void scheduleFromTick(float) {
        ++selfFires;
        schedule(schedule_selector(Ticker::other));
        unschedule(schedule_selector(Ticker::scheduleFromTick));
    }
    std::vector<float> handed, otherHanded, updates;
    int selfFires = 0;
};

// A node whose update and tick run the test's hooks; `gone` is set when it is destroyed.
class Hooked : public Layer {
public:
    static Hooked* create() {
        auto* n = new Hooked();
        n->init();
        n->autorelease();
        return n;
    }
    ~Hooked() override {
        if (gone) *gone = true;
    }
    void update(float) override {
        if (onUpdate) onUpdate();
    }
    void tick(float) {
        if (onTick) onTick();
    }
    std::function<void()> onUpdate, onTick;
    bool* gone = nullptr;
};

}  // namespace

TEST(Scheduler, TenthOfASecondFiresSixHundredTimesInAMinuteOfFrames) {
    EngineHarness h;
    auto* t = Ticker::create();
    h.runLayer(t);
    t->schedule(schedule_selector(Ticker::tick), 0.1f);
    h.advance(60.f);
    ASSERT_EQ(t->handed.size(), 600u);
    for (float dt : t->handed) ASSERT_EQ(dt, 0.1f);
}

TEST(Scheduler, IntervalZeroAndUpdateGetTheFrameDt) {
    EngineHarness h;
    auto* t = Ticker::create();
    h.runLayer(t);
    t->schedule(schedule_selector(Ticker::tick));
    t->scheduleUpdate();
    h.step(0.02f);
    h.step(0.05f);
    EXPECT_EQ(t->handed, (std::vector<float>{0.02f, 0.05f}));
    EXPECT_EQ(t->updates, (std::vector<float>{0.02f, 0.05f}));
}

TEST(Scheduler, RepeatDelayAndOnce) {
    EngineHarness h;
    auto* t = Ticker::create();
    h.runLayer(t);
    // Fires after 0.5 s, then twice more every 0.25 s, then never again.
    t->schedule(schedule_selector(Ticker::tick), 0.25f, 2, 0.5f);
    t->scheduleOnce(schedule_selector(Ticker::other), 1.0f);
    h.advance(3.f);
    ASSERT_EQ(t->handed.size(), 3u);
    EXPECT_EQ(t->handed[0], 0.5f);
    EXPECT_EQ(t->handed[1], 0.25f);
    ASSERT_EQ(t->otherHanded.size(), 1u);
    EXPECT_EQ(t->otherHanded[0], 1.0f);
    EXPECT_FALSE(t->isScheduled(schedule_selector(Ticker::tick)));
}

TEST(Scheduler, SelectorsMadeInATickFirstRunNextFrame) {
    EngineHarness h;
    auto* t = Ticker::create();
    h.runLayer(t);
    t->schedule(schedule_selector(Ticker::scheduleFromTick));
    h.step();
    EXPECT_EQ(t->selfFires, 1);
    EXPECT_TRUE(t->otherHanded.empty());
    h.step();
    EXPECT_EQ(t->selfFires, 1);
    EXPECT_EQ(t->otherHanded.size(), 1u);
}

TEST(Scheduler, NodeOutOfTheTreeIsPausedAndResumesOnReentry) {
    EngineHarness h;
    auto* parent = Layer::create();
    h.runLayer(parent);
    auto* t = Ticker::create();
    t->retain();                                   // outlives the frame's pool while out of the tree
    t->schedule(schedule_selector(Ticker::tick));  // scheduled before it runs: waits
    h.step();
    EXPECT_TRUE(t->handed.empty());
    parent->addChild(t);
    h.step();
    EXPECT_EQ(t->handed.size(), 1u);
    t->removeFromParentAndCleanup(false);
    h.frames(5);
    EXPECT_EQ(t->handed.size(), 1u);
    parent->addChild(t);
    h.step();
    EXPECT_EQ(t->handed.size(), 2u);
    t->release();
}

TEST(Scheduler, CleanupDropsTimersAndDestroyedTargetsAreForgotten) {
    EngineHarness h;
    auto* parent = Layer::create();
    h.runLayer(parent);
    auto* t = Ticker::create();
    parent->addChild(t);
    t->schedule(schedule_selector(Ticker::tick), 0.1f);
    t->scheduleUpdate();
    Scheduler* s = h.director()->getScheduler();
    EXPECT_TRUE(s->isScheduled(schedule_selector(Ticker::tick), t));
    parent->removeChild(t, true);  // last reference goes: the node is deleted
    h.frames(10);                  // a dangling entry would crash here under the sanitizer build
    EXPECT_EQ(s->selectorCount(), 0u);
}

// Whatever step of a frame makes an entry (an update making a selector, a selector starting an
// action, an action starting another), the entry first runs in the next frame.
TEST(Scheduler, EntriesMadeDuringAFrameFirstRunInTheNextFrame) {
    EngineHarness h;
    std::vector<std::string> log;
    auto* n = Hooked::create();
    h.runLayer(n);
    bool scheduled = false;
    n->onUpdate = [&] {
        log.push_back("update");
        if (scheduled) return;
        scheduled = true;
        n->schedule(schedule_selector(Hooked::tick));
    };
    n->onTick = [&] {
        log.push_back("tick");
        n->unschedule(schedule_selector(Hooked::tick));
        n->runAction(CallFunc::create([&] {
            log.push_back("action");
            n->runAction(CallFunc::create([&] { log.push_back("second action"); }));
        }));
    };
    n->scheduleUpdate();
    using Log = std::vector<std::string>;
    h.step();
    EXPECT_EQ(log, (Log{"update"}));
    h.step();
    EXPECT_EQ(log, (Log{"update", "update", "tick"}));
    h.step();
    EXPECT_EQ(log, (Log{"update", "update", "tick", "update", "action"}));
    h.step();
    EXPECT_EQ(log, (Log{"update", "update", "tick", "update", "action", "update", "second action"}));
}

// The scheduler holds a target for the length of its call: a node that removes itself (its last
// reference) from its own update or tick is freed only after the call returns.
TEST(Scheduler, ANodeRemovingItselfInItsOwnCallbackLivesUntilTheCallReturns) {
    for (const bool fromTick : {false, true}) {
        SCOPED_TRACE(fromTick ? "tick" : "update");
        EngineHarness h;
        Scene* scene = h.runLayer(Layer::create());
        auto* n = Hooked::create();
        bool gone = false, goneInCall = true;
        int calls = 0;
        n->gone = &gone;
        scene->addChild(n);
        h.step();  // the autorelease pool lets go: the parent holds the only reference
        const std::function<void()> leave = [&] {
            ++calls;
            n->removeFromParentAndCleanup(true);
            goneInCall = gone;
            n->setTag(7);  // the node is still whole here
        };
        if (fromTick) {
            n->onTick = leave;
            n->schedule(schedule_selector(Hooked::tick));
        } else {
            n->onUpdate = leave;
            n->scheduleUpdate();
        }
        h.step();
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(goneInCall);
        EXPECT_TRUE(gone);
        h.step();
        EXPECT_EQ(calls, 1);
    }
}

// Hundreds of targets, enough that removals are swept outside a tick: the selectors, updates and
// actions left run in the order they were made, removed ones are gone at once, pausing one target
// touches only its own, and an entry made again goes to the end.
TEST(Scheduler, ManyTargetsKeepTheirOrderThroughRemovalsAndSweeps) {
    EngineHarness h;
    auto* parent = Layer::create();
    h.runLayer(parent);
    constexpr int kTargets = 600;
    std::vector<int> fired;
    std::vector<Hooked*> nodes;
    for (int i = 0; i < kTargets; ++i) {
        Hooked* n = Hooked::create();
        n->onTick = [&fired, i] { fired.push_back(i); };
        n->onUpdate = [&fired, i] { fired.push_back(-1 - i); };
        parent->addChild(n);
        n->schedule(schedule_selector(Hooked::tick));
        if (i % 100 == 0) n->scheduleUpdate();
        n->runAction(RepeatForever::create(MoveBy::create(1.f, Point(1, 0))));
        nodes.push_back(n);
    }
    auto expected = [&](const std::vector<int>& live) {
        std::vector<int> order;
        for (int i : live)
            if (i % 100 == 0) order.push_back(-1 - i);  // updates before selectors
        order.insert(order.end(), live.begin(), live.end());
        return order;
    };
    std::vector<int> all;
    for (int i = 0; i < kTargets; ++i) all.push_back(i);
    h.step();
    fired.clear();
    h.step();
    EXPECT_EQ(fired, expected(all));

    // Three of four go: more than half of every list, so the removals are swept at once.
    Scheduler* s = h.director()->getScheduler();
    for (int i = 0; i < kTargets; ++i) {
        if (i % 4 == 0) continue;
        nodes[static_cast<size_t>(i)]->unscheduleAllSelectors();
        nodes[static_cast<size_t>(i)]->unscheduleUpdate();
        nodes[static_cast<size_t>(i)]->stopAllActions();
        EXPECT_FALSE(s->isScheduled(schedule_selector(Hooked::tick), nodes[static_cast<size_t>(i)]));
    }
    nodes[4]->pauseSchedulerAndActions();
    EXPECT_TRUE(s->isTargetPaused(nodes[4]));
    EXPECT_FALSE(s->isTargetPaused(nodes[8]));
    EXPECT_EQ(s->selectorCount(), static_cast<size_t>(kTargets / 4));
    EXPECT_EQ(h.director()->getActionManager()->actionCount(), static_cast<size_t>(kTargets / 4));
    EXPECT_EQ(nodes[1]->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(nodes[8]->getNumberOfRunningActions(), 1u);
    std::vector<int> kept;
    for (int i = 0; i < kTargets; i += 4)
        if (i != 4) kept.push_back(i);
    fired.clear();
    h.step();
    EXPECT_EQ(fired, expected(kept));
    const float x8 = nodes[8]->getPositionX(), x4 = nodes[4]->getPositionX(), x1 = nodes[1]->getPositionX();
    h.step();
    EXPECT_GT(nodes[8]->getPositionX(), x8);
    EXPECT_EQ(nodes[4]->getPositionX(), x4);  // paused
    EXPECT_EQ(nodes[1]->getPositionX(), x1);  // stopped

    nodes[4]->resumeSchedulerAndActions();
    nodes[1]->schedule(schedule_selector(Hooked::tick));
    h.step();  // made between frames: runs from the next one
    fired.clear();
    h.step();
    std::vector<int> back;
    for (int i = 0; i < kTargets; i += 4) back.push_back(i);
    back.push_back(1);
    EXPECT_EQ(fired, expected(back));
}
