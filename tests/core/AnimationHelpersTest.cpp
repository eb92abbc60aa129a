// The animation sprite's queue, the skeleton sprite and the progress bar helpers.

#include <gtest/gtest.h>

#include <cstdio>

#include "core/Progressbar.h"
#include "core/SpineSprite.h"
#include "core/SpriteAnim.h"
#include "core/TableRecords.h"
#include "engine/Actions.h"
#include "engine/LabelAtlas.h"
#include "engine/Layer.h"
#include "engine/MenuItem.h"
#include "engine/ProgressTimer.h"
#include "engine/SkeletonAnimation.h"
#include "support/AssetFixtures.h"
#include "support/EngineHarness.h"

using namespace engine;
using vqtest::EngineHarness;

namespace {

// A hero sheet of 80 x 120 frames and an animation list with idle, attack and hurt (no magic).
const char* kHeroManifest =
    "anim/hero.plist\tframes\tprefix=hero_ count=6 start=0 digits=2 size=80x120\n"
    "anim/hero_anims.plist\tanimations\tsheet=anim/hero.plist "
    "anim=idle_sw prefix=hero_ count=2 start=0 digits=2 delay=0.1 "
    "anim=attack_sw prefix=hero_ count=3 start=2 digits=2 delay=0.1 "
    "anim=hurt_sw prefix=hero_ count=1 start=5 digits=2 delay=0.1\n"
    "bar.png\timage\t200x20\nbarback.png\timage\t210x30\ndigits.png\timage\t160x20\n"
    "spine/hero.json\tskeleton\tanims=idle:1.0,attack:0.5 size=100x150\nspine/hero.atlas\tatlas\t-\n";

// A table row whose actions share one sheet and one list. Without magic the sheet name is the text
// "NULL" while the magic list is still filled in, so the sheet name alone makes the difference.
TB_ANIMATION heroRow(bool withMagic) {
    TB_ANIMATION row{};
    // Taking the array by reference keeps its size of 128 for sizeof, so a long name would be cut
    // and still ended with a zero.
    auto set = [](char(&f)[128], const char* t) { snprintf(f, sizeof f, "%s", t); };
    for (auto* f : {&row.szIdleSheet, &row.szWalkSheet, &row.szAttackSheet, &row.szHurtSheet})
        set(*f, "anim/hero");
    for (auto* f : {&row.szIdleList, &row.szWalkList, &row.szAttackList, &row.szHurtList, &row.szMagicList})
        set(*f, "anim/hero_anims.plist");
    set(row.szMagicSheet, withMagic ? "anim/hero" : "NULL");
    return row;
}

// Writes the asset manifest before any sprite is made, then runs an empty layer for the tests to
// add nodes to. The harness is declared first, so it is destroyed last.
struct AnimFixture {
    EngineHarness h;
    Layer* layer = nullptr;
    AnimFixture() {
        EXPECT_TRUE(vqtest::writeManifest(h, kHeroManifest));
        layer = Layer::create();
        h.runLayer(layer);
    }
};

}  // namespace

// Indices run by action, then by direction, four to an action: idle takes 0 to 3, walk starts at
// 4, hurt ends at 3 * 4 + 3 = 15 and magic at 19. Walk has an index although the manifest's list
// has no walk animation, so registering does not need one.
TEST(SpriteAnim, CreatureRegistersFourDirectionsOfEveryAction) {
    AnimFixture f;
    const TB_ANIMATION row = heroRow(false);
    SpriteAnim* s = SpriteAnim::createCreature(&row);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(80, 120));
    EXPECT_EQ(s->get_plistIndex("idle_sw"), 0);
    EXPECT_EQ(s->get_plistIndex("idle_es"), 3);
    EXPECT_EQ(s->get_plistIndex("walk_sw"), 4);
    EXPECT_EQ(s->get_plistIndex("hurt_es"), 15);
    EXPECT_EQ(s->get_plistIndex("magi_sw"), -1);
    const TB_ANIMATION magic = heroRow(true);
    EXPECT_EQ(SpriteAnim::createCreature(&magic)->get_plistIndex("magi_es"), 19);
    // Sheet and list names are table texts: one that reaches outside the assets registers nothing.
    ASSERT_TRUE(vqtest::installFixtures(f.h, "engine/anims", "anims"));
    // The same files are also put outside the assets, so the refusals below cannot be explained by
    // a missing file. This path gives the absolute form, "../outside" the relative one.
    const std::string outside = f.h.tempDir() + "/outside";
    ASSERT_TRUE(vqtest::installFixtures(f.h, "engine/anims", "../outside"));
    struct Case {
        std::string sheet, list;
        bool registered;
    };
    const Case cases[] = {
        {"anims/hero_walk", "anims/hero_anims.plist", true},
        {"../outside/hero_walk", "anims/hero_anims.plist", false},
        {outside + "/hero_walk", "anims/hero_anims.plist", false},
        {"anims/hero_walk", "../outside/hero_anims.plist", false},
        {"anims/hero_walk", outside + "/hero_anims.plist", false},
    };
    for (const Case& c : cases) {
        TB_ANIMATION r{};
        for (auto* s : {&r.szIdleSheet, &r.szWalkSheet, &r.szAttackSheet, &r.szHurtSheet, &r.szMagicSheet})
            snprintf(*s, sizeof *s, "%s", c.sheet.c_str());
        for (auto* l : {&r.szIdleList, &r.szWalkList, &r.szAttackList, &r.szHurtList, &r.szMagicList})
            snprintf(*l, sizeof *l, "%s", c.list.c_str());
        SpriteAnim* a = SpriteAnim::createCreature(&r);
        ASSERT_NE(a, nullptr);
        // Any index from 0 up means registered. Both names have to stay inside the assets; a good
        // sheet with an outside list still registers nothing.
        EXPECT_EQ(a->get_plistIndex("walk_sw") >= 0, c.registered) << c.sheet << " " << c.list;
        // The size depends on the sheet alone: the two cases with an outside list still get the 32
        // x 32 frame. The rfind with position 0 tests whether the name starts with "anims/".
        const bool sized = a->getContentSize() == Size(32, 32);
        EXPECT_EQ(sized, c.sheet.rfind("anims/", 0) == 0) << c.sheet;
    }
    // A null row still gives a sprite, with no size, so a caller gets an object back rather than
    // null.
    SpriteAnim* empty = SpriteAnim::createCreature(nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getContentSize(), Size(0, 0));
}

TEST(SpriteAnim, OneShotsChainAndLoopsHoldTheirTurn) {
    AnimFixture f;
    const TB_ANIMATION row = heroRow(false);
    SpriteAnim* s = SpriteAnim::createCreature(&row);
    f.layer->addChild(s);
    // Empties the queue first, so the size of 2 below counts just the attack and the idle. The one
    // now playing is part of the count.
    s->StopAnimation();
    s->setAnimation("attack_sw", false, true, false);
    s->setAnimation("idle_sw", true, false, false);
    EXPECT_STREQ(s->GetCurrAnim(), "attack_sw");
    EXPECT_EQ(s->getQueueSize(), 2u);
    // The attack has three frames of 0.1 s, so 0.35 s is just past its end and the waiting idle
    // has taken over.
    f.h.advance(0.35f);  // the attack lasts 0.3 s
    EXPECT_STREQ(s->GetCurrAnim(), "idle_sw");
    EXPECT_STREQ(s->getPrevAnimation().szName, "attack_sw");
    EXPECT_EQ(s->getQueueSize(), 1u);

    // A second loop waits behind the first forever.
    s->setAnimation("idle_es", true, false, false);
    // The idle has two frames of 0.1 s, so this is ten rounds of it, and the waiting loop still
    // has not had its turn.
    f.h.advance(2.f);
    EXPECT_STREQ(s->GetCurrAnim(), "idle_sw");
    EXPECT_EQ(s->getQueueSize(), 2u);

    // An unregistered name is skipped and the next one plays.
    s->StopAnimation();
    s->setAnimation("magi_sw", false, false, false);
    EXPECT_EQ(s->getQueueSize(), 0u);
    s->setAnimation("magi_sw", false, true, false);
    s->setAnimation("hurt_sw", false, false, false);
    EXPECT_STREQ(s->GetCurrAnim(), "hurt_sw");
    // The hurt is a single 0.1 s frame. A one-shot with nothing behind it leaves both the queue
    // and the sprite's actions empty.
    f.h.advance(0.2f);
    EXPECT_EQ(s->getQueueSize(), 0u);
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);

    // A registered name missing from its list starts nothing and keeps its place.
    s->initAnimation("dance_sw", "anim/hero", "anim/hero_anims.plist");
    s->setAnimation("dance_sw", true, false, false);
    EXPECT_EQ(s->getQueueSize(), 1u);
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
    // A null name changes nothing, even with all three flags set.
    s->setAnimation(nullptr, true, true, true);
    EXPECT_EQ(s->getQueueSize(), 1u);
}

TEST(SpineSprite, StandsAtTheBottomCentreAndReportsItsTag) {
    AnimFixture f;
    // Target of the button's callback; it keeps the tag of whatever node the menu passes as
    // sender. The test holds its own reference until the last line, after the tap.
    struct Tap : public Ref {
        void onTap(Ref* sender) { tag = static_cast<Node*>(sender)->getTag(); }
        int tag = 0;
    };
    auto* tap = new Tap();
    SpineSprite* button = SpineSprite::createWithSpine("spine/hero.json", "spine/hero.atlas", 0.5f, tap,
                                                       menu_selector(Tap::onTap), 120.f, 160.f);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getContentSize(), Size(120, 160));
    ASSERT_NE(button->GetSpineData(), nullptr);
    // Half of the given width of 120, at height 0. The box comes from the arguments, not from the
    // skeleton's own 100 x 150 or its scale.
    EXPECT_EQ(button->GetSpineData()->getPosition(), Point(60, 0));
    button->setTag(31);
    button->setPosition(Point(100, 100));
    f.layer->addChild(button);
    button->setAnimation("idle", true, 0);
    f.h.advance(0.5f);
    // If the skeleton were updated twice in a frame, its track would be another half second ahead,
    // far outside the tolerance.
    EXPECT_NEAR(button->GetSpineData()->getCurrentTime(0), 0.5f, 0.02f);  // stepped once a frame
    // The middle of the box, counted from its lower left corner at (100, 100): 100 + 60 and 100 +
    // 80.
    f.h.tap(Point(160, 180));
    EXPECT_EQ(tap->tag, 31);

    SpineSprite* plain = SpineSprite::createWithSpine("spine/hero.json", "spine/hero.atlas", 1.f, nullptr,
                                                      nullptr, 50.f, 50.f);
    ASSERT_NE(plain, nullptr);
    // With neither target nor selector no menu item is made, so the plain sprite takes no taps of
    // its own.
    EXPECT_EQ(plain->getMenuItem(), nullptr);
    EXPECT_EQ(
        SpineSprite::createWithSpine("spine/none.json", "spine/hero.atlas", 1.f, nullptr, nullptr, 1, 1),
        nullptr);
    tap->release();
}

TEST(Progressbar, BarsAndTheirTweens) {
    AnimFixture f;
    ProgressTimer* bar = nullptr;
    Progressbar::CreateProgressbar(bar, "barback.png", "bar.png");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getType(), ProgressTimer::Type::Bar);
    EXPECT_EQ(bar->getAnchorPoint(), Point(0, 1));
    // Midpoint (0, 0) with change rate (1, 0) makes the bar grow from its left edge along the
    // width only.
    EXPECT_EQ(bar->getMidpoint(), Point(0, 0));
    EXPECT_EQ(bar->getBarChangeRate(), Point(1, 0));
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100.f);
    ASSERT_EQ(bar->getChildrenCount(), 1u);
    // The back is a child of the bar, and its negative order draws it behind. It stands at the
    // middle of the 200 x 20 bar.
    EXPECT_EQ(bar->getChildren().front()->getZOrder(), -1);
    EXPECT_EQ(bar->getChildren().front()->getPosition(), Point(100, 10));

    ProgressTimer* untouched = bar;
    // When the picture is missing the caller's pointer stays as it was and is not set to null, so
    // it must hold a sensible value beforehand.
    Progressbar::CreateOnlyProgress(untouched, "missing.png");
    EXPECT_EQ(untouched, bar);
    ProgressTimer* noBack = nullptr;
    // A missing back is no failure: the bar is still made, just without the child.
    Progressbar::CreateProgressbar(noBack, "missing.png", "bar.png");
    ASSERT_NE(noBack, nullptr);
    EXPECT_EQ(noBack->getChildrenCount(), 0u);

    f.layer->addChild(bar);
    // Goes from 1 of 3 to 2 of 3 in whole percentages, 33 to 66. Half a second is 30 frames, so
    // one frame adds 33 / 30 = 1.1.
    Progressbar::updateProgreebar(bar, 0.5f, 1, 1, 3);
    f.h.step();
    EXPECT_NEAR(bar->getPercentage(), 33.f + 33.f / 30.f, 0.01f);  // one frame of 0.5 s from 33 %
    f.h.advance(0.6f);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 66.f);
    // A null bar must be accepted without a crash.
    Progressbar::updateProgreebar(nullptr, 1.f, 0, 1, 1);
}

TEST(Progressbar, LevelUpLabelCountsInSteps) {
    int n = 0, repeats = 0;
    float interval = 0.f;
    // Counting 100 in steps of 6 within 1.2 s gives 1.2 * 6 / 100 = 0.072 s a step. As 6 does not
    // divide 100, sixteen steps reach only 96.
    Progressbar::levelupStep(1.2f, 0, 100, &n, &interval, &repeats);
    EXPECT_EQ(n, 6);
    EXPECT_NEAR(interval, 0.072f, 1e-6);
    EXPECT_EQ(repeats, 15);
    // Equal start and end leave nothing to count, so the step is 0.
    Progressbar::levelupStep(1.2f, 50, 50, &n, &interval, &repeats);
    EXPECT_EQ(n, 0);

    AnimFixture f;
    ProgressTimer* bar = nullptr;
    Progressbar::CreateOnlyProgress(bar, "bar.png");
    LabelAtlas* label = LabelAtlas::create("", "digits.png", 16, 20, '+');
    f.layer->addChild(bar);
    f.layer->addChild(label);
    // Counts how often the closing callback runs, to show that it comes once and not before the
    // end.
    struct Done : public Ref {
        void call(Node* n, void* d) {
            (void)n;
            (void)d;
            ++calls;
        }
        int calls = 0;
    };
    auto* done = new Done();
    Progressbar::updateProgreebar_levelup(
        bar, 0, 100, 100, CallFuncND::create(done, callfuncND_selector(Done::call), nullptr), label, 0, 100);
    // The start value is on the label before any frame has passed. The comma belongs to the text
    // and has a glyph, as the digit strip starts at '+'.
    EXPECT_EQ(label->getString(), "0,");
    f.h.advance(0.06f);  // the first step comes right after the 0.04 s wait
    EXPECT_EQ(label->getString(), "6,");
    f.h.advance(0.072f);
    EXPECT_EQ(label->getString(), "12,");
    // The clock is now at 1.062 s. The fifteenth step fell at 0.04 + 14 * 0.072 = 1.048 s, giving
    // 90, and the next is due at 1.12 s.
    f.h.advance(0.93f);
    EXPECT_EQ(label->getString(), "90,");
    EXPECT_EQ(done->calls, 0);
    f.h.advance(0.2f);
    // The label ends on exactly 100, not on the multiple 96, and by now the callback has run and
    // the bar is full.
    EXPECT_EQ(label->getString(), "100,");
    EXPECT_EQ(done->calls, 1);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100.f);
    done->release();
}
