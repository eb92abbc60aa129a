// The touch rules as a player meets them: who gets a finger, in which order, and what follows.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Touch.h"
#include "support/EngineHarness.h"

using namespace engine;
using vqtest::EngineHarness;

namespace {

using Log = std::vector<std::string>;

// A layer with a targeted handler that logs every call; `claim` decides which touches it takes.
class TargetProbe : public Layer {
public:
    static TargetProbe* make(const std::string& name, int priority, bool swallows, Log* log) {
        auto* p = new TargetProbe();
        p->init();
        p->autorelease();
        p->name_ = name;
        p->swallows_ = swallows;
        p->log_ = log;
        p->setTouchPriority(priority);
        p->setTouchEnabled(true);
        return p;
    }
    void registerWithTouchDispatcher() override {
        Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, this, touchPriority_,
                                                                           swallows_);
    }
    bool ccTouchBegan(Touch* t, Event*) override {
        log_->push_back(name_ + ":began");
        if (onBegan) onBegan(t);
        return claim ? claim(t) : true;
    }
    void ccTouchMoved(Touch* t, Event*) override {
        log_->push_back(name_ + ":moved");
        if (onMoved) onMoved(t);
    }
    void ccTouchEnded(Touch* t, Event*) override {
        log_->push_back(name_ + ":ended");
        if (onEnded) onEnded(t);
    }
    void ccTouchCancelled(Touch*, Event*) override { log_->push_back(name_ + ":cancelled"); }
    ~TargetProbe() override {
        if (gone) *gone = true;
    }

    std::function<bool(Touch*)> claim;
    std::function<void(Touch*)> onBegan;
    std::function<void(Touch*)> onMoved;
    std::function<void(Touch*)> onEnded;
    bool* gone = nullptr;

private:
    std::string name_;
    bool swallows_ = true;
    Log* log_ = nullptr;
};

// A layer with a standard handler that logs the touch ids it is handed.
class StandardProbe : public Layer {
public:
    static StandardProbe* make(const std::string& name, int priority, Log* log) {
        auto* p = new StandardProbe();
        p->init();
        p->autorelease();
        p->name_ = name;
        p->log_ = log;
        p->setTouchPriority(priority);
        p->setTouchEnabled(true);
        return p;
    }
    ~StandardProbe() override {
        if (gone) *gone = true;
    }
    void ccTouchesBegan(const TouchSet& ts, Event*) override {
        record("began", ts);
        if (onBegan) onBegan();
    }
    std::function<void()> onBegan;
    bool* gone = nullptr;

    void ccTouchesMoved(const TouchSet& ts, Event*) override { record("moved", ts); }
    void ccTouchesEnded(const TouchSet& ts, Event*) override { record("ended", ts); }
    void ccTouchesCancelled(const TouchSet& ts, Event*) override { record("cancelled", ts); }

private:
    void record(const char* phase, const TouchSet& ts) {
        std::string ids;
        for (Touch* t : ts) ids += std::to_string(t->getID());
        log_->push_back(name_ + ":" + phase + ":" + ids);
    }
    std::string name_;
    Log* log_ = nullptr;
};

const Point kCentre(360, 640);

}  // namespace

TEST(TouchDispatch, LowerPriorityNumbersGoFirstInEveryPhase) {
    EngineHarness h;
    Log log;
    Scene* scene = Scene::create();
    scene->addChild(TargetProbe::make("mid", 0, false, &log));
    scene->addChild(TargetProbe::make("first", -10, false, &log));
    scene->addChild(TargetProbe::make("last", 5, false, &log));
    h.runScene(scene);

    h.drag(kCentre, kCentre + Point(10, 0), 1);
    EXPECT_EQ(log, (Log{"first:began", "mid:began", "last:began", "first:moved", "mid:moved", "last:moved",
                        "first:ended", "mid:ended", "last:ended"}));
}

TEST(TouchDispatch, AClaimingSwallowerStopsTheTouchAndADecliningOneLetsItThrough) {
    EngineHarness h;
    Log log;
    auto* top = TargetProbe::make("top", -10, true, &log);
    auto* below = TargetProbe::make("below", 0, true, &log);
    Scene* scene = Scene::create();
    scene->addChild(top);
    scene->addChild(below);
    h.runScene(scene);

    // Only touches on the left half are the top handler's.
    top->claim = [](Touch* t) { return t->getLocation().x < 360; };
    h.tap(Point(100, 100));
    EXPECT_EQ(log, (Log{"top:began", "top:ended"}));

    log.clear();
    h.tap(Point(600, 100));
    EXPECT_EQ(log, (Log{"top:began", "below:began", "below:ended"}));
}

TEST(TouchDispatch, AmongEqualPrioritiesTheLastRegisteredGoesFirst) {
    EngineHarness h;
    Log log;
    Scene* scene = Scene::create();
    scene->addChild(TargetProbe::make("screen", 0, true, &log));
    h.runScene(scene);
    // A popup opened later, at the same priority, is on top and swallows.
    scene->addChild(TargetProbe::make("popup", 0, true, &log));

    h.tap(kCentre);
    EXPECT_EQ(log, (Log{"popup:began", "popup:ended"}));
}

TEST(TouchDispatch, AHandlerAddedDuringADispatchTakesPartFromTheNextTouch) {
    EngineHarness h;
    Log log;
    auto* opener = TargetProbe::make("opener", 0, false, &log);
    Scene* scene = h.runLayer(opener);
    bool opened = false;
    opener->onBegan = [&](Touch*) {
        if (opened) return;
        opened = true;
        // Would go first by priority, but it arrives during this touch.
        scene->addChild(TargetProbe::make("added", -50, false, &log));
    };

    h.drag(kCentre, kCentre + Point(5, 5), 1);
    EXPECT_EQ(log, (Log{"opener:began", "opener:moved", "opener:ended"}));

    log.clear();
    h.tap(kCentre);
    EXPECT_EQ(log, (Log{"added:began", "opener:began", "added:ended", "opener:ended"}));
}

TEST(TouchDispatch, ARemovedHandlerGetsNothingMore) {
    EngineHarness h;
    Log log;
    auto* remover = TargetProbe::make("remover", -10, false, &log);
    auto* early = TargetProbe::make("early", 0, false, &log);
    auto* late = TargetProbe::make("late", 5, false, &log);
    Scene* scene = Scene::create();
    scene->addChild(remover);
    scene->addChild(early);
    scene->addChild(late);
    h.runScene(scene);

    // Removed before its turn in the same began: never called.
    remover->onBegan = [&](Touch*) {
        if (late) late->removeFromParent();
        late = nullptr;
    };
    // Removed after claiming the touch: no moved, no ended.
    remover->onMoved = [&](Touch*) {
        if (early) early->removeFromParent();
        early = nullptr;
    };

    h.drag(kCentre, kCentre + Point(5, 0), 2);
    EXPECT_EQ(log, (Log{"remover:began", "early:began", "remover:moved", "remover:moved", "remover:ended"}));
}

TEST(TouchDispatch, OnlyHandlersThatClaimedATouchFollowIt) {
    EngineHarness h;
    Log log;
    auto* taker = TargetProbe::make("taker", 0, false, &log);
    auto* decliner = TargetProbe::make("decliner", -5, false, &log);
    decliner->claim = [](Touch*) { return false; };
    Scene* scene = Scene::create();
    scene->addChild(taker);
    scene->addChild(decliner);
    h.runScene(scene);

    h.touchDown(kCentre);
    h.touchMove(kCentre + Point(3, 3));
    h.touchCancel(kCentre + Point(3, 3));
    EXPECT_EQ(log, (Log{"decliner:began", "taker:began", "taker:moved", "taker:cancelled"}));
}

TEST(TouchDispatch, StandardHandlersGetOnlyTheTouchesNoTargetedHandlerSwallowed) {
    EngineHarness h;
    Log log;
    auto* left = TargetProbe::make("left", 0, true, &log);
    left->claim = [](Touch* t) { return t->getLocation().x < 360; };
    Scene* scene = Scene::create();
    scene->addChild(left);
    // Lower priority number than the targeted handler, yet it still comes after it.
    scene->addChild(StandardProbe::make("std", -100, &log));
    h.runScene(scene);

    // Finger 1 on the left (swallowed), finger 2 on the right (passes).
    h.touchDown(Point(100, 500), 1);
    h.touchDown(Point(600, 500), 2);
    h.touchMove(Point(110, 500), 1);
    h.touchMove(Point(610, 500), 2);
    h.touchUp(Point(110, 500), 1);
    h.touchUp(Point(610, 500), 2);
    EXPECT_EQ(log, (Log{"left:began", "left:began", "std:began:2", "left:moved", "std:moved:2", "left:ended",
                        "std:ended:2"}));
}

TEST(TouchDispatch, ANonSwallowingClaimStillLetsStandardHandlersSeeTheTouch) {
    EngineHarness h;
    Log log;
    Scene* scene = Scene::create();
    scene->addChild(TargetProbe::make("watcher", 0, false, &log));
    scene->addChild(StandardProbe::make("std", 0, &log));
    h.runScene(scene);

    h.tap(kCentre, 4);
    EXPECT_EQ(log, (Log{"watcher:began", "std:began:4", "watcher:ended", "std:ended:4"}));
}

// The dispatcher holds a handler's owner for the length of each call: a layer that removes itself
// (its last reference) from inside its own handler is freed only after the handler returns.
TEST(TouchDispatch, AHandlerRemovingItsOwnLayerLivesUntilItReturns) {
    enum class Where { TargetedBegan, TargetedEnded, StandardBegan };
    for (const Where where : {Where::TargetedBegan, Where::TargetedEnded, Where::StandardBegan}) {
        SCOPED_TRACE(static_cast<int>(where));
        EngineHarness h;
        Log log;
        Scene* scene = h.runLayer(Layer::create());
        bool gone = false, goneInCall = true;
        int calls = 0;
        Layer* layer = nullptr;
        const auto leave = [&] {
            ++calls;
            layer->removeFromParentAndCleanup(true);
            goneInCall = gone;
            layer->setTag(7);  // the layer is still whole here
        };
        if (where == Where::StandardBegan) {
            auto* p = StandardProbe::make("s", 0, &log);
            p->gone = &gone;
            p->onBegan = leave;
            layer = p;
        } else {
            auto* p = TargetProbe::make("t", 0, true, &log);
            p->gone = &gone;
            if (where == Where::TargetedBegan)
                p->onBegan = [&](Touch*) { leave(); };
            else
                p->onEnded = [&](Touch*) { leave(); };
            layer = p;
        }
        scene->addChild(layer);
        h.step();  // the autorelease pool lets go: the parent holds the only reference
        h.tap(kCentre);
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(goneInCall);
        EXPECT_TRUE(gone);
        h.tap(kCentre);
        EXPECT_EQ(calls, 1);
    }
}

// Equal priorities: the newest registration first. A priority changed between touches moves that handler at
// once; one changed inside a handler leaves the touch in hand as it was dispatched and holds from the next.
TEST(TouchDispatch, APriorityChangeMovesThatHandlerAtOnceOrFromTheNextTouch) {
    EngineHarness h;
    Log log;
    TargetProbe* a = TargetProbe::make("a", 0, false, &log);
    TargetProbe* b = TargetProbe::make("b", 0, false, &log);
    TargetProbe* c = TargetProbe::make("c", 0, false, &log);
    Scene* scene = Scene::create();
    for (TargetProbe* p : {a, b, c}) scene->addChild(p);
    h.runScene(scene);
    auto began = [&] {
        log.clear();
        h.tap(kCentre);
        Log order;
        for (const std::string& e : log)
            if (e.size() > 6 && e.compare(e.size() - 6, 6, ":began") == 0) order.push_back(e.substr(0, 1));
        return order;
    };
    EXPECT_EQ(began(), (Log{"c", "b", "a"}));
    a->setTouchPriority(-5);
    EXPECT_EQ(began(), (Log{"a", "c", "b"}));
    b->setTouchPriority(-5);  // equal to a's: b was registered later, so it goes first
    EXPECT_EQ(began(), (Log{"b", "a", "c"}));
    a->onBegan = [&](Touch*) { c->setTouchPriority(-10); };
    EXPECT_EQ(began(), (Log{"b", "a", "c"}));
    a->onBegan = nullptr;
    EXPECT_EQ(began(), (Log{"c", "b", "a"}));
}

// A layer that leaves and comes back, between touches or inside its own handler, is asked once per
// touch from the next one on, and never twice.
TEST(TouchDispatch, ALayerThatLeavesAndComesBackIsAskedOncePerTouch) {
    EngineHarness h;
    Log log;
    auto* probe = TargetProbe::make("probe", 0, false, &log);
    Scene* scene = Scene::create();
    scene->addChild(probe);
    h.runScene(scene);
    probe->retain();
    probe->removeFromParent();
    scene->addChild(probe);
    h.tap(kCentre);
    EXPECT_EQ(log, (Log{"probe:began", "probe:ended"}));

    // Out and back in during its own began: the touch it was claiming is gone with the old handler.
    log.clear();
    bool bounce = true;
    probe->onBegan = [&](Touch*) {
        if (!bounce) return;
        bounce = false;
        probe->removeFromParent();
        scene->addChild(probe);
    };
    h.tap(kCentre);
    EXPECT_EQ(log, (Log{"probe:began"}));
    log.clear();
    h.tap(kCentre);
    EXPECT_EQ(log, (Log{"probe:began", "probe:ended"}));
    probe->release();
}

// Registrations in any order of priorities: each touch reaches the handlers by priority number,
// the newest first among equals, for targeted and standard handlers alike (a scene's enter
// registers its layers in tree order, popups and menus among them).
TEST(TouchDispatch, MixedPrioritiesInAnyRegistrationOrderKeepTheDispatchOrder) {
    const struct {
        const char* name;
        std::vector<std::pair<std::string, int>> registered;
        Log expected;
    } cases[] = {
        {"ascending", {{"a", -5}, {"b", 0}, {"c", 10}}, {"a", "b", "c"}},
        {"descending", {{"a", 10}, {"b", 0}, {"c", -5}}, {"c", "b", "a"}},
        {"equals around others",
         {{"a", 0}, {"b", -5}, {"c", 0}, {"d", -5}, {"e", 10}, {"f", 0}},
         {"d", "b", "f", "c", "a", "e"}},
        {"a lower number last", {{"a", 0}, {"b", 0}, {"c", 0}, {"d", -128}}, {"d", "c", "b", "a"}},
    };
    for (const auto& c : cases) {
        for (bool targeted : {true, false}) {
            EngineHarness h;
            Log log;
            Scene* scene = Scene::create();
            h.runScene(scene);
            for (const auto& [name, priority] : c.registered) {
                if (targeted)
                    scene->addChild(TargetProbe::make(name, priority, false, &log));
                else
                    scene->addChild(StandardProbe::make(name, priority, &log));
            }
            h.touchDown(kCentre);
            Log order;
            for (const std::string& e : log) order.push_back(e.substr(0, e.find(':')));
            EXPECT_EQ(order, c.expected) << c.name << (targeted ? " (targeted)" : " (standard)");
            h.touchUp(kCentre);
        }
    }
}
