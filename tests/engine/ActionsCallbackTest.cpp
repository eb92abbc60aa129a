// Callback and visibility instants: every callback form, who holds what, and nodes or screens that
// remove themselves from inside their own callback (run these under the sanitizer build).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Actions.h"
#include "engine/Layer.h"
#include "support/EngineHarness.h"

using namespace engine;

namespace {

// Checks when callback actions fire, what they keep alive and when they let go. SetUp runs a new
// Screen in the harness; a test attaches actions, steps some frames, and then reads what the
// callbacks wrote to the screen's calls or to captured locals. g_destroyed counts the destructors
// of Screen and Card, which tells an object that was really freed from one that just left the
// tree. Since SetUp sets it back to zero, the counts a test expects are its own.
int g_destroyed = 0;

// A screen whose callbacks close it and then still touch their own members.
class Screen : public Layer {
public:
    // The pool takes over the first reference only after init has succeeded; a screen that failed
    // is deleted directly, as nothing else holds it.
    static Screen* create() {
        auto* s = new Screen();
        if (s->init()) {
            s->autorelease();
            return s;
        }
        delete s;
        return nullptr;
    }
    ~Screen() override { ++g_destroyed; }

    // Writing to calls after removeFromParent is valid only while something besides the parent
    // still holds the screen. Here that is the CallFunc, which keeps a reference to its selector
    // target.
    void close() {
        removeFromParent();
        calls.push_back("close");
    }
    void closeNode(Node* n) {
        n->removeFromParent();
        calls.push_back("closeNode:" + std::to_string(n->getTag()));
    }
    // data must point to text that ends in a zero byte, because it is read as a C string.
    void withData(Node* n, void* data) {
        calls.push_back("data:" + std::to_string(n->getTag()) + ":" + static_cast<const char*>(data));
    }
    void plain() { calls.push_back("plain"); }
    void named(Node* n) { calls.push_back("named:" + std::to_string(n->getTag())); }

    std::vector<std::string> calls;
};

class Card : public Node {
public:
    static Card* create() {
        auto* c = new Card();
        c->autorelease();
        return c;
    }
    ~Card() override { ++g_destroyed; }
};

class ActionsCallbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen = Screen::create();
        h.runLayer(screen);
        // After the first frame: run in one process, the last test's scene goes in that frame.
        g_destroyed = 0;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) h.step();
    }

    vqtest::EngineHarness h;
    Screen* screen = nullptr;
};

using Calls = std::vector<std::string>;

}  // namespace

TEST_F(ActionsCallbackTest, EveryCallbackFormCallsOnceWithItsNodeAndData) {
    Node* n = Node::create();
    screen->addChild(n, 0, 7);
    // The callback takes a plain void*, which a string literal does not convert to, so the text
    // sits in a writable array; being static, it also outlives the action.
    static char data[] = "payload";
    std::vector<std::string> seen;
    n->runAction(Sequence::create(
        CallFunc::create(screen, callfunc_selector(Screen::plain)),
        CallFunc::create([&] { seen.push_back("fn"); }),
        CallFuncN::create(screen, callfuncN_selector(Screen::named)),
        CallFuncN::create([&](Node* who) { seen.push_back("fnN:" + std::to_string(who->getTag())); }),
        CallFuncND::create(screen, callfuncND_selector(Screen::withData), data)));
    // Instants take no time, so one frame is enough for the whole sequence; the further frames
    // would reveal a callback that fires twice.
    frames(3);
    EXPECT_EQ(screen->calls, (Calls{"plain", "named:7", "data:7:payload"}));
    EXPECT_EQ(seen, (Calls{"fn", "fnN:7"}));
}

TEST_F(ActionsCallbackTest, CallbackActionHoldsItsSelectorTargetWhileItExists) {
    auto* target = new Screen();  // one reference: ours
    // Counts the references step by step: ours makes 1, the action 2, its clone 3. Neither action
    // is ever run, so the pool alone owns them, and clearing it brings the count back to 1.
    CallFunc* call = CallFunc::create(target, callfunc_selector(Screen::plain));
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(target->getReferenceCount(), 2u);
    EXPECT_EQ(call->getTargetCallback(), target);
    CallFunc* copy = call->clone();
    EXPECT_EQ(target->getReferenceCount(), 3u);
    (void)copy;
    AutoreleasePool::getInstance()->clear();  // both actions go
    EXPECT_EQ(target->getReferenceCount(), 1u);
    target->release();
    EXPECT_EQ(g_destroyed, 1);
}

TEST_F(ActionsCallbackTest, ScreenClosingItselfInItsOwnCallbackIsFreedAfterwards) {
    bool after = false;
    // 0.1 s is six frames of 1/60 s, so the screen closes in the last frame stepped below and must
    // be freed by the end of it.
    screen->runAction(Sequence::create(DelayTime::create(0.1f),
                                       CallFunc::create(screen, callfunc_selector(Screen::close)),
                                       CallFunc::create([&] { after = true; })));
    frames(6);
    EXPECT_EQ(g_destroyed, 1);
    EXPECT_FALSE(after) << "cleanup stops the rest of the sequence";
    // Asks the scene, because the fixture's screen pointer no longer points to a live object.
    EXPECT_EQ(h.runningScene()->getChildrenCount(), 0u);
}

TEST_F(ActionsCallbackTest, NodeRemovedInsideALambdaStaysValidUntilTheCallbackReturns) {
    Card* card = Card::create();
    screen->addChild(card, 0, 4);
    int tagAfterRemoval = 0;
    // The lambda form has no selector target to hold, so the card has to be kept alive by others
    // until the lambda returns. Writing the tag and reading it back after the removal would touch
    // freed memory if the parent's reference had been the last.
    card->runAction(Sequence::create(DelayTime::create(0.05f), CallFuncN::create([&](Node* n) {
                                         n->removeFromParent();
                                         n->setTag(9);
                                         tagAfterRemoval = n->getTag();
                                     })));
    frames(5);
    EXPECT_EQ(tagAfterRemoval, 9);
    EXPECT_EQ(g_destroyed, 1);
    EXPECT_EQ(screen->getChildrenCount(), 0u);
}

TEST_F(ActionsCallbackTest, TopLevelCallbackRemovingItsNode) {
    Card* card = Card::create();
    screen->addChild(card);
    frames(1);  // the pool lets go: only the parent and the action manager hold the card now
    bool touched = false;
    // No sequence stands around this callback: the action that removes the card is itself the one
    // the node is running.
    card->runAction(CallFuncN::create([&](Node* n) {
        n->removeFromParent();
        touched = n->getParent() == nullptr;
    }));
    frames(2);
    EXPECT_TRUE(touched);
    EXPECT_EQ(g_destroyed, 1);
}

TEST_F(ActionsCallbackTest, RemoveSelfWithAndWithoutCleanup) {
    bool ranAfterCleanup = false;
    Card* gone = Card::create();
    screen->addChild(gone);
    // The move ends on the sixth frame, and RemoveSelf then cleans up the node by default. That
    // stops the sequence, so the callback after it does not run.
    gone->runAction(Sequence::create(MoveBy::create(0.1f, Point(5.f, 0.f)), RemoveSelf::create(),
                                     CallFunc::create([&] { ranAfterCleanup = true; })));

    bool ranAfterDetach = false;
    Card* kept = Card::create();
    screen->addChild(kept);
    // This reference keeps the card readable after the tree has let go of it.
    RefGuard hold(kept);
    // Without cleanup the sequence survives the removal. The callback is an instant and still runs
    // in the same frame, but the move after it stands still.
    kept->runAction(Sequence::create(RemoveSelf::create(false),
                                     CallFunc::create([&] { ranAfterDetach = true; }),
                                     MoveBy::create(0.5f, Point(10.f, 0.f))));
    frames(1);
    const float detachedAt = kept->getPositionX();
    frames(9);
    EXPECT_EQ(g_destroyed, 1) << "the cleaned-up node is freed, the detached one is ours";
    EXPECT_FALSE(ranAfterCleanup);
    EXPECT_TRUE(ranAfterDetach);
    EXPECT_EQ(kept->getParent(), nullptr);
    EXPECT_EQ(kept->getNumberOfRunningActions(), 1u);
    // If the move went on, nine of its 30 frames would have shifted the card by 10 * 9 / 30 = 3.
    EXPECT_EQ(kept->getPositionX(), detachedAt) << "off the tree its actions are paused";
    EXPECT_EQ(screen->getChildrenCount(), 0u);
}

TEST_F(ActionsCallbackTest, CallbackThatStopsAndRestartsItsOwnRepeat) {
    Card* card = Card::create();
    screen->addChild(card);
    int calls = 0;
    card->runAction(
        RepeatForever::create(Sequence::create(DelayTime::create(0.05f), CallFuncN::create([&](Node* n) {
                                                   ++calls;
                                                   n->stopAllActions();
                                                   n->runAction(MoveBy::create(0.1f, Point(10.f, 0.f)));
                                               }))));
    frames(30);
    // Thirty frames are 0.5 s, enough for ten rounds of 0.05 s; a single call shows that
    // stopAllActions ended the repeat from inside it.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(card->getPositionX(), 10.f);
    EXPECT_EQ(card->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsCallbackTest, VisibilityInstantsAndTheirReverses) {
    Node* n = Node::create();
    screen->addChild(n);
    // Hidden, then toggled to visible, then toggled to hidden again.
    n->runAction(Sequence::create(Hide::create(), ToggleVisibility::create(), ToggleVisibility::create()));
    frames(2);
    EXPECT_FALSE(n->isVisible());
    n->runAction(Hide::create()->reverse());
    frames(2);
    EXPECT_TRUE(n->isVisible());
    n->runAction(Show::create()->reverse());
    frames(2);
    EXPECT_FALSE(n->isVisible());
    // These two have no opposite, so code that reverses actions must expect null.
    EXPECT_EQ(Place::create(Point())->reverse(), nullptr);
    EXPECT_EQ(RemoveSelf::create()->reverse(), nullptr);
}

TEST_F(ActionsCallbackTest, BadCallbacksGiveNull) {
    EXPECT_EQ(CallFunc::create(nullptr, callfunc_selector(Screen::plain)), nullptr);
    EXPECT_EQ(CallFunc::create(screen, nullptr), nullptr);
    // Calling an empty std::function throws, so it is refused when the action is created and not
    // when it would fire.
    EXPECT_EQ(CallFunc::create(std::function<void()>()), nullptr);
    EXPECT_EQ(CallFuncN::create(nullptr, callfuncN_selector(Screen::closeNode)), nullptr);
    EXPECT_EQ(CallFuncN::create(std::function<void(Node*)>()), nullptr);
    EXPECT_EQ(CallFuncND::create(nullptr, callfuncND_selector(Screen::withData), nullptr), nullptr);
    // A refused selector form must not keep the target it was given.
    const unsigned before = screen->getReferenceCount();
    EXPECT_EQ(CallFunc::create(screen, nullptr), nullptr);
    EXPECT_EQ(screen->getReferenceCount(), before);
}
