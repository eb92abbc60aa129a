/*
 * Drives the engine's Director through a harness that steps frames by hand, and checks when scene
 * changes, fades, timers, touches, back keys and queued tasks take effect. Small scenes and layers
 * either count what reaches them or append "name:event" strings to one shared log, which tests
 * compare as an exact order or by counting entries. Requests such as replaceScene are made between
 * frames, so a test has to step or advance before it looks at their outcome. Tests that use the
 * log point it at a local vector and detach it at their end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Actions.h"
#include "engine/Transition.h"
#include "support/EngineHarness.h"

using namespace engine;
using vqtest::EngineHarness;

namespace {

// Borrowed pointer to a vector local to the running test. While it is null nothing is logged, so a
// test that clears it at its end keeps scenes destroyed with the harness from writing to the log.
std::vector<std::string>* g_log = nullptr;

// Scene that reports its life cycle. Each hook calls the base class first and logs afterwards, so
// an entry means the base part of that step has already returned.
class LoggingScene : public Scene {
public:
    static LoggingScene* create(const std::string& name) { return make<LoggingScene>(name); }
    // Shared by derived scenes, whose own create passes their type as S. The name is set before
    // init, and autorelease leaves the caller without a reference of its own: a scene needed past
    // the frame must be run, added or retained.
    template <class S>
    static S* make(const std::string& name) {
        auto* s = new S();
        s->name = name;
        s->init();
        s->autorelease();
        return s;
    }
    void onEnter() override {
        Scene::onEnter();
        log("enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        log("didFinish");
    }
    void onExitTransitionDidStart() override {
        Scene::onExitTransitionDidStart();
        log("exitStart");
    }
    // Samples touch dispatching once the base exit is done, which lets a test tell whether touches
    // were on at the moment this scene left. The flag means nothing until the scene has exited.
    void onExit() override {
        Scene::onExit();
        touchesOnAtExit = Director::getInstance()->getTouchDispatcher()->isDispatchEvents();
        log("exit");
    }
    // Opt-in through logGone, because an extra "gone" entry would break the tests that compare the
    // whole log.
    ~LoggingScene() override {
        if (logGone) log("gone");
    }
    void tick(float) { ++ticks; }
    void log(const char* what) {
        if (g_log) g_log->push_back(name + ":" + what);
    }
    std::string name;
    int ticks = 0;
    bool logGone = false;
    bool touchesOnAtExit = false;
};

// Also logs its per-frame update and its draw pass.
class FrameScene : public LoggingScene {
public:
    static FrameScene* create(const std::string& name) { return make<FrameScene>(name); }
    void update(float) override { log("tick"); }
    // Logs before the base visit, so "draw" precedes whatever the subtree does while being drawn.
    void visit() override {
        log("draw");
        LoggingScene::visit();
    }
};

// Counts the back key; with a name, also logs it.
class BackCounter : public Layer {
public:
    // An empty name, the default, keeps the layer out of the log and leaves only the count.
    static BackCounter* create(const std::string& name = "") {
        auto* b = new BackCounter();
        b->init();
        b->name = name;
        b->setKeypadEnabled(true);
        b->autorelease();
        return b;
    }
    void keyBackClicked() override {
        ++backs;
        if (g_log && !name.empty()) g_log->push_back(name + ":back");
    }
    std::string name;
    int backs = 0;
};

// Claims every touch and counts what it was sent.
class TouchCounter : public Layer {
public:
    static TouchCounter* create() {
        auto* t = new TouchCounter();
        t->init();
        t->setTouchEnabled(true);
        t->autorelease();
        return t;
    }
    // Registers as a targeted delegate, so the answer of ccTouchBegan decides whether this layer
    // gets the rest of the touch.
    void registerWithTouchDispatcher() override {
        Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, this, 0, true);
    }
    // Returning true claims the touch; the later ended or cancelled call depends on it.
    bool ccTouchBegan(Touch*, Event*) override {
        ++began;
        return true;
    }
    void ccTouchEnded(Touch*, Event*) override { ++ended; }
    void ccTouchCancelled(Touch*, Event*) override { ++cancelled; }
    int began = 0, ended = 0, cancelled = 0;
};

}  // namespace

TEST(Director, SceneChangesWaitForTheNextFrameAndTheLastRequestWins) {
    EngineHarness h;
    auto* a = LoggingScene::create("a");
    h.runScene(a);
    auto* b = LoggingScene::create("b");
    auto* c = LoggingScene::create("c");
    h.director()->replaceScene(b);
    // Replaces the request still waiting, so b never becomes the running scene and the scene count
    // stays 1.
    h.director()->replaceScene(c);
    EXPECT_EQ(h.runningScene(), a);
    h.step();
    EXPECT_EQ(h.runningScene(), c);
    EXPECT_EQ(h.director()->getSceneCount(), 1u);
}

TEST(Director, PushedOverSceneSleepsUntilPoppedBack) {
    std::vector<std::string> log;
    g_log = &log;
    EngineHarness h;
    auto* lobby = LoggingScene::create("lobby");
    h.runScene(lobby);
    // An interval of 0.1 s gives 10 ticks in the 1 s advance below.
    lobby->schedule(schedule_selector(LoggingScene::tick), 0.1f);
    h.advance(1.f);
    EXPECT_EQ(lobby->ticks, 10);

    log.clear();
    h.director()->pushScene(LoggingScene::create("credits"));
    h.step();
    EXPECT_EQ(log, (std::vector<std::string>{"lobby:exitStart", "lobby:exit", "credits:enter",
                                             "credits:didFinish"}));
    // The lobby stays on the stack, hence the count of 2, but its timer is paused: two seconds
    // would otherwise add 20 ticks.
    h.advance(2.f);
    EXPECT_EQ(lobby->ticks, 10);
    EXPECT_EQ(h.director()->getSceneCount(), 2u);

    log.clear();
    h.director()->popScene();
    h.step();
    EXPECT_EQ(log, (std::vector<std::string>{"credits:exitStart", "credits:exit", "lobby:enter",
                                             "lobby:didFinish"}));
    EXPECT_EQ(h.runningScene(), lobby);
    // Ticking resumes from where it stopped. One second adds 10 to the earlier 10, and the time
    // spent asleep is not made up.
    h.advance(1.f);
    EXPECT_EQ(lobby->ticks, 20);
    g_log = nullptr;
}

TEST(Director, FadeSwapsHalfWayCancelsClaimedTouchesAndIgnoresNewOnes) {
    std::vector<std::string> log;
    g_log = &log;
    EngineHarness h;
    auto* out = LoggingScene::create("out");
    auto* counter = TouchCounter::create();
    out->addChild(counter);
    h.runScene(out);
    out->schedule(schedule_selector(LoggingScene::tick));

    h.touchDown(Point(100, 100));  // claimed, still down when the fade starts
    EXPECT_EQ(counter->began, 1);

    auto* in = LoggingScene::create("in");
    log.clear();
    h.director()->replaceScene(TransitionFade::create(1.0f, in));
    h.step();
    EXPECT_EQ(counter->cancelled, 1);
    EXPECT_TRUE(h.runningScene()->isTransition());
    // The touch was already cancelled when the fade began, so lifting the finger must not also
    // deliver an end. The tap after it checks that a new touch is not offered either.
    h.touchUp(Point(100, 100));
    EXPECT_EQ(counter->ended, 0);
    h.tap(Point(100, 100));
    EXPECT_EQ(counter->began, 1);

    // The outgoing scene keeps ticking until half way.
    const int ticksAtStart = out->ticks;
    // The advances add up to 0.4, 0.55, 0.75 and 1.05 s of a 1 s fade: before the swap at 0.5,
    // just after it, still fading, and finished.
    h.advance(0.4f);
    EXPECT_GT(out->ticks, ticksAtStart);
    EXPECT_FALSE(in->isRunning());
    h.advance(0.15f);
    EXPECT_TRUE(in->isRunning());
    EXPECT_FALSE(out->isRunning());
    // The outgoing scene can still be read here without a retain because the fade keeps it until
    // the incoming scene has finished entering.
    const int ticksAtSwap = out->ticks;
    h.advance(0.2f);
    EXPECT_EQ(out->ticks, ticksAtSwap);
    EXPECT_EQ(std::count(log.begin(), log.end(), "in:didFinish"), 0);

    h.advance(0.3f);
    EXPECT_EQ(h.runningScene(), in);
    EXPECT_EQ(std::count(log.begin(), log.end(), "in:didFinish"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "in:enter"), 1);
    EXPECT_TRUE(h.director()->getTouchDispatcher()->isDispatchEvents());
    g_log = nullptr;
}

TEST(Director, FadeReleasesTheOutgoingSceneAfterTheIncomingOneFinished) {
    std::vector<std::string> log;
    g_log = &log;
    EngineHarness h;
    auto* out = LoggingScene::create("out");
    out->logGone = true;
    h.runScene(out);
    h.director()->replaceScene(TransitionFade::create(0.5f, LoggingScene::create("in")));
    // Clearing after the request loses nothing, as the change itself waits for the next frame. It
    // only drops the entries from starting the first scene.
    log.clear();
    h.advance(0.6f);
    EXPECT_EQ(
        log, (std::vector<std::string>{"out:exitStart", "out:exit", "in:enter", "in:didFinish", "out:gone"}));
    g_log = nullptr;
}

// A scene change that lands while a fade runs, before or after its half-way swap: both scenes of
// the fade leave, and nothing of theirs ticks or takes touches any more.
class ReplacedDuringFade : public ::testing::TestWithParam<float> {};

TEST_P(ReplacedDuringFade, LeavesNeitherSceneRunning) {
    EngineHarness h;
    auto* out = LoggingScene::create("out");
    auto* in = LoggingScene::create("in");
    auto* outTouches = TouchCounter::create();
    auto* inTouches = TouchCounter::create();
    out->addChild(outTouches);
    in->addChild(inTouches);
    // Both scenes are read after the Director has let go of them, so the test holds its own
    // references until the last check.
    out->retain();
    in->retain();
    h.runScene(out);
    out->schedule(schedule_selector(LoggingScene::tick));
    // Set up before the scene has entered, so that in the case after the swap the incoming scene
    // also has a timer that must fall silent.
    in->schedule(schedule_selector(LoggingScene::tick));
    h.director()->replaceScene(TransitionFade::create(1.f, in));
    h.advance(GetParam());
    ASSERT_TRUE(h.runningScene()->isTransition());

    h.director()->replaceScene(LoggingScene::create("next"));
    h.step();
    EXPECT_FALSE(h.runningScene()->isTransition());
    EXPECT_FALSE(out->isRunning());
    EXPECT_FALSE(in->isRunning());
    const int outTicks = out->ticks, inTicks = in->ticks;
    h.advance(1.f);
    EXPECT_EQ(out->ticks, outTicks);
    EXPECT_EQ(in->ticks, inTicks);
    h.tap(Point(100, 100));
    EXPECT_EQ(outTouches->began, 0);
    EXPECT_EQ(inTouches->began, 0);
    out->release();
    in->release();
    h.step();
}

// A fade that replaces a running fade ends the first one as any replacement would; the new fade has
// nothing to leave, so its scene enters at once, and touches stay off until the new fade ends.
TEST_P(ReplacedDuringFade, ByAnotherFadeThatEntersItsSceneAtOnce) {
    std::vector<std::string> log;
    g_log = &log;
    EngineHarness h;
    auto* out = LoggingScene::create("out");
    auto* in = LoggingScene::create("in");
    out->retain();
    in->retain();
    h.runScene(out);
    out->schedule(schedule_selector(LoggingScene::tick));
    in->schedule(schedule_selector(LoggingScene::tick));
    auto* first = TransitionFade::create(1.f, in);
    // Retained because its running state and opacity are read long after another fade has taken
    // its place.
    first->retain();
    h.director()->replaceScene(first);
    h.advance(GetParam());
    ASSERT_EQ(h.runningScene(), first);
    // False for 0.2 s, when the outgoing scene is still the one running, and true for 0.7 s, when
    // the incoming one has taken over. The expected counts below follow from it.
    const bool swapped = in->isRunning();

    auto* next = LoggingScene::create("next");
    log.clear();
    h.director()->replaceScene(TransitionFade::create(1.f, next));
    h.step();
    ASSERT_TRUE(h.runningScene()->isTransition());
    EXPECT_NE(h.runningScene(), first);
    EXPECT_FALSE(first->isRunning());
    EXPECT_FALSE(out->isRunning());
    EXPECT_FALSE(in->isRunning());
    // The log was cleared just before the second request. After a swap the outgoing scene's exit
    // is already in the past and counts 0; before it, the exit happens now and the incoming scene,
    // never entered, has none to log.
    EXPECT_EQ(std::count(log.begin(), log.end(), "out:exit"), swapped ? 0 : 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "in:exitStart"), swapped ? 1 : 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "in:exit"), swapped ? 1 : 0);
    if (swapped) {
        EXPECT_FALSE(in->touchesOnAtExit);  // leaving the first fade gave no touches back
    }
    EXPECT_EQ(std::count(log.begin(), log.end(), "next:enter"), 1);
    EXPECT_TRUE(next->isRunning());

    // The first fade is over: it neither moves on nor hands touches back during the second one.
    const uint8_t firstOpacity = first->getFadeOpacity();
    const int outTicks = out->ticks, inTicks = in->ticks;
    // These frames must all fall inside the 1 s fade, and the 0.1 s advance after the loop must
    // carry past its end; changing the fade length means changing both.
    for (int i = 0; i < 55; ++i) {
        EXPECT_FALSE(h.director()->getTouchDispatcher()->isDispatchEvents()) << "frame " << i;
        h.step();
    }
    EXPECT_EQ(first->getFadeOpacity(), firstOpacity);
    EXPECT_EQ(out->ticks, outTicks);
    EXPECT_EQ(in->ticks, inTicks);
    EXPECT_EQ(std::count(log.begin(), log.end(), "next:didFinish"), 0);
    h.advance(0.1f);
    EXPECT_EQ(h.runningScene(), next);
    EXPECT_TRUE(h.director()->getTouchDispatcher()->isDispatchEvents());
    EXPECT_EQ(std::count(log.begin(), log.end(), "next:enter"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "next:didFinish"), 1);
    // Runs on past the end to catch a second didFinish arriving late.
    h.advance(0.5f);
    EXPECT_EQ(std::count(log.begin(), log.end(), "next:didFinish"), 1);
    first->release();
    out->release();
    in->release();
    h.step();
    g_log = nullptr;
}

// One value on each side of 0.5 s, the half-way swap of the 1 s fades used above.
INSTANTIATE_TEST_SUITE_P(BeforeAndAfterTheSwap, ReplacedDuringFade, ::testing::Values(0.2f, 0.7f));

TEST(Director, BackKeyGoesOnlyToLayersOfTheRunningScene) {
    EngineHarness h;
    auto* out = LoggingScene::create("out");
    auto* outKeys = BackCounter::create();
    out->addChild(outKeys);
    h.runScene(out);
    h.backKey();
    EXPECT_EQ(outKeys->backs, 1);

    auto* in = LoggingScene::create("in");
    auto* inKeys = BackCounter::create();
    in->addChild(inKeys);
    h.director()->replaceScene(TransitionFade::create(1.f, in));
    h.step();
    h.backKey();  // the outgoing scene still runs, but the fade is the running scene
    h.advance(0.6f);
    h.backKey();
    EXPECT_EQ(outKeys->backs, 1);
    EXPECT_EQ(inKeys->backs, 0);
    // Brings the total past 1 s, so the fade is over and the incoming scene is itself the running
    // scene; only now does its layer get the key.
    h.advance(0.5f);
    h.backKey();
    EXPECT_EQ(inKeys->backs, 1);
}

TEST(Director, OneFrameRunsTheSceneChangeTimersActionsTasksThenTheDraw) {
    std::vector<std::string> log;
    g_log = &log;
    EngineHarness h;
    h.runScene(LoggingScene::create("first"));
    // Everything below is asked for between frames and happens in the next one.
    auto* s = FrameScene::create("s");
    // The scene is not running yet. It enters at the start of the next frame, early enough for its
    // update and action to run in that same frame.
    s->scheduleUpdate();
    s->runAction(CallFunc::create([&log] { log.push_back("action"); }));
    h.director()->performOnMainThread([&log] { log.push_back("task"); });
    h.director()->replaceScene(s);
    log.clear();
    h.step();
    EXPECT_EQ(log, (std::vector<std::string>{"first:exitStart", "first:exit", "s:enter", "s:didFinish",
                                             "s:tick", "action", "task", "s:draw"}));
    g_log = nullptr;
}

TEST(Director, BackKeyReachesTheNewestLayerFirst) {
    std::vector<std::string> log;
    g_log = &log;
    EngineHarness h;
    auto* s = LoggingScene::create("s");
    s->addChild(BackCounter::create("older"));
    s->addChild(BackCounter::create("middle"));
    h.runScene(s);
    // Added while the scene runs, so it joins after the two layers that were there when the scene
    // started. The expected order is the reverse of that.
    s->addChild(BackCounter::create("newest"));
    log.clear();
    h.backKey();
    EXPECT_EQ(log, (std::vector<std::string>{"newest:back", "middle:back", "older:back"}));
    g_log = nullptr;
}

TEST(Director, PausedDirectorSkipsTimersAndActionsButRunsTasks) {
    EngineHarness h;
    auto* s = LoggingScene::create("s");
    h.runScene(s);
    s->schedule(schedule_selector(LoggingScene::tick));
    int tasks = 0;
    h.director()->pause();
    h.director()->performOnMainThread([&] { ++tasks; });
    // Three paused frames run the queued task once, not once per frame.
    h.frames(3);
    EXPECT_EQ(s->ticks, 0);
    EXPECT_EQ(tasks, 1);
    h.director()->resume();
    h.step();
    // One tick, not four: frames spent paused are not caught up on.
    EXPECT_EQ(s->ticks, 1);
}

TEST(Director, StoppedAnimationRunsNoFrame) {
    EngineHarness h;
    auto* s = LoggingScene::create("s");
    h.runScene(s);
    s->schedule(schedule_selector(LoggingScene::tick));
    h.director()->stopAnimation();
    h.frames(5);
    EXPECT_EQ(s->ticks, 0);
    h.director()->startAnimation();
    // The five frames asked for while stopped leave no backlog, so one step gives exactly one
    // tick.
    h.step();
    EXPECT_EQ(s->ticks, 1);
}

TEST(Director, AutoreleasedObjectsLiveUntilTheFrameEnds) {
    EngineHarness h;
    h.runScene(Scene::create());
    Node* n = Node::create();
    // The count of 2 is this reference plus the one the autorelease will drop when the frame ends.
    // Without the retain, the node could not be read after the step.
    n->retain();
    EXPECT_EQ(n->getReferenceCount(), 2u);
    h.step();
    EXPECT_EQ(n->getReferenceCount(), 1u);
    n->release();
}
