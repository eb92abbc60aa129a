// The main road as a player past the tutorial plays it, headless against the loopback server:
// lobby, world map, stage 3, its item shop (an item chosen, its price held back), the helper choice,
// the start, a whole scripted battle, victory, result and reward pick, and each way back to the
// lobby on the tab the result names; a ranked run shows the rank-up screen first. The same road
// left by the back key from the helper choice, and a start the guard refuses, leave the balances
// as they were. Each road is a test case of its own.

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "battle/end/EndKit.h"
#include "battle/scene/ViewBattleboard.h"
#include "core/SpineSprite.h"
#include "engine/LabelTTF.h"
#include "lobby/MapKit.h"
#include "lobby/ScrollWorldMap.h"
#include "lobby/UITopStatus.h"
#include "social/UI_RankUp.h"
#include "support/StageRoad.h"
#include "ui/widgets/LoadingMgr.h"

namespace {

using endtest::Reply;

constexpr int kItemPrice = 100;
constexpr int kStaminaCost = 4;

struct MainRoad : endtest::EndFixture {
    roadkit::Road road{h};
    int myStageRank = 5;
    std::string gameEnd = stagetest::kGameEndReply;

    // Serves the road's replies; `ranked` makes the game end place the player 2nd of stage 3.
    explicit MainRoad(bool ranked = false) {
        EXPECT_TRUE(vqtest::writeManifest(h, boardtest::BoardScenario::projectManifest() + unitManifest() +
                                                 mapkit::manifestLines() + roadkit::manifestLines()));
        mapkit::putPieces(12);
        roadkit::putRoadTexts();
        roadkit::putStoreRows({{1, kItemPrice}, {3, 5}});
        roadkit::putHeroRow();
        tables()->m_mapStage[stagetest::kStage]->nStamina = kStaminaCost;
        uikit::putString(5034, "Resend the request?");
        if (ranked) gameEnd.insert(gameEnd.size() - 1, R"(,"rank":2)");
        server->on("helperlist",
                   [](const vqtest::GameServer::Request&) { return Reply::json(roadkit::helperList(2)); });
        server->on("getrank", [this](const vqtest::GameServer::Request&) {
            return Reply::json(roadkit::stageRank(myStageRank));
        });
        server->on("gameend", [this](const vqtest::GameServer::Request&) { return Reply::json(gameEnd); });
        gd()->m_nSelectStage = 0;
        // A fresh lobby over the map just put.
        h.runScene(LobbyLayer::scene());
        h.frames(2);
        lobby = road.lobby();
        EXPECT_NE(lobby, nullptr);
        EXPECT_TRUE(road.settle());
    }

    // Main tab, the adventure button, stage 3's button on the first map piece: the item shop.
    bool toShop() {
        if (!lobby || lobby->getCurrTab() != 1) return false;
        auto* button = dynamic_cast<SpineSprite*>(lobby->getBottomMenuLayer()->getChildByTag(2));
        if (!button || !button->getMenuItem()) return false;
        h.tapNode(button->getMenuItem());
        h.frames(2);
        lobby->getWorldMap()->reloadContent(1);
        engine::MenuItem* stage = nullptr;
        for (engine::Node* n : h.byType("MenuItemImage"))
            if (n->getTag() == stagetest::kStage - 1 && n->getParent() &&
                n->getParent()->getTypeName() == std::string("SingleTouchMenu"))
                stage = dynamic_cast<engine::MenuItem*>(n);
        if (!stage) return false;
        h.tapNode(stage);
        h.frames(2);
        return lobby->getCurrTab() == 6 && gd()->m_nSelectStage == stagetest::kStage && road.shop();
    }
    // The first item chosen and OK: the helper choice with its list.
    bool chooseItemToHelper() {
        road.tapTile(0);
        if (gd()->m_nGold != 500 - kItemPrice || !road.shop()->getTile(0)->isChosen()) return false;
        return road.toHelper();
    }
    // Helper 0 chosen, the start; the start's reply in and the fade into the battle done.
    GameMainLayer* startBattle() {
        road.tapHelperRow(0);
        road.tapStart();
        if (!pump([] { return HttpMgr::getInstance()->isReplyArrived("gamestart"); })) return nullptr;
        h.advance(2.1f);
        return layer();
    }
    std::string shownGold() const {
        LobbyLayer* l = road.lobby();
        return l && l->getTopStatus() ? l->getTopStatus()->getGoldLabel()->getString() : "?";
    }
    // Result screen to the lobby through the leave button `button` (0 retry, 1 lobby, 2 next).
    bool leaveBy(int button) {
        UI_Result* r = toResult();
        if (!r || !dealCards(r) || !pick(r, 0)) return false;
        h.tapNode(menuItemOf(r->getOkButton()));
        std::vector<engine::Menu*> buttons;
        for (engine::Node* n : r->getFrame()->getChildren())
            if (auto* m = dynamic_cast<engine::Menu*>(n)) buttons.push_back(m);
        if (buttons.size() != 3) return false;
        h.tapNode(menuItemOf(buttons[static_cast<size_t>(button)]));
        if (!atLobby()) return false;
        lobby = road.lobby();
        return road.settle();
    }
};

struct ExitCase {
    const char* name;
    int button;
    int result;
    int tab;
    int stage;  // the stage the shop opens on, 0 for no shop
};

void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class MainRoadExit : public ::testing::TestWithParam<ExitCase> {};

}  // namespace

TEST_P(MainRoadExit, FromTheLobbyThroughTheBattleBackToTheTabTheResultNames) {
    const ExitCase& c = GetParam();
    vqtest::Served<MainRoad> s;
    ASSERT_TRUE(s.toShop());
    ASSERT_TRUE(s.chooseItemToHelper());
    EXPECT_EQ(s.shownGold(), std::to_string(500 - kItemPrice));
    GameMainLayer* battle = s.startBattle();
    ASSERT_NE(battle, nullptr);
    // The start carried the item and the helper; the battle has exactly that item.
    const std::string body = s.server->requestsOf("gamestart").back().body;
    EXPECT_NE(body.find("\"helpid\": 9001"), std::string::npos) << body;
    EXPECT_NE(body.find("\"useitem\": [\n        101\n    ]"), std::string::npos) << body;
    int ids[10] = {};
    s.gd()->getUseStageItem(ids);
    EXPECT_EQ(ids[0], 101);
    EXPECT_EQ(ids[1], 0);
    EXPECT_FALSE(s.gd()->isUseStageItemHeld());
    // The helper's hero became the battle's ally.
    ASSERT_NE(s.gd()->getRefViewBattleboard(), nullptr);
    ASSERT_NE(s.gd()->getRefViewBattleboard()->getHelperCreature(), nullptr);
    EXPECT_EQ(s.gd()->getRefViewBattleboard()->getHelperCreature()->getStCreature()->nCreatureID,
              roadkit::kHelperHero);

    ASSERT_NE(s.playToVictory(battle), nullptr);
    ASSERT_TRUE(s.leaveBy(c.button));
    EXPECT_EQ(s.gd()->getGameResult(), c.result);
    ASSERT_NE(s.lobby, nullptr);
    EXPECT_EQ(s.lobby->getCurrTab(), c.tab);
    // The game end's balances; a shop of the next start holds the same item again, once.
    if (c.stage != 0) {
        EXPECT_EQ(s.gd()->m_nSelectStage, c.stage);
        ASSERT_NE(s.road.shop(), nullptr);
        EXPECT_TRUE(s.road.shop()->getTile(0)->isChosen());
        EXPECT_EQ(s.gd()->m_nGold, 5025 - kItemPrice);
    } else {
        EXPECT_EQ(s.gd()->m_nGold, 5025);
    }
}

INSTANTIATE_TEST_SUITE_P(Road, MainRoadExit,
                         ::testing::Values(ExitCase{"Retry", 0, eGAMERESULTSTATE_RETRY, 6, stagetest::kStage},
                                           ExitCase{"Lobby", 1, eGAMERESULTSTATE_LOBBY, 1, 0},
                                           ExitCase{"NextStage", 2, eGAMERESULTSTATE_NEXTSTAGE, 6,
                                                    stagetest::kStage + 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MainRoad, ARankedRunShowsTheRankUpScreenBeforeTheResultsTab) {
    vqtest::Served<MainRoad> s(true);
    ASSERT_TRUE(s.toShop());
    ASSERT_TRUE(s.chooseItemToHelper());
    ASSERT_NE(s.playToVictory(s.startBattle()), nullptr);
    ASSERT_TRUE(s.leaveBy(1));
    ASSERT_NE(s.lobby, nullptr);
    auto* rankUp = dynamic_cast<UI_RankUp*>(s.lobby->getChildByTag(LobbyLayer::kRankUpTag));
    ASSERT_NE(rankUp, nullptr);
    EXPECT_EQ(s.gd()->m_RankUp.nBeforeRank, 5);
    EXPECT_EQ(s.gd()->m_RankUp.nAfterRank, 2);
    s.h.advance(2.1f);
    // The lobby's own requests (its refill tick) may still put the overlay over the screen.
    ASSERT_TRUE(s.road.stepUntil([] {
        return HttpMgr::getInstance()->getOutstandingCount() == 0 && !LoadingMgr::getInstance()->IsShow();
    }));
    s.h.tapNode(rankUp->getChildByTag(UI_RankUp::kTagMenu)->getChildByTag(UI_RankUp::kTagOk));
    s.h.frames(2);
    EXPECT_EQ(s.lobby->getChildByTag(LobbyLayer::kRankUpTag), nullptr);
    EXPECT_EQ(s.gd()->m_nRankUpValue, 0);
    EXPECT_EQ(s.lobby->getCurrTab(), 1);
}

TEST(MainRoad, TheBackKeyFromTheHelperChoiceLeavesTheBalancesAsTheyWere) {
    vqtest::Served<MainRoad> s;
    ASSERT_TRUE(s.toShop());
    ASSERT_TRUE(s.chooseItemToHelper());
    ASSERT_TRUE(s.road.backTo(6));
    EXPECT_EQ(s.gd()->m_nGold, 500 - kItemPrice);  // held once, not twice
    EXPECT_TRUE(s.road.backTo(2));  // the map the stage shop was opened from
    EXPECT_EQ(s.gd()->m_nGold, 500);
    EXPECT_EQ(s.gd()->m_nGem, 40);
    EXPECT_EQ(s.shownGold(), "500");
    EXPECT_EQ(s.server->count("gamestart"), 0u);
}

TEST(MainRoad, AStartTheGuardRefusesLeavesTheBalancesAndTheStaminaAsTheyWere) {
    vqtest::Served<MainRoad> s;
    // The first start's transfer is held, then broken, as every resend of it.
    s.server->on("gamestart", [](const vqtest::GameServer::Request&) {
        return Reply::drop().after(std::chrono::milliseconds(300));
    });
    ASSERT_TRUE(s.toShop());
    ASSERT_TRUE(s.chooseItemToHelper());
    s.road.tapHelperRow(0);
    s.road.tapStart();
    ASSERT_TRUE(HttpMgr::getInstance()->getTagReply("gamestart").pending);
    ASSERT_EQ(s.lobby->getCurrTab(), 2);
    EXPECT_EQ(s.gd()->m_nGold, 500 - kItemPrice);  // held until the start's outcome

    // The road again while the first start is out (the overlay covers the screen: by its calls).
    s.lobby->changeContentLayerWithMenuIndex(6, -1);
    ASSERT_NE(s.road.shop(), nullptr);
    EXPECT_EQ(s.gd()->m_nGold, 500 - kItemPrice);  // the standing hold given back, then held again
    s.road.shop()->CallbackOK(nullptr);
    ASSERT_EQ(s.lobby->getCurrTab(), 7);
    ASSERT_TRUE(s.road.stepUntil([] { return !UISelectHelper::getInstance()->isWaitingForList(); }));
    ASSERT_TRUE(HttpMgr::getInstance()->getTagReply("gamestart").pending);
    UISelectHelper::getInstance()->CallbackOK(nullptr);
    s.h.advance(1.7f);
    // Refused by the guard: the hold is given back and the stamina shows as it is.
    EXPECT_EQ(s.lobby->getCurrTab(), 2);
    EXPECT_EQ(s.gd()->m_nGold, 500);
    EXPECT_EQ(s.shownGold(), "500");
    EXPECT_EQ(s.lobby->getTopStatus()->getStarLabel()->getString(), "5");

    // The first start fails for good (the resend popup's Cancel): nothing is given twice.
    ASSERT_TRUE(s.road.stepUntil([&] { return s.road.popupWith("Resend the request?") != nullptr; }, 3000));
    s.h.tapNode(s.road.popupWith("Resend the request?")->getCancelItem());
    s.h.frames(3);
    EXPECT_FALSE(HttpMgr::getInstance()->getTagReply("gamestart").pending);
    EXPECT_EQ(s.gd()->m_nGold, 500);
    EXPECT_EQ(s.gd()->m_nGem, 40);
    EXPECT_EQ(s.lobby->getTopStatus()->getStarLabel()->getString(), "5");
    EXPECT_EQ(s.road.lobby()->getCurrTab(), 2);
}
