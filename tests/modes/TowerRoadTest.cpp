// The endless tower's road as the player walks it: the lobby's arena button, the event menu, the
// ranking with its replies, the ready screen, the item shop, the start with a key, its reply and
// the lobby's fade into the stage battle in tower mode.

#include <gtest/gtest.h>

#include "battle/scene/GameMainLayer.h"
#include "lobby/ScreenKit.h"
#include "modes/Infiteminfo_StageShop.h"
#include "modes/ModesKit.h"
#include "modes/UIBattleLobby.h"
#include "modes/UIExt1Rank.h"
#include "modes/UIExt1Ready.h"
#include "modes/UI_InfStageShop.h"
#include "support/StageRoad.h"
#include "support/StageScenario.h"

namespace {

using modeskit::first;

// A tower ranking reply: the player (rank 12, 4 %) and three leaders.
std::string towerRanking() {
    // profileJson has to leave its object open, because the ranking fields and the closing brace
    // are appended after it here and for each leader below.
    std::string out = R"({"returncode":1,"myrank":)" +
                      roadkit::profileJson(77, "Mika", stagetest::kHeroes[0], 5) +
                      R"(,"rank":12,"rankpercent":4,"score":800,"highscore":950,"maxstage":7,"trycount":3},)"
                      R"("rankdata":[)";
    for (int r = 1; r <= 3; ++r) {
        if (r > 1) out += ",";
        // Scores fall as the rank number rises: rank 1 is account 8001 with score 4999 and high
        // score 5999, rank 3 is account 8003 with 4997 and 5997.
        out += roadkit::profileJson(8000 + r, "Climber " + std::to_string(r), stagetest::kHeroes[0], 20) +
               R"(,"rank":)" + std::to_string(r) + R"(,"score":)" + std::to_string(5000 - r) +
               R"(,"highscore":)" + std::to_string(6000 - r) + "}";
    }
    return out + "]}";
}

// The constructor registers the replies, table rows and texts before it runs the second lobby
// scene, so everything that lobby asks for or shows is already in place.
struct TowerRoad : stagetest::StageScenario {
    TowerRoad() {
        server->on("ext1totalrank", [](const vqtest::GameServer::Request&) {
            return vqtest::GameServer::Reply::json(towerRanking());
        });
        server->on("ext1friendrank", [](const vqtest::GameServer::Request&) {
            return vqtest::GameServer::Reply::json(towerRanking());
        });
        // The test later looks for this key count and auth key in the game state, which shows that
        // the reply was applied.
        server->on("ext1gamestart", [](const vqtest::GameServer::Request&) {
            return vqtest::GameServer::Reply::json(
                R"({"returncode":1,"currentext1key":2,"playauthkey":8123})");
        });
        // The battle's step count at the end of the test must match this 2.
        putTowerFloors(2);
        // The first row's 100 is the gold that the test expects tile 0 to take.
        roadkit::putInfStoreRows({{1, 100}, {3, 2}});
        uikit::putString(90, "Go");
        uikit::putString(91, "Tower");
        // A lobby of its own, entered after the first one showed the day's attendance sheet.
        gd()->m_bNewDay = false;
        h.runScene(LobbyLayer::scene());
        // The cast leaves lobby null when the scene has no such layer, so the test checks it
        // before use.
        lobby = dynamic_cast<LobbyLayer*>(h.runningScene()->getChildByTag(LobbyLayer::kTag));
    }
    bool idle() {
        return pump([] { return HttpMgr::getInstance()->getOutstandingCount() == 0; });
    }
    // Waits for outstanding replies before looking for the button, since a reply may still change
    // the screen. A failed ASSERT returns only from this helper, so the caller has to check the
    // tab or the reply afterwards to stop the test.
    void tapItem(engine::Node* root, const char* picture) {
        ASSERT_TRUE(idle());
        engine::MenuItemSprite* item = modeskit::itemOf(root, picture);
        ASSERT_NE(item, nullptr) << picture;
        h.tapNode(item);
        h.step();
    }
};

}  // namespace

TEST(TowerRoadTest, FromTheArenaButtonIntoTheTowerBattle) {
    vqtest::Served<TowerRoad> s;
    ASSERT_NE(s.lobby, nullptr);
    ASSERT_TRUE(s.pump([&] { return s.lobby->isEntered(); }));
    ASSERT_TRUE(s.idle());
    // Empties the held items so that the list read at the end holds only what this run buys.
    s.gd()->initInfStageItem();
    const int gold = s.gd()->m_nGold;

    s.lobby->callbackArena(nullptr);
    s.h.step();
    auto* menu = first<UIBattleLobby>(s.h, "UIBattleLobby");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(s.lobby->getCurrTab(), 14);
    engine::Node* towerRow = menu->getRows().at(0);
    std::vector<engine::Node*> all;
    screenkit::collect(towerRow, all);
    engine::MenuItem* enter = nullptr;
    // There is no break, so the last menu item collected under the row is the one tapped.
    for (engine::Node* n : all)
        if (auto* item = dynamic_cast<engine::MenuItem*>(n)) enter = item;
    ASSERT_NE(enter, nullptr);
    s.h.tapNode(enter);
    s.h.step();
    ASSERT_EQ(s.lobby->getCurrTab(), 15);

    // The friend ranking, then the overall ranking, whose reply builds the list.
    ASSERT_TRUE(s.idle());
    // The other requests sent so far are filtered out; the order of the two ranking tags is part
    // of the check.
    const auto sent = s.server->requests();
    std::vector<std::string> rankTags;
    for (const auto& r : sent)
        if (r.tag == "ext1friendrank" || r.tag == "ext1totalrank") rankTags.push_back(r.tag);
    EXPECT_EQ(rankTags, (std::vector<std::string>{"ext1friendrank", "ext1totalrank"}));
    auto* rank = first<UIExt1Rank>(s.h, "UIExt1Rank");
    ASSERT_NE(rank, nullptr);
    // The player's own record and three leaders make four rows, which puts the first leader at
    // index 1.
    ASSERT_EQ(rank->getRows().size(), 4u);
    EXPECT_TRUE(s.h.showsText(rank->getRows().at(1), "Climber 1"));

    s.tapItem(rank, "eternal_rank_btn_ready_01.png");
    ASSERT_EQ(s.lobby->getCurrTab(), 16);
    auto* ready = first<UIExt1Ready>(s.h, "UIExt1Ready");
    ASSERT_NE(ready, nullptr);
    auto* badge =
        dynamic_cast<engine::Sprite*>(ready->getBackground()->getChildByTag(UIExt1Ready::kGradeTag));
    ASSERT_NE(badge, nullptr);
    EXPECT_NE(badge->getTexture()->getPath().find("eternal_ready_level03"), std::string::npos);

    // The ranking's button used the same picture name, so the search starts at the ready screen.
    s.tapItem(ready, "eternal_rank_btn_ready_01.png");
    ASSERT_EQ(s.lobby->getCurrTab(), 17);
    auto* shop = first<UI_InfStageShop>(s.h, "UI_InfStageShop");
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(s.idle());
    s.h.tapNode(shop->getTile(0));
    // The price is taken at the tap, before any start request is sent.
    ASSERT_EQ(s.gd()->m_nGold, gold - 100);

    s.tapItem(shop, "eternal_ready_btn_enter_01.png");
    ASSERT_TRUE(s.pump([] { return HttpMgr::getInstance()->isReplyArrived("ext1gamestart"); }));
    EXPECT_EQ(s.gd()->m_nGameMode, 1);
    EXPECT_EQ(s.gd()->m_nExt1Key, 2);
    EXPECT_EQ(s.gd()->m_nPlayAuthKey, 8123);
    // Game time has to pass for the fade to finish before the battle layer can be found.
    s.h.advance(2.1f);
    GameMainLayer* battle = stagetest::StageScenario::layer();
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(battle->getStepCount(), 2);
    // The run has the item: the price stays off and the tower list names it.
    EXPECT_EQ(s.gd()->m_nGold, gold - 100);
    // Zeroed first, so a slot that is not filled reads 0; slot 1 being 0 shows that just one item
    // was held.
    int items[10] = {};
    s.gd()->getInfStageItem(items);
    EXPECT_EQ(items[0], 101);
    EXPECT_EQ(items[1], 0);
}
