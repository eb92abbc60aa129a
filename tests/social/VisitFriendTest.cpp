// The friend visit popup: the party on the map, its cards and the hero popup they open, closing by
// OK and by the back key, a second visit, and the friendly fight's button and the whole fight from it.

#include <gtest/gtest.h>

#include <cstdio>

#include "battle/scene/UI_GameSuccess.h"
#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "heroes/HeroPopup.h"
#include "modes/UIExt2Load.h"
#include "social/FriendKit.h"
#include "social/UI_VisitFriend.h"
#include "support/MessengerBridge.h"
#include "support/PvpScenario.h"

namespace {

using friendkit::FriendKit;
using friendkit::Reply;

// Fixture for tests that open the visit popup from a canned server reply. A test gets its popup
// from visit(), which returns null when the visit does not settle, so each test asserts on the
// pointer before using it.
class VisitFriend : public FriendKit {
protected:
    // A visit of account `account` through the "friendvisit" reply; `heroes` is its "inven" array.
    UI_VisitFriend* visit(unsigned account, const std::string& heroes) {
        stFriendBasicInfo rec;
        rec.nAccountID = account;
        std::snprintf(rec.szUserID, sizeof rec.szUserID, "%u", account);
        std::snprintf(rec.szName, sizeof rec.szName, "Visited%u", account);
        // The reply below carries only the party, so the name the tests look for comes from this
        // record: account 5 gives "Visited5". It has to be in the game data before the request
        // goes out.
        gd()->setvisitFriendData(&rec);
        setReply("friendvisit", R"({"returncode":1,"party":{"readerid":1},"inven":)" + heroes + "}");
        HttpMgr::getInstance()->CSFriendVisit(rec.szUserID);
        if (!settle()) return nullptr;
        // The popup is looked up by its tag only after two more frames, so that the lobby has had
        // time to put it up.
        h.frames(2);
        return popup();
    }
    UI_VisitFriend* popup() const {
        return dynamic_cast<UI_VisitFriend*>(lobby()->getChildByTag(LobbyLayer::kVisitPopupTag));
    }
    // Counts the lobby's direct children with the popup's tag. A lookup by tag returns a single
    // node and would hide a second popup left behind.
    static int visitPopups(engine::Node* lobby) {
        int n = 0;
        for (engine::Node* c : lobby->getChildren())
            if (c->getTag() == LobbyLayer::kVisitPopupTag) ++n;
        return n;
    }
    // Hands a new messenger record holding nothing but the user id to the game data; it is not
    // deleted here.
    static void addMessenger(const char* id) {
        auto* k = new stKakaoFriendInfo();
        std::snprintf(k->szUserID, sizeof k->szUserID, "%s", id);
        gd()->setFriendKakao(k);
    }
    static const char* const kParty;
};

// Leader 11 at level 20 with enchant 3; member 3 (place 3) of a creature the tables do not know.
const char* const VisitFriend::kParty =
    R"([{"id":1,"tableid":11,"level":20,"enchant":3},{"id":2,"tableid":10,"level":5},)"
    R"({"id":3,"tableid":10,"level":6},{"id":4,"tableid":999,"level":7},{"id":5,"tableid":10,"level":8}])";

}  // namespace

TEST_F(VisitFriend, ShowsThePartyOnTheMapAndItsCardsOpenTheHeroPopup) {
    // Each expected text follows from an entry of kParty: the leader's level 20 and enchant 3 give
    // "Lv.20 Archer+3", and an entry without "enchant" shows no plus sign.
    UI_VisitFriend* p = visit(5, kParty);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(screenkit::hasText(p, "Visited5"));
    EXPECT_TRUE(screenkit::hasText(p, "Lv.20 Archer+3"));
    EXPECT_TRUE(screenkit::hasText(p, "Lv.5 Knight"));
    EXPECT_TRUE(screenkit::hasText(p, "T143"));
    // The unknown member 3 stands in as the empty place at (65, 160).
    const auto standIns = screenkit::spritesOf(p, "lobby/main_ai.png");
    ASSERT_EQ(standIns.size(), 1u);
    EXPECT_EQ(standIns[0]->getPosition(), engine::Point(65, 160));
    EXPECT_NE(screenkit::spriteOf(p, "friend/friend_frame.png"), nullptr);

    // A card opens the hero popup of type 6 on the lobby.
    engine::Node* cards = p->getCardLayer();
    ASSERT_NE(cards, nullptr);
    engine::MenuItem* tap = screenkit::firstOf<engine::MenuItem>(cards);
    ASSERT_NE(tap, nullptr);
    // The handler is called directly with the first menu item of the card layer. That card is the
    // leader's, which is why the hero popup must hold table id 11.
    p->callbackHeroCard(tap);
    auto* hero = dynamic_cast<HeroPopup*>(lobby()->getChildByTag(HeroPopup::kTag));
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->getPopupType(), 6);
    EXPECT_EQ(hero->getHero()->nTableID, 11);
}

TEST_F(VisitFriend, OkAndTheBackKeyCloseItLeavingNothingRunning) {
    // Each pass opens its own popup, so the second one also shows that a visit works after an
    // earlier popup was closed.
    for (bool backKey : {false, true}) {
        SCOPED_TRACE(backKey);
        UI_VisitFriend* p = visit(5, kParty);
        ASSERT_NE(p, nullptr);
        engine::ActionManager* actions = engine::Director::getInstance()->getActionManager();
        const size_t running = actions->actionCount();
        // The popup has to have actions running while it is open, or the later check for fewer
        // actions would prove nothing.
        ASSERT_GT(running, 0u);
        if (backKey)
            h.backKey();
        else
            p->callbackBtnOK(nullptr);
        h.frames(2);
        EXPECT_EQ(popup(), nullptr);
        // Asks for fewer actions, not for none, as the lobby underneath may keep some of its own
        // running.
        EXPECT_LT(actions->actionCount(), running);
        EXPECT_EQ(screenkit::spriteOf(lobby(), "friend/friend_frame.png"), nullptr);
        EXPECT_EQ(lobby()->getCurrTab(), 1);
    }
}

TEST_F(VisitFriend, ASecondVisitReplacesTheFirst) {
    ASSERT_NE(visit(5, kParty), nullptr);
    // The first popup is left open on purpose; the second visit has to take its place. The count
    // checks that one remains, and the name that it is the newer.
    UI_VisitFriend* second = visit(6, R"([{"id":1,"tableid":10,"level":2}])");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(visitPopups(lobby()), 1);
    EXPECT_STREQ(second->getFriend()->szName, "Visited6");
}

TEST_F(VisitFriend, TheFightButtonNeedsAnotherPlayerWithAMessengerRecord) {
    // One row per situation: the account visited, whether it has a messenger record, and whether
    // the fight button must show. The third row has a record and still expects no button, so the
    // record alone is not enough: the account must also be another player's.
    struct Case {
        unsigned account;
        bool messenger;
        bool button;
    } cases[] = {{5, false, false}, {5, true, true}, {77, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        // Resets the messenger list so that a record added in one pass does not count in the next.
        gd()->initFriendKakao();
        if (c.messenger) addMessenger(std::to_string(c.account).c_str());
        UI_VisitFriend* p = visit(c.account, kParty);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(screenkit::spriteOf(p, "main_btn_friend_01_jp.png") != nullptr, c.button);
    }
}

TEST_F(VisitFriend, AFriendlyFightPushesThePassThroughSceneOverTheLobbyAndSendsNothing) {
    // The messenger record comes from a Friends answer, through the popup's handler of it.
    vqtest::MessengerBridge bridge;
    bridge.answer(vqtest::MessengerBridge::kDone,
                  R"({"action":"Friends","result":{"app_friends_info":[{"user_id":5,"nickname":"Five"}]}})");
    h.frames(1);
    UI_Friend::getInstance()->onAppFriendsComplete();
    ASSERT_TRUE(settle());
    // The fight button depends on this record, so the test stops here if the answer did not
    // produce it.
    ASSERT_NE(gd()->getFriendKakaoWithUserID("5"), nullptr);
    UI_VisitFriend* p = visit(5, kParty);
    ASSERT_NE(p, nullptr);
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // Taken after the visit's own request, so that the comparison below covers only what the
    // button sends.
    const size_t sent = server.total();
    ASSERT_NE(screenkit::spriteOf(p, "main_btn_friend_01_jp.png"), nullptr);
    p->callbackBtnFriendFight(nullptr);
    h.frames(3);
    EXPECT_EQ(server.total(), sent);
    engine::Scene* passThrough = engine::Director::getInstance()->getRunningScene();
    ASSERT_NE(passThrough, scene);
    EXPECT_FALSE(h.byType("DummySceneLayer").empty());
    EXPECT_EQ(gd()->m_nGameMode, 2);
    EXPECT_EQ(gd()->m_nFriendFight, 1);
    ASSERT_NE(gd()->m_pPVPEnemy, nullptr);
    EXPECT_STREQ(gd()->m_pPVPEnemy->szName, "Visited5");
    // The versus screen shows the bare names; the lobby waits underneath.
    auto* versus =
        dynamic_cast<UIExt2Load*>(h.byType("UIExt2Load").empty() ? nullptr : h.byType("UIExt2Load").front());
    ASSERT_NE(versus, nullptr);
    EXPECT_EQ(versus->getEnemyName()->getString(), "Visited5");
    // Ends the fight's scene by hand. The same scene and the same popup pointer must come back,
    // which shows that the lobby was kept underneath and not rebuilt.
    engine::Director::getInstance()->popScene();
    h.frames(1);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), scene);
    EXPECT_EQ(popup(), p);
}

// The whole way from the button: the versus screen, a seeded fight of the visited party against the
// player's, the victory popup's tap, and the very lobby it left with the visit popup still open.
TEST(VisitFriendFight, FromTheButtonThroughTheFightBackToTheSameLobbyWithThePopupOpen) {
    vqtest::Served<pvptest::PvpScenario> s;
    GameDataMgr* g = GameDataMgr::getInstance();
    // Set before the visit, so that the visited party has a single hero; the living counts further
    // down rely on it.
    s.enemyCount = 1;
    LobbyLayer* home = s.lobby;
    engine::Scene* scene = s.h.runningScene();
    UI_VisitFriend* p = s.visitFriend(5, "Pal");
    ASSERT_NE(p, nullptr);
    ASSERT_NE(screenkit::spriteOf(p, "main_btn_friend_01_jp.png"), nullptr);
    const size_t sent = s.server->total();

    p->callbackBtnFriendFight(nullptr);
    // Two steps of zero seconds let the scene change happen without using up the versus screen's
    // time.
    s.h.step(0.f);
    s.h.step(0.f);
    ASSERT_NE(s.h.runningScene(), scene);
    auto versus = s.h.byType("UIExt2Load");
    ASSERT_EQ(versus.size(), 1u);
    EXPECT_EQ(static_cast<UIExt2Load*>(versus.front())->getEnemyName()->getString(), "Pal");
    // Carries the versus screen through to the fight; the battle layer must exist after these two
    // advances.
    s.h.advance(4.1f);
    s.h.advance(2.1f);
    GamePVPLayer* l = pvptest::PvpScenario::pvp();
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(g->m_pPVPEnemy->hero[0].nTableID, static_cast<unsigned>(stagetest::kHeroes[0]));
    // The visited party's one hero stands against the player's, and falls.
    ASSERT_TRUE(s.play(l));
    // Side 2 is the visited party and side 1 the player's. The enemy hero is still standing here
    // and is gone only after playToEnd.
    EXPECT_EQ(pvptest::PvpScenario::living(2), 1);
    EXPECT_GT(pvptest::PvpScenario::living(1), 0);
    ASSERT_TRUE(s.playToEnd(l));
    EXPECT_EQ(pvptest::PvpScenario::living(2), 0);
    s.h.frames(2);
    auto* win = pvptest::PvpScenario::child<UI_GameSuccess>();
    ASSERT_NE(win, nullptr);
    s.h.advance(2.1f);
    win->click_BackImage();
    s.h.advance(1.1f);
    s.h.frames(3);
    // The way back takes a varying number of frames, so this pumps until the old scene runs again
    // with the very same lobby layer entered.
    ASSERT_TRUE(s.pump([&] {
        engine::Scene* now = s.h.runningScene();
        return now == scene && now->getChildByTag(LobbyLayer::kTag) == home && home->isEntered();
    }));
    s.h.frames(2);

    EXPECT_EQ(home->getChildByTag(LobbyLayer::kVisitPopupTag), p);
    // Neither the start nor the end request of a ranked PvP fight may be sent; the equal total
    // below rules out other requests as well.
    EXPECT_EQ(s.server->count("ext2gamestart"), 0u);
    EXPECT_EQ(s.server->count("ext2gameend"), 0u);
    EXPECT_EQ(s.server->total(), sent);
    // Both flags must be cleared on return, or the next battle would start as a friendly fight.
    EXPECT_EQ(g->m_nGameMode, 0);
    EXPECT_EQ(g->m_nFriendFight, 0);
    EXPECT_EQ(g->getRefGamemainLayer(), nullptr);
    EXPECT_EQ(g->getRunningLayerTag(), 10002);
}

TEST_F(VisitFriend, MakeInventoryDataBuildsARecordOfAnEntry) {
    UI_VisitFriend* p = visit(5, kParty);
    ASSERT_NE(p, nullptr);
    // The index counts entries of the visited party, so 0 is the leader. The record belongs to the
    // caller, hence the delete below.
    stInvenCharacterInfo* hero = p->makeInventoryData(0);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->nTableID, 11);
    EXPECT_EQ(hero->nLevel, 20);
    EXPECT_EQ(hero->nEnchant, 3);
    // The reply's entry has no grade, so this value has to be worked out when the record is built.
    EXPECT_EQ(hero->nGrade, 3);
    const TB_CREATURE* row = TableMgr::getInstance()->m_mapCreature.at(11);
    // The expected attack is computed from the table row with the same level 20 and enchant 3, so
    // the check still holds when the row's numbers change.
    EXPECT_EQ(hero->getATT(), Common::caculate_Attack(row, 20, true, 3));
    delete hero;
    // The party has five entries, so index 7 lies past the end and must give null.
    EXPECT_EQ(p->makeInventoryData(7), nullptr);
}
