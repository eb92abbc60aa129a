// The stage item shop as the player meets it between the world map and the helper choice: its
// tiles and title, the hold of a chosen item's price with its refusals and the limit of eight, OK
// and Cancel, and a hold given back exactly once however the road is left.

#include <string>

#include "engine/ClippingNode.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "lobby/LobbyKit.h"
#include "lobby/ScreenKit.h"
#include "lobby/UITopStatus.h"
#include "support/StageRoad.h"

namespace {

constexpr int kStage = 13;

class StageShop : public lobbykit::LobbyKit {
protected:
    void serverSetUp() override {
        uikit::installManifest(h, roadkit::manifestLines());
        roadkit::putRoadTexts();
        server.on("helperlist", [](const lobbykit::GameServer::Request&) {
            return lobbykit::Reply::json(roadkit::helperList(2));
        });
    }
    void beforeLobby() override {
        TB_STAGE* stage = uikit::putRow(TableMgr::getInstance()->m_mapStage, kStage);
        uikit::setText(stage->szName, "Stage 13");
        stage->nStamina = 4;
        stage->nStageStep[0] = 131;
        for (int i = 0; i < 4; ++i) stage->nRewardCreature[i] = i == 0 ? roadkit::kHelperHero : 0;
        uikit::putRow(TableMgr::getInstance()->m_mapStageStep, 131);
        roadkit::putHeroRow();
        gd()->m_nSelectStage = kStage;
    }
    void openShop() {
        lobby()->changeContentLayerWithMenuIndex(6, -1);
        h.frames(2);
    }
    UI_StageShop* shop() { return road.shop(); }
    std::string goldShown() { return lobby()->getTopStatus()->getGoldLabel()->getString(); }

    roadkit::Road road{h};
};

}  // namespace

TEST_F(StageShop, TenTilesTheTitleAndTheWinnableCreatures) {
    roadkit::putStoreRows({{1, 100}, {3, 2}, {1, 50}, {1, 60}, {1, 70}, {1, 80}, {3, 1}});
    openShop();
    UI_StageShop* s = shop();
    ASSERT_NE(s, nullptr);
    for (int slot = 0; slot < UI_StageShop::kSlots; ++slot) {
        iteminfo_StageShop* tile = s->getTile(slot);
        ASSERT_NE(tile, nullptr) << slot;
        EXPECT_EQ(tile->isLocked(), slot >= 7) << slot;
        EXPECT_EQ(tile->getStoreID(), slot < 7 ? 101 + slot : 0) << slot;
        EXPECT_EQ(tile->getPosition(),
                  engine::Point(35.f + 125.f * static_cast<float>(slot % 5), 560.f - 145.f * (slot / 5)));
    }
    EXPECT_EQ(s->getTile(1)->getPriceLabel()->getString(), "2");
    EXPECT_NE(screenkit::spriteOf(s->getTile(9), "icon_lock.png"), nullptr);
    // A tap on a lock does nothing.
    road.tapTile(8);
    EXPECT_EQ(gd()->m_nGold, 500);
    EXPECT_EQ(gd()->getUseStageItemSize(), 0);
    // The title, the stage's text through the formatter, and one page of four frames (the first
    // with the creature's clipped still, the others empty).
    EXPECT_TRUE(screenkit::hasText(s, "2-3 Stage 13"));
    EXPECT_TRUE(screenkit::hasText(s, "Win in Stage 13"));
    EXPECT_EQ(s->getRewardPageCount(), 1u);
    EXPECT_EQ(screenkit::spritesOf(s->getBackground(), "info_frame.png").size(), 4u);
    EXPECT_EQ(screenkit::spritesOf(s->getBackground(), "info_frame_bg1.png").size(), 3u);
    auto* clip = screenkit::firstOf<engine::ClippingNode>(s->getBackground());
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->getPosition(), engine::Point(7.5f, 7.5f));
    EXPECT_EQ(clip->getChildren().size(), 1u);  // the still of the creature
    // Nothing shown in the info panel yet.
    EXPECT_EQ(s->getShownStoreID(), 0);
    EXPECT_EQ(s->getDescLabel()->getString(), "T5343");
    // No first wave: no frames.
    gd()->m_nSelectStage = 0;
    TableMgr::getInstance()->m_mapStage[kStage]->nStageStep[0] = 0;
    s->initRewardCreatureUI(kStage);
    EXPECT_EQ(s->getRewardPageCount(), 0u);
}

TEST_F(StageShop, TheTitleNamesDifficultyPageAndNumber) {
    const std::pair<int, const char*> cases[] = {
        {1, "1-1 S"},           {120, "12-10 S"},        {100, "10-10 S"},      {1001, "[Hard]1-1 S"},
        {1010, "[Hard]1-10 S"}, {1120, "[Hard]12-10 S"}, {2001, "[Hell]1-1 S"}, {2015, "[Hell]2-5 S"}};
    for (const auto& [stage, title] : cases) {
        uikit::setText(uikit::putRow(TableMgr::getInstance()->m_mapStage, stage)->szName, "S");
        UI_StageShop* s = UI_StageShop::create();
        ASSERT_NE(s, nullptr);
        s->setTitleNmae(stage);
        EXPECT_TRUE(screenkit::hasText(s, title)) << stage;
    }
    // A stage without a row shows no title.
    UI_StageShop* s = UI_StageShop::create();
    const size_t labels = screenkit::textsOf(s).size();
    s->setTitleNmae(55);
    EXPECT_EQ(screenkit::textsOf(s).size(), labels);
}

TEST_F(StageShop, AChoiceHoldsItsPriceBackAndARefusalChangesNothing) {
    roadkit::putStoreRows({{1, 300}, {3, 5}, {1, 201}});
    gd()->m_nGold = 300;
    gd()->m_nGem = 4;
    openShop();
    // Exactly the price: 0 left, the choice is in the game state's list and on the status bar.
    road.tapTile(0);
    EXPECT_EQ(gd()->m_nGold, 0);
    EXPECT_TRUE(shop()->getTile(0)->isChosen());
    EXPECT_EQ(gd()->getUseStageItemSize(), 1);
    EXPECT_EQ(goldShown(), "0");
    EXPECT_EQ(shop()->getShownStoreID(), 101);
    EXPECT_EQ(shop()->getNameLabel()->getString(), "Item 101");
    // Short of gold, then of premium currency: the popup and no change.
    for (auto [slot, text] : {std::pair{2, "T5346"}, {1, "T5347"}}) {
        road.tapTile(slot);
        EXPECT_NE(road.popupWith(text), nullptr) << text;
        EXPECT_FALSE(shop()->getTile(slot)->isChosen());
        EXPECT_EQ(gd()->m_nGold, 0);
        EXPECT_EQ(gd()->m_nGem, 4);
        EXPECT_EQ(gd()->getUseStageItemSize(), 1);
        road.closePopups();
    }
    // Un-choosing gives the price back without a check, whatever the other balance.
    gd()->m_nGem = -3;
    road.tapTile(0);
    EXPECT_EQ(gd()->m_nGold, 300);
    EXPECT_FALSE(shop()->getTile(0)->isChosen());
    EXPECT_EQ(gd()->getUseStageItemSize(), 0);
    EXPECT_EQ(shop()->getShownStoreID(), 0);
    // OK refuses while a balance is below 0.
    road.tapCaption("T44");
    EXPECT_NE(road.popupWith("T5347"), nullptr);
    EXPECT_EQ(lobby()->getCurrTab(), 6);
}

TEST_F(StageShop, ANinthChoiceIsRefusedBecauseAStartCarriesEight) {
    roadkit::putStoreRows(std::vector<std::pair<int, int>>(10, {1, 10}));
    openShop();
    for (int slot = 0; slot < 8; ++slot) road.tapTile(slot);
    ASSERT_EQ(gd()->getUseStageItemSize(), 8);
    road.tapTile(8);
    EXPECT_NE(road.popupWith("At most 8 items"), nullptr);
    EXPECT_FALSE(shop()->getTile(8)->isChosen());
    EXPECT_EQ(gd()->m_nGold, 420);
    road.closePopups();
    // One given back makes room again.
    road.tapTile(3);
    road.tapTile(8);
    EXPECT_TRUE(shop()->getTile(8)->isChosen());
    EXPECT_EQ(gd()->getUseStageItemSize(), 8);
    EXPECT_EQ(gd()->m_nGold, 420);
}

TEST_F(StageShop, CancelGivesEveryPriceBackAndOkHandsTheChoiceOnInSlotOrder) {
    roadkit::putStoreRows({{1, 100}, {3, 5}, {1, 70}});
    openShop();
    for (int slot : {2, 1, 0}) road.tapTile(slot);
    EXPECT_EQ(gd()->m_nGold, 330);
    EXPECT_EQ(gd()->m_nGem, 35);
    road.tapCaption("T2");
    EXPECT_EQ(lobby()->getCurrTab(), 2);
    EXPECT_EQ(gd()->m_nGold, 500);
    EXPECT_EQ(gd()->m_nGem, 40);
    EXPECT_EQ(goldShown(), "500");

    // Cancel keeps the list as the visit found it (empty here): the next visit chooses nothing.
    openShop();
    EXPECT_EQ(gd()->getUseStageItemSize(), 0);
    EXPECT_FALSE(shop()->getTile(0)->isChosen());
    for (int slot : {2, 0}) road.tapTile(slot);
    road.tapCaption("T44");
    EXPECT_EQ(lobby()->getCurrTab(), 7);
    int ids[10] = {};
    gd()->getUseStageItem(ids);
    EXPECT_EQ(ids[0], 101);
    EXPECT_EQ(ids[1], 103);
    EXPECT_EQ(ids[2], 0);
    EXPECT_EQ(gd()->m_nGold, 330);  // still held for the start
}

TEST_F(StageShop, DuringALessonTilesTakeNoTapAndCancelWaits) {
    roadkit::putStoreRows({{1, 100}});
    gd()->m_nTutorialStep = 4;
    openShop();
    road.tapTile(0);
    EXPECT_FALSE(shop()->getTile(0)->isChosen());
    EXPECT_EQ(gd()->m_nGold, 500);
    road.tapCaption("T2");
    EXPECT_EQ(lobby()->getCurrTab(), 6);
    EXPECT_NE(screenkit::spriteOf(shop(), "finger_click.png"), nullptr);
}

namespace {

struct LeaveCase {
    const char* name;
    void (*leave)(StageShop* t, roadkit::Road& road, LobbyLayer* lobby, vqtest::EngineHarness& h);
};

class StageShopLeave : public StageShop, public ::testing::WithParamInterface<LeaveCase> {};

void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

}  // namespace

// The held price comes back once when the road is left other than forward, and the next visit
// holds the stored choice again once.
TEST_P(StageShopLeave, GivesTheHoldBackOnceAndTheNextVisitHoldsItOnce) {
    roadkit::putStoreRows({{1, 100}, {3, 5}});
    openShop();
    road.tapTile(0);
    road.tapTile(1);
    ASSERT_EQ(gd()->m_nGold, 400);
    GetParam().leave(this, road, lobby(), h);
    ASSERT_TRUE(road.settle());
    EXPECT_NE(lobby()->getCurrTab(), 6);
    EXPECT_NE(lobby()->getCurrTab(), 7);
    EXPECT_EQ(gd()->m_nGold, 500);
    EXPECT_EQ(gd()->m_nGem, 40);
    EXPECT_EQ(goldShown(), "500");
    openShop();
    const int kept = gd()->getUseStageItemSize();
    EXPECT_EQ(gd()->m_nGold, kept ? 400 : 500);
    EXPECT_EQ(gd()->m_nGem, kept ? 35 : 40);
    EXPECT_EQ(shop()->getTile(0)->isChosen(), kept != 0);
}

INSTANTIATE_TEST_SUITE_P(
    Road, StageShopLeave,
    ::testing::Values(
        LeaveCase{"BackKeyFromTheShop",
                  [](StageShop*, roadkit::Road&, LobbyLayer*, vqtest::EngineHarness& h) { h.backKey(); }},
        LeaveCase{"AnotherTab", [](StageShop*, roadkit::Road&, LobbyLayer* lobby,
                                   vqtest::EngineHarness&) { lobby->changeContentLayerWithMenuIndex(4, 0); }},
        LeaveCase{"BackKeyFromTheHelperThenFromTheShop",
                  [](StageShop*, roadkit::Road& road, LobbyLayer* lobby, vqtest::EngineHarness&) {
                      ASSERT_TRUE(road.toHelper());
                      // Back into the shop, which holds the same choice once; the helper's stage
                      // ranking may still be on its way then.
                      ASSERT_TRUE(road.backTo(6));
                      ASSERT_NE(road.shop(), nullptr);
                      EXPECT_EQ(GameDataMgr::getInstance()->m_nGold, 400);
                      EXPECT_TRUE(road.shop()->getTile(1)->isChosen());
                      lobby->changeContentLayerWithMenuIndex(4, 2);  // a top-bar button
                  }},
        LeaveCase{"HelperCancel",
                  [](StageShop*, roadkit::Road& road, LobbyLayer*, vqtest::EngineHarness& h) {
                      ASSERT_TRUE(road.toHelper());
                      h.tapNode(screenkit::spriteOf(road.helper()->getBackground(), "closebtn.png"));
                      h.frames(2);
                  }}),
    [](const auto& info) { return std::string(info.param.name); });
