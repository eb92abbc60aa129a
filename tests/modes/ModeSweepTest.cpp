// The mode tabs' requests, each ended every way a wait can end: accepted, refused, dropped by the
// resend popup's Cancel, unreadable, accepted with its follow-up refused. Afterwards the game state
// and the screen hold what the server took, no button stays disabled, and the tab is left by its
// own button and by the back key. The starts' accepted ends fade into a battle: the road tests
// walk those.

#include <tuple>
#include <vector>

#include "heroes/HeroKit.h"
#include "modes/Infiteminfo_StageShop.h"
#include "modes/ModesKit.h"
#include "modes/UIBattleLobby.h"
#include "modes/UIExt1Rank.h"
#include "modes/UIExt2Rank.h"
#include "modes/UI_Ext3AddHero.h"
#include "modes/UI_Ext3Ready.h"
#include "modes/UI_InfStageShop.h"
#include "social/UISelectHelper.h"
#include "lobby/UITopStatus.h"
#include "support/RequestSweep.h"
#include "support/StageRoad.h"
#include "heroes/InventoryMgr.h"
#include "ui/widgets/SpriteHeroCard.h"

namespace {

using lobbykit::Reply;
using modeskit::first;
using modeskit::itemOf;
using vqtest::GameSnapshot;
using vqtest::SweepEnd;

constexpr int kStage = 14;  // above the login's best stage

// The stored soul party's first slots.
std::vector<int> soulParty(int n = 4) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(GameDataMgr::getInstance()->getExt3Member(i));
    return out;
}

// A ranking reply of `n` leaders after the player's own record.
std::string rankingReply(int n) {
    std::string out = R"({"returncode":1,"myrank":{"accountid":77,"rank":9,"score":5},"rankdata":[)";
    for (int r = 1; r <= n; ++r)
        out += (r > 1 ? "," : "") + std::string(R"({"accountid":)") + std::to_string(8000 + r) +
               R"(,"rank":)" + std::to_string(r) + R"(,"score":)" + std::to_string(900 - r) + "}";
    return out + "]}";
}

class ModeSweep : public herokit::HeroKit, public ::testing::WithParamInterface<std::tuple<int, SweepEnd>> {
public:
    using Steps = SweepSteps;
    using Build = Steps (*)(ModeSweep&);

    // What the row checks beside the snapshot, once the request has ended (taken: the server
    // took it). Runs before the screen is left, or after the sweep when the reply left it.
    std::function<void(bool taken)> check;

    // The claim button of a ready screen; the reply posts the mail and quest lists.
    static Steps claim(ModeSweep& t, int tab, const char* tag, bool GameDataMgr::*flag) {
        Steps s;
        s.tab = tab;
        s.tag = tag;
        s.followUp = "maillist";
        s.args = [flag] { gd()->*flag = false; };
        s.send = [&t] {
            t.h.tapNode(itemOf(t.lobby()->getContentLayer(), "eternal_ready_btn_reward02_01.png"));
        };
        s.accepted = [](GameSnapshot&) {};
        s.leave = [&t] { t.leaveToRanking(); };
        // Taken: the reward is claimed; else the button claims again.
        t.check = [flag](bool taken) { EXPECT_EQ(gd()->*flag, taken) << "the claimed flag"; };
        return s;
    }
    static Steps towerReward(ModeSweep& t) { return claim(t, 16, "ext1reward", &GameDataMgr::m_bExt1Reward); }
    static Steps pvpReward(ModeSweep& t) { return claim(t, 19, "ext2reward", &GameDataMgr::m_bExt2Reward); }

    // A ranking screen's requests: its close button, the event menu's row, back on the ranking.
    template <class Screen>
    static Steps ranking(ModeSweep& t, int tab, int row, const char* tag, const char* type, int (*stored)()) {
        Steps s;
        s.tab = tab;
        s.tag = tag;
        s.serve = [&t, tag](bool) {
            t.server.on(tag, [](const vqtest::GameServer::Request&) { return Reply::json(rankingReply(3)); });
        };
        s.send = [&t, row] {
            t.tapClose(t.lobby()->getContentLayer());
            auto* menu = first<UIBattleLobby>(t.h, "UIBattleLobby");
            ASSERT_NE(menu, nullptr);
            std::vector<engine::Node*> all;
            screenkit::collect(menu->getRows().at(static_cast<size_t>(row)), all);
            for (engine::Node* n : all)
                if (auto* item = dynamic_cast<engine::MenuItem*>(n)) {
                    t.h.tapNode(item);
                    return;
                }
            FAIL() << "no button on the menu's row";
        };
        s.prepare = [&t, stored] { t.ranksBefore = stored(); };
        s.accepted = [](GameSnapshot&) {};
        s.leave = [&t] { t.tapClose(t.lobby()->getContentLayer()); };
        // The list holds the reply's leaders only when taken and the screen shows them; with no
        // reply its list area stays empty.
        t.check = [&t, stored, type](bool taken) {
            EXPECT_EQ(stored(), taken ? 4 : t.ranksBefore) << "the ranking held";
            auto* screen = first<Screen>(t.h, type);
            ASSERT_NE(screen, nullptr);
            EXPECT_EQ(static_cast<int>(screen->getRows().size()), taken ? stored() : 0) << "the ranking shown";
        };
        return s;
    }
    static int towerRanks() { return gd()->getExt1RankDataSize(); }
    static int pvpRanks() { return gd()->getExt2RankSize(); }
    static Steps towerRanking(ModeSweep& t) { return ranking<UIExt1Rank>(t, 15, 0, "ext1totalrank", "UIExt1Rank", towerRanks); }
    static Steps pvpRanking(ModeSweep& t) { return ranking<UIExt2Rank>(t, 18, 1, "ext2totalrank", "UIExt2Rank", pvpRanks); }

    // Heroes 101 and 102 of the soul party swapped: card 0, then card 1.
    static Steps soulMove(ModeSweep& t) {
        Steps s;
        s.tab = 22;
        s.tag = "soulparty";
        s.prepare = [&t] {
            ASSERT_NE(t.ready(), nullptr);
            t.h.tapNode(t.ready()->getCard(0));
            t.h.frames(1);
        };
        s.send = [&t] { t.h.tapNode(t.ready()->getCard(1)); };
        s.accepted = [](GameSnapshot&) {};
        s.leave = [&t] {
            t.readMessages(t.ready());
            t.tapClose(t.ready());
        };
        t.check = [&t](bool taken) {
            const std::vector<int> party = taken ? std::vector<int>{102, 101, 0, 0} : std::vector<int>{101, 102, 0, 0};
            EXPECT_EQ(soulParty(), party) << "the stored soul party";
            ASSERT_NE(t.ready(), nullptr);
            EXPECT_EQ(t.cardsShown(), party) << "the soul party shown";
            EXPECT_FALSE(t.ready()->isMoveMode());
        };
        return s;
    }
    // Hero 103 into the soul party: its grid card, then the OK.
    static Steps soulAdd(ModeSweep& t) {
        Steps s;
        s.tab = 23;
        s.tag = "soulparty";
        s.args = [] { gd()->setExt3AddSlot(-1); };
        s.prepare = [&t] {
            SpriteHeroCard* card = InventoryMgr::getInstance()->getSpriteHeroCardWithSequenceID(103);
            ASSERT_NE(card, nullptr);
            card->clickEnd(vqtest::EngineHarness::worldCenter(card));
            t.h.frames(1);
        };
        s.send = [&t] { t.h.tapNode(itemOf(t.lobby()->getContentLayer(), "loser_hero_btn_01.png")); };
        s.accepted = [](GameSnapshot&) {};
        s.leave = [&t] { t.tapClose(t.lobby()->getContentLayer()); };
        t.check = [&t](bool taken) {
            EXPECT_EQ(soulParty(), (taken ? std::vector<int>{101, 102, 103, 0} : std::vector<int>{101, 102, 0, 0}))
                << "the stored soul party";
            // Taken: the ready screen shows the new party; else the picks can be sent again.
            EXPECT_EQ(t.lobby()->getCurrTab(), taken ? 22 : 23);
        };
        return s;
    }

    // The starts; only their ends that keep the lobby are swept.
    // The tower with one item held: the shop's enter button with a key.
    static Steps towerStart(ModeSweep& t) {
        Steps s;
        s.tab = 17;
        s.tag = "ext1gamestart";
        s.args = [] {
            gd()->initInfStageItem();
            gd()->m_nExt1Key = 2;
        };
        s.prepare = [&t] {
            auto* shop = first<UI_InfStageShop>(t.h, "UI_InfStageShop");
            ASSERT_NE(shop, nullptr);
            t.h.tapNode(shop->getTile(0));
            t.h.frames(1);
            ASSERT_EQ(gd()->m_nGold, 4900) << "the price held";
        };
        s.send = [&t] { t.h.tapNode(itemOf(t.lobby()->getContentLayer(), "eternal_ready_btn_enter_01.png")); };
        s.leave = [&t] { t.tapClose(t.lobby()->getContentLayer()); };
        t.check = [&t](bool) {
            EXPECT_EQ(gd()->m_nExt1Key, 2);
            auto* shop = first<UI_InfStageShop>(t.h, "UI_InfStageShop");
            ASSERT_NE(shop, nullptr);
            EXPECT_TRUE(shop->getTile(0)->isChosen()) << "the held item stays chosen with its price";
        };
        t.afterLeave = [] { EXPECT_EQ(gd()->m_nGold, 5000) << "the hold came back"; };
        return s;
    }
    // PvP with a key and few friendship points: the enter button matches at once.
    static Steps pvpStart(ModeSweep& t) {
        Steps s;
        s.tab = 19;
        s.tag = "ext2gamestart";
        s.args = [] {
            gd()->m_nExt2Key = 2;
            gd()->m_nFriendPoint = 0;
        };
        s.send = [&t] { t.h.tapNode(itemOf(t.lobby()->getContentLayer(), "fight_ready_btn_enter_01.png")); };
        s.leave = [&t] { t.leaveToRanking(); };
        t.check = [](bool) {
            EXPECT_EQ(gd()->m_nExt2Key, 2);
            EXPECT_EQ(gd()->m_pPVPEnemy, nullptr) << "no enemy matched";
        };
        return s;
    }
    // The soul dungeon with a ticket: the ready screen's enter button.
    static Steps soulStart(ModeSweep& t) {
        Steps s;
        s.tab = 22;
        s.tag = "ext3start";
        s.send = [&t] { t.h.tapNode(itemOf(t.ready(), "loser_ready_btn2_01.png")); };
        s.leave = [&t] { t.tapClose(t.ready()); };
        t.check = [](bool) {
            EXPECT_EQ(gd()->m_nExt3Ticket, 4);
            EXPECT_EQ(gd()->m_nGameMode, 0);
        };
        return s;
    }

    // Stage 14 from the helper choice, no helper chosen: its start button, then the star's flight
    // before the lobby sends the start and shows the world map.
    static Steps stageStart(ModeSweep& t) {
        Steps s;
        s.tab = 7;
        s.tag = "gamestart";
        s.args = [] {
            gd()->m_nSelectStage = kStage;
            gd()->m_nStamina = 10;
        };
        s.send = [&t] {
            engine::Node* menu = UISelectHelper::getInstance()->getStartMenu();
            ASSERT_NE(menu, nullptr);
            t.h.tapNode(menu->getChildren().front());
        };
        s.leave = [&t] { t.tapBottom(1); };
        t.check = [&t](bool) {
            EXPECT_EQ(gd()->m_nStamina, 10);
            EXPECT_EQ(t.lobby()->getTopStatus()->getStarLabel()->getString(), "10") << "the stamina shown";
        };
        return s;
    }

    // A ready screen's close button leads to its ranking, which asks its lists: once they are in,
    // the main tab's button, so that the back key starts from the ready screen on a path of its own.
    void leaveToRanking() {
        const int tab = lobby()->getCurrTab();
        tapClose(lobby()->getContentLayer());
        EXPECT_NE(lobby()->getCurrTab(), tab) << "its own button";
        ASSERT_TRUE(settle());
        expectFree(lobby(), "on the ranking");
        tapBottom(1);
    }
    // Taps the OK of a one-button message on `root`, as the player reads it.
    void readMessages(engine::Node* root) {
        for (engine::Node* n : h.byType("CustomPopup")) {
            auto* box = static_cast<CustomPopup*>(n);
            for (engine::Node* p = box; p; p = p->getParent())
                if (p == root && box->getOkItem() && !box->getCancelItem()) {
                    h.tapNode(box->getOkItem());
                    h.frames(2);
                    return;
                }
        }
    }

    std::function<void()> afterLeave;
    int ranksBefore = 0;

protected:
    void serverSetUp() override {
        for (int text : {5071, 5072, 5073, 5088, 5171, 5181, 5183, 5187, 5188, 60, 61, 62})
            uikit::putString(text, ("T" + std::to_string(text)).c_str());
        uikit::installManifest(h, roadkit::manifestLines());
        roadkit::putRoadTexts();
        roadkit::putInfStoreRows({{1, 100}});
        server.on("soulparty", [](const vqtest::GameServer::Request& r) {
            // Echoes the party sent.
            const size_t open = r.body.find('[', r.body.find("\"members\"")), close = r.body.find(']', open);
            std::string ids;
            for (char ch : r.body.substr(open + 1, close - open - 1))
                if ((ch >= '0' && ch <= '9') || ch == ',') ids += ch;
            return Reply::json(R"({"returncode":1,"soulparty":[)" + ids + "]}");
        });
        // The rankings of a first visit: the player and one leader.
        for (const char* tag : {"ext1totalrank", "ext1friendrank", "ext2totalrank", "ext2friendrank"})
            server.on(tag, [](const vqtest::GameServer::Request&) { return Reply::json(rankingReply(1)); });
        server.on("ext1reward", [](const vqtest::GameServer::Request&) {
            return Reply::json(R"({"returncode":1,"type":1,"value":300})");
        });
        server.on("ext2reward", [](const vqtest::GameServer::Request&) {
            return Reply::json(R"({"returncode":1,"type":1,"value":300})");
        });
    }
    void heroSetUp() override {
        uikit::putRow(TableMgr::getInstance()->m_mapStage, kStage)->nStamina = 4;
        gd()->initExt3Member();
        gd()->setExt3Member(0, 101);
        gd()->setExt3Member(1, 102);
        gd()->setDailySoulType(2);
        gd()->setExt3Level(1);
        gd()->m_nExt3Ticket = 4;
        gd()->setDailySoul(0);
    }
    UI_Ext3Ready* ready() const { return screenkit::firstOf<UI_Ext3Ready>(h.runningScene()); }
    std::vector<int> cardsShown() const {
        std::vector<int> out;
        for (int i = 0; i < 4; ++i) {
            SpriteHeroCard* card = ready()->getCard(i);
            const stInvenCharacterInfo* hero = card ? card->getCharacterInfo() : nullptr;
            out.push_back(hero ? hero->nSequenceID : 0);
        }
        return out;
    }
};

struct ModeRow {
    const char* name;
    ModeSweep::Build steps;  // null: not driven
    const char* why;         // why not driven, or why its taken ends are not swept
    bool starts = false;     // accepted, it leaves the lobby for a battle
};

// Every request the mode tabs' buttons send.
const ModeRow kModeRows[] = {
    {"TowerReward", ModeSweep::towerReward, nullptr},
    {"PvpReward", ModeSweep::pvpReward, nullptr},
    {"TowerRanking", ModeSweep::towerRanking, "its reply posts no follow-up"},
    {"PvpRanking", ModeSweep::pvpRanking, "its reply posts no follow-up"},
    {"SoulPartyMove", ModeSweep::soulMove, "its reply posts no follow-up"},
    {"SoulPartyAdd", ModeSweep::soulAdd, "its reply posts no follow-up"},
    {"TowerStart", ModeSweep::towerStart,
     "accepted, the lobby fades into the tower battle: TowerRoadTest walks it", true},
    {"PvpStart", ModeSweep::pvpStart,
     "accepted, the versus screen opens and fades into the PvP battle: Ext2ScreensTest walks the accepted "
     "start",
     true},
    {"SoulStart", ModeSweep::soulStart,
     "accepted, the lobby fades into the soul-dungeon battle: the grave scenario starts it that way", true},
    {"StageStart", ModeSweep::stageStart,
     "accepted, the lobby fades into the stage battle: MainRoadTest walks it, with a held item", true},
    {"Continue", nullptr, "the continue offer is the battle scene's, not a lobby tab's: the stage end tests"},
    {"RankVisit", nullptr,
     "the ranking's visit button sends the friend family's \"friendvisit\", whose reply opens the friend's "
     "scene over the lobby; not driven here"},
};

TEST_P(ModeSweep, TheTabShowsWhatTheServerTookAndStaysUsable) {
    const auto [index, end] = GetParam();
    const ModeRow& row = kModeRows[index];
    if (!row.steps) GTEST_SKIP() << row.why;
    const bool taken = vqtest::sweepTaken(end);
    if (row.starts && taken) GTEST_SKIP() << row.why;
    Steps steps = row.steps(*this);
    if (end == SweepEnd::FollowUpFailed && !steps.followUp) GTEST_SKIP() << row.why;
    bool checked = false;
    const auto runCheck = [&] {
        if (checked || !check) return;
        checked = true;
        SCOPED_TRACE("the mode state");
        check(taken);
    };
    const auto leave = steps.leave;
    steps.leave = [&, leave] {
        runCheck();
        leave();
        if (afterLeave) afterLeave();
    };
    sweep(steps, end);
    runCheck();
}

INSTANTIATE_TEST_SUITE_P(Requests, ModeSweep, ::testing::ValuesIn(vqtest::sweepCases(kModeRows)),
                         [](const ::testing::TestParamInfo<vqtest::SweepCase>& i) {
                             return vqtest::sweepCaseName(kModeRows, i.param);
                         });

}  // namespace
