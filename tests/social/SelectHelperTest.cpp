// The helper choice as the player meets it after the stage item shop: the list that waits for its
// own reply and pages ten helpers at a time, choosing and un-choosing, the stage ranking, the
// checks of the start and the start itself with its star flight, and Cancel.

#include <chrono>
#include <string>

#include "lobby/LobbyKit.h"
#include "lobby/ScreenKit.h"
#include "lobby/UITopStatus.h"
#include "social/UIRankViewRow.h"
#include "support/StageRoad.h"

namespace {

constexpr int kStage = 14;  // above the login's best stage 12
constexpr int kCost = 4;

class SelectHelper : public lobbykit::LobbyKit {
protected:
    void serverSetUp() override {
        uikit::installManifest(h, roadkit::manifestLines());
        roadkit::putRoadTexts();
        server.on("helperlist", [this](const lobbykit::GameServer::Request&) {
            return lobbykit::Reply::json(roadkit::helperList(helpers, badAt)).after(listDelay);
        });
        server.on("getrank", [](const lobbykit::GameServer::Request&) {
            return lobbykit::Reply::json(roadkit::stageRank(5));
        });
        server.on("gamestart", [](const lobbykit::GameServer::Request&) {
            return lobbykit::Reply::json(R"({"returncode":-1})");
        });
    }
    void beforeLobby() override {
        TB_STAGE* stage = uikit::putRow(TableMgr::getInstance()->m_mapStage, kStage);
        stage->nStamina = kCost;
        roadkit::putHeroRow();
        gd()->m_nSelectStage = kStage;
        gd()->m_nStamina = 10;
    }
    // Tab 7 opened and its list built.
    void open() {
        lobby()->changeContentLayerWithMenuIndex(7, -1);
        ASSERT_TRUE(road.stepUntil([] { return !UISelectHelper::getInstance()->isWaitingForList(); }));
        h.frames(2);
    }
    static UISelectHelper* helper() { return UISelectHelper::getInstance(); }
    std::string nameOfRow(int i) {
        engine::Node* row = helper()->getRow(i);
        auto* label =
            row ? dynamic_cast<engine::LabelTTF*>(row->getChildByTag(UISelectHelper::kTagName)) : nullptr;
        return label ? label->getString() : std::string();
    }
    bool marked(int i) {
        engine::Node* row = helper()->getRow(i);
        return row && row->getChildByTag(UISelectHelper::kTagMarker)->isVisible();
    }
    void scrollTo(bool end) {
        engine::TableView* table = helper()->getTableView();
        table->setContentOffset(end ? table->maxContainerOffset() : table->minContainerOffset(), false);
    }
    std::string startBody() {
        if (!road.stepUntil([&] { return server.count("gamestart") > 0; })) return {};
        return server.requestsOf("gamestart").back().body;
    }

    int helpers = 3;
    int badAt = -1;
    std::chrono::milliseconds listDelay{0};
    roadkit::Road road{h};
};

}  // namespace

TEST_F(SelectHelper, TheListWaitsForItsOwnReplyThenPagesTenHelpersAtATime) {
    helpers = 25;
    listDelay = std::chrono::milliseconds(400);
    auto* stale = new stFriendInfo();  // a friend list left by the friends popup
    gd()->setFriendManage(stale);
    lobby()->changeContentLayerWithMenuIndex(7, -1);
    // The overlay going away early (another request's reply) does not fool the wait.
    for (int i = 0; i < 5 && LoadingMgr::getInstance()->IsShow(); ++i) LoadingMgr::getInstance()->HideLoading();
    ASSERT_FALSE(LoadingMgr::getInstance()->IsShow());
    h.frames(3);
    EXPECT_TRUE(helper()->isWaitingForList());
    EXPECT_EQ(helper()->getTableView(), nullptr);
    EXPECT_FALSE(helper()->getRankHolder()->getChildren().empty());  // the spinner turns
    ASSERT_TRUE(road.stepUntil([] { return !UISelectHelper::getInstance()->isWaitingForList(); }));
    ASSERT_TRUE(replyOf("getrank"));
    h.frames(1);
    // The stage ranking: the top three and the player's own entry, the spinner gone.
    auto* ranking = screenkit::firstOf<UIRankViewRow>(helper()->getBackground());
    ASSERT_NE(ranking, nullptr);
    EXPECT_EQ(ranking->getDeckAccountID(0), 8001u);
    EXPECT_EQ(ranking->getDeckAccountID(3), 77u);
    EXPECT_TRUE(helper()->getRankHolder()->getChildren().empty());
    EXPECT_EQ(gd()->getFriendManageSize(), 25) << "emptied before it was asked for";
    ASSERT_EQ(helper()->getRowCount(), 10);
    EXPECT_EQ(nameOfRow(0), "Helper 0");
    EXPECT_EQ(helper()->getStaminaCost(), kCost);

    // Helper 2 chosen on page 0, marked again when the list comes back to it.
    road.tapHelperRow(2);
    EXPECT_TRUE(marked(2));
    const int pages[][3] = {{1, 10, 10}, {2, 20, 5}, {2, 20, 5}};  // the last page has no next
    for (const auto& p : pages) {
        scrollTo(true);
        EXPECT_EQ(helper()->getPage(), p[0]);
        EXPECT_EQ(nameOfRow(0), "Helper " + std::to_string(p[1]));
        EXPECT_EQ(helper()->getRowCount(), p[2]);
    }
    EXPECT_FALSE(helper()->isChosen());
    EXPECT_EQ(helper()->getChosenAccountID(), roadkit::kHelperAccount + 2);
    for (int page : {1, 0, 0}) {
        scrollTo(false);
        EXPECT_EQ(helper()->getPage(), page);
    }
    EXPECT_TRUE(marked(2));
    EXPECT_TRUE(helper()->isChosen());
}

TEST_F(SelectHelper, AHelperWithoutACreatureRowIsLeftOutAndAnEmptyListSaysSo) {
    badAt = 1;
    open();
    ASSERT_EQ(helper()->getRowCount(), 2);
    EXPECT_EQ(nameOfRow(1), "Helper 2");
    lobby()->changeContentLayerWithMenuIndex(1, -1);
    helpers = 0;
    open();
    EXPECT_EQ(helper()->getRowCount(), 0);
    EXPECT_TRUE(screenkit::hasText(helper()->getBackground(), "T5430"));
}

TEST_F(SelectHelper, TouchingTheChosenRowAgainLeavesNoHelper) {
    open();
    road.tapHelperRow(1);
    road.tapHelperRow(0);
    EXPECT_TRUE(marked(0));
    EXPECT_FALSE(marked(1));
    road.tapHelperRow(0);
    EXPECT_FALSE(marked(0));
    EXPECT_EQ(helper()->getChosenAccountID(), 0);
    road.tapStart();
    EXPECT_NE(startBody().find("\"helpid\": 0"), std::string::npos);
    EXPECT_EQ(gd()->m_pHelperInfo, nullptr);
}

TEST_F(SelectHelper, TheStartStoresACopyOfTheHelpersHeroAndFliesTheStar) {
    open();
    road.tapHelperRow(2);
    h.tapNode(helper()->getStartMenu()->getChildren().front());
    // The chosen hero is the game state's own copy, with its stats from the creature row.
    const stInvenCharacterInfo* copy = gd()->m_pHelperInfo;
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(gd()->m_nHelperAccountID, roadkit::kHelperAccount + 2);
    EXPECT_EQ(copy->nTableID, roadkit::kHelperHero);
    EXPECT_EQ(copy->nLevel, 12);
    EXPECT_EQ(copy->nEnchant, 2);
    EXPECT_EQ(copy->nGrade, 3);
    EXPECT_GT(copy->getHP(), 0);
    // The flight: nothing takes a touch, the cost falls off the stamina shown, then the start.
    EXPECT_NE(helper()->getChildByTag(UISelectHelper::kBlockTag), nullptr);
    EXPECT_EQ(server.count("gamestart"), 0u);
    h.advance(1.1f);
    EXPECT_EQ(lobby()->getTopStatus()->getStarLabel()->getString(), std::to_string(10 - kCost));
    h.advance(0.6f);
    EXPECT_NE(startBody().find("\"helpid\": 9003"), std::string::npos);
    EXPECT_EQ(lobby()->getCurrTab(), 2);
    EXPECT_FALSE(helper()->isShow());
    // First time on stage 14 outside a lesson: its stage event.
    bool stageEvent = false;
    for (const auto& c : platform::JniHelper::getInstance()->callsOf("adbrixfirst"))
        stageEvent |= c.args.at(0).s == "Stage_14_Start";
    EXPECT_TRUE(stageEvent);
    // The server refuses: the stamina shows as it was.
    ASSERT_TRUE(replyOf("gamestart"));
    h.frames(2);
    EXPECT_EQ(lobby()->getTopStatus()->getStarLabel()->getString(), "10");
}

namespace {

struct CheckCase {
    const char* name;
    int stamina;
    int heroMax;
    int items;
    const char* text;  // the popup, null when the start goes on at once
    bool confirm;
};

class SelectHelperChecks : public SelectHelper, public ::testing::WithParamInterface<CheckCase> {};

}  // namespace

TEST_P(SelectHelperChecks, StaminaThenHeroRoomThenItemRoom) {
    const CheckCase& c = GetParam();
    open();
    gd()->m_nStamina = c.stamina;
    gd()->m_nHeroInvenMax = c.heroMax;
    uikit::putRow(TableMgr::getInstance()->m_mapEquip, 1)->nID = 1;
    for (int i = 0; i < c.items; ++i) {
        auto* item = new stInvenItemInfo();
        item->nSequenceID = 7000 + i;
        item->nTableID = 1;
        gd()->setItemInvenData(item);
    }
    h.tapNode(helper()->getStartMenu()->getChildren().front());
    h.frames(1);
    if (c.text) {
        CustomPopup* popup = road.popupWith(c.text);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->getCancelItem() != nullptr, c.confirm);
        if (!c.confirm) {
            h.advance(2.f);
            EXPECT_EQ(server.count("gamestart"), 0u);
            EXPECT_EQ(lobby()->getCurrTab(), 7);
            return;
        }
        h.tapNode(popup->getOkItem());
    }
    h.advance(1.7f);
    EXPECT_FALSE(startBody().empty());
}

INSTANTIATE_TEST_SUITE_P(Start, SelectHelperChecks,
                         ::testing::Values(CheckCase{"StaminaEqualToTheCost", kCost, 50, 0, nullptr, false},
                                           CheckCase{"OneStaminaShort", kCost - 1, 50, 0, "T5371", false},
                                           CheckCase{"HeroesFull", 10, 3, 0, "T5372", true},
                                           CheckCase{"ItemsFull", 10, 50, 50, "T5373", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SelectHelper, CancelGivesTheShopsPricesBackAndALessonLocksIt) {
    roadkit::putStoreRows({{1, 100}});
    lobby()->changeContentLayerWithMenuIndex(6, -1);
    road.tapTile(0);
    ASSERT_TRUE(road.toHelper());
    gd()->m_nTutorialStep = 6;
    engine::Sprite* close = screenkit::spriteOf(helper()->getBackground(), "common_btn_close_01.png");
    h.tapNode(close);
    EXPECT_EQ(lobby()->getCurrTab(), 7);
    EXPECT_EQ(gd()->m_nGold, 400);
    gd()->m_nTutorialStep = 0;
    h.tapNode(close);
    h.frames(2);
    EXPECT_EQ(lobby()->getCurrTab(), 2);
    EXPECT_EQ(gd()->m_nGold, 500);
    EXPECT_EQ(gd()->getUseStageItemSize(), 0);
    // The next visit of the shop starts with no choice.
    lobby()->changeContentLayerWithMenuIndex(6, -1);
    EXPECT_FALSE(road.shop()->getTile(0)->isChosen());
    EXPECT_EQ(gd()->m_nGold, 500);
}
