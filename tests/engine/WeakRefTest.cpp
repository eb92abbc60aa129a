// Weak handles: a button or timer whose target is gone does nothing, even when a new object has taken
// the old one's address; a callback action keeps its target alive instead.

#include <gtest/gtest.h>

#include <new>

#include "engine/Actions.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scheduler.h"
#include "support/EngineHarness.h"

using namespace engine;
using vqtest::EngineHarness;

namespace {

// Every Probe is made in the same slot, as a reused heap block would give it the freed one's address.
class Probe : public Ref {
public:
    static void* operator new(size_t);
    static void operator delete(void*) {}
    explicit Probe(int* calls) : calls_(calls) {}
    void onTap(Ref*) { ++*calls_; }
    void tick(float) { ++*calls_; }
    void called() { ++*calls_; }

private:
    int* calls_;
};

alignas(Probe) unsigned char g_slot[sizeof(Probe)];
void* Probe::operator new(size_t) { return g_slot; }

struct Case {
    const char* name;
    bool viaMenu;  // a button on screen, else a scheduled selector
};

}  // namespace

TEST(WeakRef, ButtonOrTimerOfAFreedTargetDoesNothingEvenAtTheSameAddress) {
    for (const Case& c : {Case{"menu item", true}, Case{"scheduled selector", false}}) {
        SCOPED_TRACE(c.name);
        EngineHarness h;
        Scheduler* scheduler = h.director()->getScheduler();
        int oldCalls = 0, newCalls = 0;
        auto* old = new Probe(&oldCalls);
        MenuItem* item = MenuItem::create(old, menu_selector(Probe::onTap));
        item->setContentSize(Size(100, 100));
        h.runLayer(Menu::create(item, nullptr));
        if (!c.viaMenu) scheduler->scheduleSelector(schedule_selector(Probe::tick), old, 0.f, false);
        ASSERT_TRUE(item->hasCallback());

        old->release();  // the screen behind the button goes
        auto* next = new Probe(&newCalls);
        ASSERT_EQ(static_cast<void*>(next), static_cast<void*>(old));
        EXPECT_FALSE(item->hasCallback());
        EXPECT_FALSE(scheduler->isScheduled(schedule_selector(Probe::tick), next));

        if (c.viaMenu) h.tapNode(item);
        h.frames(3);
        EXPECT_EQ(oldCalls, 0);
        EXPECT_EQ(newCalls, 0) << "the new object was taken for the freed one";
        EXPECT_EQ(scheduler->selectorCount(), 0u) << "the dead timer stays";

        // The new object schedules under its own name and is called.
        scheduler->scheduleSelector(schedule_selector(Probe::tick), next, 0.f, false);
        h.frames(2);
        EXPECT_GT(newCalls, 0);
        scheduler->unscheduleAllForTarget(next);
        next->release();
    }
}

// A destructor that calls out (a screen's exit code, say) already finds its own handles null.
TEST(WeakRef, HandleReadsNullFromTheStartOfTheLastReleaseAndCopiesAgree) {
    struct Watcher : public Ref {
        const WeakRef<Watcher>* handle = nullptr;
        bool* aliveInDestructor = nullptr;
        ~Watcher() override { *aliveInDestructor = handle->get() != nullptr; }
    };
    bool aliveInDestructor = true;
    auto* w = new Watcher();
    WeakRef<Watcher> handle(w);
    WeakRef<Watcher> copy = handle;
    WeakRef<Watcher> moved = WeakRef<Watcher>(w);
    w->handle = &handle;
    w->aliveInDestructor = &aliveInDestructor;
    EXPECT_EQ(copy.get(), w);
    w->retain();
    w->release();
    EXPECT_EQ(handle.get(), w) << "a release that is not the last keeps it";
    w->release();
    EXPECT_FALSE(aliveInDestructor);
    EXPECT_EQ(handle.get(), nullptr);
    EXPECT_EQ(copy.get(), nullptr);
    EXPECT_EQ(moved.get(), nullptr);
}

// Callback actions are not weak: one that is the last holder of its target still calls it.
TEST(WeakRef, CallbackActionKeepsItsTargetAliveAndCallsIt) {
    EngineHarness h;
    Node* runner = Node::create();
    h.runLayer(runner);
    int calls = 0;
    auto* target = new Probe(&calls);
    runner->runAction(Sequence::create(DelayTime::create(0.05f),
                                       CallFunc::create(target, callfunc_selector(Probe::called)), nullptr));
    target->release();  // the action is now its only holder
    EXPECT_EQ(target->getReferenceCount(), 1u);
    h.frames(10);
    EXPECT_EQ(calls, 1);
}
