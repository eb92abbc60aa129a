/*
 * Checks that a gem effect applies its change once and leaves the in-flight count balanced. A fake
 * battle, registered with the GameDataMgr singleton, supplies the layer the effect draws on and
 * counts the calls to changeGem; frames are then stepped by hand past each stage of the flight.
 * The battle must be registered before the effect starts and unregistered before it leaves the
 * stack.
 */
#include <gtest/gtest.h>

#include "core/GameDataMgr.h"
#include "core/IBattleLayer.h"
#include "engine/Sprite.h"
#include "ui/WidgetKit.h"
#include "ui/widgets/CommonUI.h"

using namespace engine;

namespace {

struct FakeBattle : IBattleLayer {
    ViewBattleboard* getRefBattleBoard() override { return nullptr; }
    Node* getBattleLayerNode() override { return layer; }
    void changeGem() override { ++changes; }
    Layer* layer = nullptr;
    int changes = 0;
};

}  // namespace

TEST(GemChangeEffect, FliesToTheBoardAppliesTheChangesAndCountsWhileInFlight) {
    vqtest::EngineHarness h;
    ASSERT_TRUE(uikit::installManifest(h));
    FakeBattle battle;
    battle.layer = Layer::create();
    h.runLayer(battle.layer);
    GameDataMgr* game = GameDataMgr::getInstance();
    game->setRefGamemainLayer(&battle);

    CommonUI::changeGemAnimation(Point(300, 200), Point(100, 900), "Images/fx/ui_fx/nurture_orblooping.plist",
                                 "orbfx_", 16, 0.05f);
    EXPECT_EQ(game->m_nChangeGemAni, 1);
    ASSERT_EQ(battle.layer->getChildrenCount(), 1u);
    Node* orb = battle.layer->getChildren().front();
    EXPECT_EQ(orb->getZOrder(), 5);
    EXPECT_EQ(orb->getPosition(), Point(100, 900));
    EXPECT_EQ(orb->getScale(), 2.f);

    h.step();  // the queued changes apply at once
    EXPECT_EQ(battle.changes, 1);
    h.advance(0.2f);  // 0.05 s wait, then most of the 0.2 s flight
    EXPECT_EQ(game->m_nChangeGemAni, 1);
    // About 0.22 s have passed, short of the landing at 0.25 s; this brings the clock to about
    // 0.37 s, past the end at 0.30 s.
    h.advance(0.15f);  // lands, waits 0.05 s and goes
    EXPECT_EQ(game->m_nChangeGemAni, 0);
    EXPECT_EQ(battle.layer->getChildrenCount(), 0u);
    EXPECT_EQ(battle.changes, 1);
    game->setRefGamemainLayer(nullptr);
}

TEST(GemChangeEffect, WithoutASheetOrABattleTheCountStillBalances) {
    vqtest::EngineHarness h;
    FakeBattle battle;
    battle.layer = Layer::create();
    h.runLayer(battle.layer);
    GameDataMgr* game = GameDataMgr::getInstance();

    CommonUI::changeGemAnimation(Point(), Point(), "missing.plist", "none_", 16, 0.05f);
    EXPECT_EQ(game->m_nChangeGemAni, 0) << "no battle layer: nothing";

    game->setRefGamemainLayer(&battle);
    CommonUI::changeGemAnimation(Point(), Point(), "missing.plist", "none_", 16, 0.05f);
    EXPECT_EQ(game->m_nChangeGemAni, 1);
    // Half a second outlasts the whole effect, so a count still at 1 would mean the missing sheet
    // had kept it from being taken back.
    h.advance(0.5f);
    EXPECT_EQ(game->m_nChangeGemAni, 0);
    EXPECT_EQ(battle.changes, 1);
    game->setRefGamemainLayer(nullptr);
}
