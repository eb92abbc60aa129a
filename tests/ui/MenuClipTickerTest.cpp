// List-row menus (tap versus drag), clipping layers (scale once, nesting) and the notice ticker.

#include <gtest/gtest.h>

#include <vector>

#include "core/TableMgr.h"
#include "engine/Director.h"
#include "engine/GLView.h"
#include "engine/LabelTTF.h"
#include "engine/MenuItem.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "ui/WidgetKit.h"
#include "ui/widgets/ClippingLayer.h"
#include "ui/widgets/SingleTouchMenu.h"
#include "ui/widgets/UINoticeBoard.h"

using namespace engine;
using vqtest::EngineHarness;

namespace {

// Plays both the target of the button and the layer beneath it: taps counts selector calls, seen
// counts touches that reached the layer.
class Row : public Layer {
public:
    static Row* create() {
        auto* r = new Row();
        r->init();
        r->autorelease();
        return r;
    }
    void onTap(Ref* sender) {
        (void)sender;
        ++taps;
    }
    void ccTouchesBegan(const TouchSet& touches, Event* event) override {
        (void)event;
        seen += static_cast<int>(touches.size());
    }
    int taps = 0;
    int seen = 0;
};

// A constant time makes every random order drawn from it repeatable.
int64_t fixedClock() { return 1234; }

}  // namespace

TEST(SingleTouchMenu, APressThatTravelsTooFarIsCancelledAndTheListStillScrolls) {
    EngineHarness h;
    ASSERT_TRUE(uikit::installManifest(h));
    Row* row = Row::create();
    row->setTouchEnabled(true);  // stands for the list under the buttons
    h.runLayer(row);
    // A big button so that every release below still lies on it.
    MenuItemImage* item = MenuItemImage::create("Images/popup/popup_bg.png", "Images/popup/popup_bg.png", row,
                                                menu_selector(Row::onTap));
    SingleTouchMenu* menu = SingleTouchMenu::create(item);
    ASSERT_NE(menu, nullptr);
    menu->setTouchPriority(-128);  // ignored
    row->addChild(menu);
    h.step();
    // Reads the priority from the dispatcher, where the requested -128 must have had no effect.
    EXPECT_EQ(
        Director::getInstance()->getTouchDispatcher()->getPriority(static_cast<TargetedTouchDelegate*>(menu)),
        0);
    struct Case {
        Point move;
        bool fires;
    };
    // Each axis is judged alone, with 20 points still a tap and 21 a drag. So (20, 20) fires
    // although it is about 28 points long, while (21, 5) is cancelled by x alone.
    const Case cases[] = {{{0, -20}, true}, {{0, -21}, false}, {{20, 0}, true},   {{-21, 0}, false},
                          {{20, 20}, true}, {{0, 21}, false},  {{14, -14}, true}, {{21, 5}, false}};
    const Point start(360, 640);
    int expected = 0;
    int seen = 0;
    for (const Case& c : cases) {
        h.drag(start, start + c.move, 4);
        if (c.fires) ++expected;
        // Goes up whether or not the tap fires, since the list needs the touch from its beginning
        // to be able to scroll.
        ++seen;
        EXPECT_EQ(row->taps, expected) << c.move.x << "," << c.move.y;
        EXPECT_EQ(row->seen, seen);  // not swallowed
        EXPECT_FALSE(item->isSelected());
    }
}

TEST(ClippingLayer, ScalesOnceAndNests) {
    EngineHarness h;
    ASSERT_TRUE(vqtest::writeManifest(h, "mask.png\timage\t100x40\n"));
    Layer* parent = Layer::create();
    parent->setScale(0.5f);
    parent->setPosition(Point(100, 100));
    h.runLayer(parent);
    Sprite* mask = Sprite::create("mask.png");
    ClippingLayer* clip = ClippingLayer::create(mask);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->getSprite(), mask);
    EXPECT_EQ(mask->getAnchorPoint(), Point(0, 0));
    // The area is one point larger than the 100x40 mask in each direction.
    EXPECT_EQ(clip->getClipArea(), Size(101, 41));
    clip->setPosition(Point(20, 10));
    parent->addChild(clip);
    h.step();
    ASSERT_TRUE(clip->wasDrawn());
    // Parent offset plus scaled position: 100 + 20 * 0.5 = 110 and 100 + 10 * 0.5 = 105. The size
    // is 101x41 halved.
    EXPECT_EQ(clip->getLastClipRect(), Rect(110, 105, 50.5f, 20.5f));
    parent->setScale(2.f);
    h.step();
    // The size keeps the scale of the first draw; scaling again would give 202x82 at the parent's
    // new scale of 2.
    EXPECT_EQ(clip->getLastClipRect().size, Size(50.5f, 20.5f));
    EXPECT_FALSE(Director::getInstance()->getOpenGLView()->isScissorEnabled());  // switched off after

    // Nested: the overlap; apart: the outer one alone.
    Layer* root = Layer::create();
    h.runLayer(root);
    ClippingLayer* outer = ClippingLayer::create(Size(100, 100), nullptr);
    outer->setPosition(Point(50, 50));
    root->addChild(outer);
    ClippingLayer* inner = ClippingLayer::create(Size(100, 100), nullptr);
    inner->setPosition(Point(60, 70));
    outer->addChild(inner);
    ClippingLayer* apart = ClippingLayer::create(Size(10, 10), nullptr);
    apart->setPosition(Point(500, 500));
    outer->addChild(apart);
    h.step();
    EXPECT_EQ(outer->getLastClipRect(), Rect(50, 50, 100, 100));
    // The inner layer starts at 50 + 60 = 110 and 50 + 70 = 120, and the outer one ends at 150 on
    // both axes, which leaves 40x30.
    EXPECT_EQ(inner->getLastClipRect(), Rect(110, 120, 40, 30));
    // This one starts at (550, 550), beyond the outer area, so there is no overlap to use.
    EXPECT_EQ(apart->getLastClipRect(), Rect(50, 50, 100, 100));
    EXPECT_EQ(ClippingLayer::create(nullptr), nullptr);
}

TEST(UINoticeBoard, ScrollsTwoPointsAFrameThenShowsTheNextText) {
    EngineHarness h;
    // The board takes its font name from string 1000, so the row must exist before the label is
    // made.
    uikit::putString(1000, "TestFont");
    UINoticeBoard* board = UINoticeBoard::create();
    board->setPosition(Point(35, 30));
    h.runLayer(board);
    board->setString("abcd");  // 4 ASCII characters at size 20: 40 points wide
    LabelTTF* label = board->getLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getFontName(), "TestFont");
    EXPECT_EQ(label->getColor(), Color3B(246, 244, 212));
    EXPECT_FLOAT_EQ(board->getMaskWidth(), 120.f);  // never set: three times the text
    EXPECT_FLOAT_EQ(label->getPositionX(), 120.f);
    EXPECT_EQ(board->getClippingLayer()->getClipArea(), Size(120, 24));
    // Only queued: the first text keeps running until it has left the strip.
    board->PushString("second");

    h.advance(1.f);  // 60 frames
    EXPECT_FLOAT_EQ(label->getPositionX(), 0.f);
    h.frames(20);
    // At exactly -40 the text has just left the strip, but the switch waits until x is below that,
    // so it takes two more frames: one to reach -42 and one to restart.
    EXPECT_FLOAT_EQ(label->getPositionX(), -40.f);
    h.frames(1);
    EXPECT_FLOAT_EQ(label->getPositionX(), -42.f);
    h.frames(1);  // below -40: the next text starts at the right edge
    EXPECT_EQ(label->getString(), "second");
    EXPECT_EQ(board->getCurrentIndex(), 1u);
    EXPECT_FLOAT_EQ(label->getPositionX(), 120.f);
}

TEST(UINoticeBoard, RandomOrderComesFromTheInjectedClock) {
    EngineHarness h;
    // The clock is shared by all boards, so it is set before the first one is made and put back at
    // the end to keep later tests free of it.
    UINoticeBoard::setClock(fixedClock);
    auto run = [&h]() {
        UINoticeBoard* board = UINoticeBoard::create();
        h.runLayer(board);
        board->setRandom(true);
        board->setMaskWidth(10.f);
        for (const char* t : {"a", "b", "c", "d", "e"}) board->PushString(t);
        board->setString("a");
        // Each time a text starts again at the strip's right edge, note which one it is.
        std::vector<size_t> picks;
        // A pass takes about 12 frames here, from 10 down past -10 and back, so eight picks need
        // roughly 96; the limit of 200 ends the loop if the board stalls.
        for (int i = 0; i < 200 && picks.size() < 8; ++i) {
            h.step();
            // Exact comparison works because x moves in whole steps of two and only falls during a
            // pass, so it equals 10 again only on a restart.
            if (board->getLabel()->getPositionX() == 10.f) picks.push_back(board->getCurrentIndex());
        }
        return picks;
    };
    const std::vector<size_t> first = run();
    const std::vector<size_t> second = run();
    ASSERT_EQ(first.size(), 8u);
    EXPECT_EQ(first, second);
    UINoticeBoard::setClock(nullptr);
}

TEST(UINoticeBoard, OneTextRepeatsAndAPushDoesNotInterrupt) {
    EngineHarness h;
    UINoticeBoard* board = UINoticeBoard::create();
    h.runLayer(board);
    board->setMaskWidth(630.f);
    board->setString("only");
    EXPECT_FLOAT_EQ(board->getLabel()->getPositionX(), 630.f);
    // 335 frames bring x from 630 to -40, one more takes it below and the last restarts it: 337 in
    // all.
    const int framesPerPass = (630 + 40) / 2 + 2;
    h.frames(framesPerPass);
    EXPECT_EQ(board->getLabel()->getString(), "only");
    EXPECT_FLOAT_EQ(board->getLabel()->getPositionX(), 630.f);
    h.frames(10);
    board->PushString("next");
    EXPECT_EQ(board->getLabel()->getString(), "only");
    // Ten frames at two points each: 630 - 20 = 610, so the push neither restarted nor moved the
    // running text.
    EXPECT_FLOAT_EQ(board->getLabel()->getPositionX(), 610.f);
    // The running pass has 327 frames left, so a full pass more is enough to reach the pushed
    // text.
    h.frames(framesPerPass);
    EXPECT_EQ(board->getLabel()->getString(), "next");
}
