// The battlefield's scrolling background between waves and the appearance banner.

#include <gtest/gtest.h>

#include "HudKit.h"
#include "battle/hud/ParallaxScrollMgr.h"
#include "battle/hud/ScrollLayer.h"
#include "battle/hud/UI_AppearancePopup.h"
#include "engine/ParallaxNode.h"
#include "engine/Sprite.h"

using namespace engine;
using hudtest::HudFixture;

namespace {

// Drives the scrolling background and the appearance banner through the harness clock and checks
// what they leave behind: tile offsets, states, sounds and child nodes. ScrollFixture lays four
// tiles in a parallax node and hands it to the scroll manager; a test then sets time and steps
// with setMoveTime, starts the move with setStageState and advances the clock to just short of and
// just past the expected moment. The banner tests use the plain HUD fixture, add the banner to its
// root and start it with Animationstart.
constexpr const char* kTileManifest =
    "Images/test/tile.png\timage\t100x60\n"
    "Images/BattleMessage/eff_text_boss_01_jp.png\timage\t400x80\n"
    "Images/BattleMessage/eff_text_boss_02.png\timage\t720x30\n";

// Sets the shared manager up afresh for each test: initData first, then the node, the step of
// (100, 30) and the tile count. Idle comes last, so the scroll state a test sets next is a real
// change and starts a move.
struct ScrollFixture : HudFixture {
    ParallaxScrollMgr* mgr = ParallaxScrollMgr::getInstance();
    ParallaxNode* node = nullptr;
    ScrollFixture() : HudFixture(kTileManifest) {
        mgr->initData();
        node = ParallaxNode::create();
        root->addChild(node);
        for (int i = 0; i < 4; ++i) {
            Sprite* tile = Sprite::create("Images/test/tile.png");
            tile->setAnchorPoint(Point(0.f, 0.f));
            tile->setTag(1);
            // With a ratio of 1 on both axes a tile moves exactly with the node, so its own
            // position stays equal to its offset and tiles() can read the offsets straight from
            // the children.
            node->addChild(tile, 0, Point(1.f, 1.f), Point(100.f * static_cast<float>(i), 30.f * i));
        }
        mgr->setparallaxScroll(node);
        mgr->initMoveVariable(3.f, Point(100.f, 30.f));
        mgr->setMaxImageNumber(4);
        mgr->setStageState(eBATTLEBACKSTAGE_IDLE);
    }
    // The tiles' x offsets in child order.
    std::vector<float> tiles() const {
        std::vector<float> xs;
        for (Node* c : node->getChildren()) xs.push_back(c->getPositionX());
        return xs;
    }
};

}  // namespace

// One step takes 3 / 0.75 = 4 s, longer than the 3 s move, so the periodic pass does not fall due
// and the tile can only be recycled by the pass at the end.
TEST(BackgroundScroll, AScrollOfThreeQuarterStepsRecyclesOnlyAtItsEnd) {
    ScrollFixture f;
    // At -80 the first tile still shows 20 of its 100 units. The move of 75 brings the node to
    // -155: the first tile now ends at -55 and is past the edge, while the second spans -55 to 45
    // and must stay.
    f.node->setPosition(Point(-80.f, 0.f));
    f.mgr->setMoveTime(3.f, 0.75f);
    EXPECT_FLOAT_EQ(f.mgr->getCheckInterval(), 4.f);
    f.mgr->setStageState(eBATTLEBACKSTAGE_SCROLL);
    f.mgr->setStageState(eBATTLEBACKSTAGE_SCROLL);  // the same state again starts nothing
    f.h.advance(2.9f);
    EXPECT_EQ(f.tiles(), (std::vector<float>{0.f, 100.f, 200.f, 300.f})) << "no pass during the scroll";
    EXPECT_EQ(f.mgr->getStageState(), eBATTLEBACKSTAGE_SCROLL);
    f.h.advance(0.15f);
    EXPECT_EQ(f.mgr->getStageState(), eBATTLEBACKSTAGE_FINISH);
    EXPECT_NEAR(f.node->getPositionX(), -155.f, 1e-3) << "one scroll of 0.75 steps";
    EXPECT_NEAR(f.node->getPositionY(), -22.5f, 1e-3);
    EXPECT_EQ(f.tiles(), (std::vector<float>{100.f, 200.f, 300.f, 400.f}))
        << "the first tile went to the end";
    Point offset;
    ASSERT_TRUE(f.node->getPositionOffset(f.node->getChildren().back(), &offset));
    // The recycled tile lands one step behind the last one on both axes, (300, 90) + (100, 30),
    // and is the last child, so child order still runs from left to right.
    EXPECT_EQ(offset, Point(400.f, 120.f));
    f.h.advance(5.f);
    EXPECT_EQ(f.tiles().size(), 4u) << "the recycle tick stopped with the move";
}

TEST(BackgroundScroll, WholeStepsCheckOncePerStepTimeAndEasedScrollsArriveToo) {
    ScrollFixture f;
    // A little to the left, so the first tile is past the edge by the pass at 1 s (that pass sees
    // the move of the frames before it).
    f.node->setPosition(Point(-5.f, 0.f));
    f.mgr->setMoveTime(2.f, 2.f);
    EXPECT_FLOAT_EQ(f.mgr->getCheckInterval(), 1.f);
    EXPECT_EQ(f.mgr->getMoveDistance(), Point(200.f, 60.f));
    f.mgr->setStageState(eBATTLEBACKSTAGE_SCROLL);
    f.h.advance(1.02f);
    EXPECT_EQ(f.tiles(), (std::vector<float>{100.f, 200.f, 300.f, 400.f})) << "the pass after one step";
    f.h.advance(1.f);
    // At 2 s the node stands at -205, so the tile at offset 100 ends at -5 and goes too: one tile
    // for each step.
    EXPECT_EQ(f.tiles(), (std::vector<float>{200.f, 300.f, 400.f, 500.f}));
    EXPECT_EQ(f.mgr->getStageState(), eBATTLEBACKSTAGE_FINISH);

    for (int state : {eBATTLEBACKSTAGE_SCROLL_EASEIN, eBATTLEBACKSTAGE_SCROLL_EASEOUT,
                      eBATTLEBACKSTAGE_SCROLL_EASEINOUT}) {
        SCOPED_TRACE(state);
        const float x = f.node->getPositionX();
        f.mgr->setStageState(eBATTLEBACKSTAGE_IDLE);
        f.mgr->setStageState(state);
        f.h.advance(2.05f);
        // Easing changes the course but not the distance, so the arrival is what counts: -205
        // becomes -405, then -605 and -805.
        EXPECT_NEAR(f.node->getPositionX(), x - 200.f, 1e-3);
        EXPECT_EQ(f.mgr->getStageState(), eBATTLEBACKSTAGE_FINISH);
        EXPECT_EQ(f.tiles().size(), 4u);
    }

    // A scroll of no steps moves nothing and still ends.
    f.mgr->setStageState(eBATTLEBACKSTAGE_IDLE);
    f.mgr->setMoveTime(1.f, 0.f);
    // Time divided by steps would be 1 / 0 here; the interval must still come out finite.
    EXPECT_FLOAT_EQ(f.mgr->getCheckInterval(), 1.f);
    const Point at = f.node->getPosition();
    f.mgr->setStageState(eBATTLEBACKSTAGE_SCROLL);
    f.h.advance(1.05f);
    EXPECT_EQ(f.node->getPosition(), at);
    EXPECT_EQ(f.mgr->getStageState(), eBATTLEBACKSTAGE_FINISH);

    // Removing drops the background and resets the step.
    f.mgr->setStageState(eBATTLEBACKSTAGE_REMOVE);
    EXPECT_EQ(f.mgr->getParallaxNode(), nullptr);
    EXPECT_TRUE(f.root->getChildren().empty());
    EXPECT_EQ(f.mgr->getTextureSize(), Point(10.f, 3.f));
    f.mgr->setStageState(eBATTLEBACKSTAGE_SCROLL);  // nothing to move
    // No expectation follows, because the point is that the state change and its frames run
    // through without a node.
    f.h.advance(0.1f);
}

// With a delay of 0.1 s the text is due to go at 2.1 s, so the checks stand on both sides of each
// moment: hidden at 0.05 s, shown at 0.15 s, text present at 2.05 s and gone at 2.15 s.
TEST(AppearanceBanner, TheHelperBannerShowsAfterItsDelayAndLeavesNothingRunning) {
    HudFixture f(kTileManifest);
    UI_AppearancePopup* banner = UI_AppearancePopup::createAppearancePopup(
        "Images/BattleMessage/eff_text_friend", 0, Point(360.f, 990.f), Point(360.f, 640.f));
    ASSERT_NE(banner, nullptr);
    f.root->addChild(banner, 17, 135);
    ASSERT_TRUE(banner->getTextSprite() && banner->getUpperStrip() && banner->getLowerStrip() &&
                banner->getBackdrop());
    EXPECT_FALSE(banner->isVisible());
    EXPECT_EQ(banner->getUpperStrip()->getPosition(), Point(360.f, 990.f + 50.f + 10.f));
    EXPECT_EQ(banner->getLowerStrip()->getPosition(), Point(360.f, 990.f - 50.f - 10.f));
    EXPECT_FLOAT_EQ(banner->getUpperStrip()->getStep(), -720.f) << "the upper strip runs left";
    EXPECT_FLOAT_EQ(banner->getLowerStrip()->getStep(), 720.f);

    banner->Animationstart(eAPPEARANCEPOPUP_HELP, 0.1f);
    f.h.advance(0.05f);
    EXPECT_FALSE(banner->isVisible());
    f.h.advance(0.1f);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(HudFixture::played(UI_AppearancePopup::kShowSound), 1);
    f.h.advance(1.9f);
    ASSERT_NE(banner->getTextSprite(), nullptr);
    f.h.advance(0.1f);
    EXPECT_EQ(banner->getTextSprite(), nullptr) << "the text goes 2 s after the show";
    EXPECT_EQ(banner->getUpperStrip(), nullptr) << "and the strips and backdrop with it";
    EXPECT_EQ(banner->getBackdrop(), nullptr);
    EXPECT_TRUE(banner->getChildren().empty());
    // The banner drops its parts but not itself, so whoever added it has to remove it.
    EXPECT_EQ(f.root->getChildByTag(135), banner) << "the banner itself waits for its parent";
}

TEST(AppearanceBanner, TheBossBannerRunsItsCourseAndBadNamesGiveNone) {
    HudFixture f(kTileManifest);
    UI_AppearancePopup* banner = UI_AppearancePopup::createAppearancePopup(
        "Images/BattleMessage/eff_text_boss", 7, Point(360.f, 990.f), Point(360.f, 640.f));
    ASSERT_NE(banner, nullptr);
    f.root->addChild(banner, 17, 135);
    banner->Animationstart(eAPPEARANCEPOPUP_BOSS, 0.1f);
    Sprite* text = banner->getTextSprite();
    EXPECT_EQ(text->getOpacity(), 0);
    // The checks fall at 1.3, 2.0, 2.3 and 2.5 s after the start; the last two enclose the end of
    // the text.
    f.h.advance(1.3f);
    EXPECT_EQ(text->getOpacity(), 255) << "faded in while growing";
    f.h.advance(0.7f);
    ASSERT_NE(banner->getUpperStrip(), nullptr);
    EXPECT_GT(banner->getUpperStrip()->getNumberOfRunningActions(), 0u) << "the strips keep scrolling";
    f.h.advance(0.3f);
    EXPECT_NE(banner->getTextSprite(), nullptr);
    f.h.advance(0.2f);
    EXPECT_EQ(banner->getTextSprite(), nullptr) << "gone about 2.4 s after the start";

    UI_AppearancePopup* other = UI_AppearancePopup::createAppearancePopup(
        "Images/BattleMessage/eff_text_friend", 0, Point(), Point());
    ASSERT_NE(other, nullptr);
    other->Animationstart(5, 0.f);  // no such style
    EXPECT_EQ(other->getTextSprite()->getNumberOfRunningActions(), 0u);

    // The refused names are one without pictures, one that climbs out of the assets, an absolute
    // path, and a prefix for which the manifest lists tile.png itself but no banner text.
    for (const char* bad : {"Images/BattleMessage/nothing", "../Images/BattleMessage/eff_text_friend",
                            "/Images/BattleMessage/eff_text_friend", "Images/test/tile"})
        EXPECT_EQ(UI_AppearancePopup::createAppearancePopup(bad, 0, Point(), Point()), nullptr) << bad;
    EXPECT_EQ(ScrollLayer::createScollSprite("Images/none.png", 0), nullptr);
}
