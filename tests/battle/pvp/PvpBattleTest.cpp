// The PvP battle scene as a player reaches it: the ranked road from the ready screen through the
// versus screen, the seeded fights' outcomes, the end request's wait and each way out; the friend
// fight through the pass-through scene back to the lobby it started from.

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <memory>

#include "battle/combat/Creature.h"
#include "battle/hud/NewHpGageBar.h"
#include "battle/hud/SkillUIManager.h"
#include "battle/scene/PvpCreatureInfo.h"
#include "battle/scene/UIPlayPopup.h"
#include "battle/scene/UI_GameSuccess.h"
#include "battle/scene/UI_PvpDefeat.h"
#include "core/GameEnums.h"
#include "engine/LabelAtlas.h"
#include "engine/LabelTTF.h"
#include "engine/ProgressTimer.h"
#include "lobby/ScreenKit.h"
#include "modes/UIExt2Load.h"
#include "support/Digest.h"
#include "support/PvpScenario.h"
#include "ui/widgets/CustomPopup.h"

using pvptest::PvpScenario;

namespace {
// Plays seeded PvP fights headless against a scripted server and checks what each one leaves:
// deaths and team HP, the end request's body, the result screen and the state after the return to
// the lobby. A fight test creates a served scenario, sets its fields, starts the fight with
// ranked() or pushFriendFight(), plays it, then pumps until the awaited reply or screen is there.
// The rule tests skip the scene and call static functions on plain numbers or table rows. Scene,
// server client and test meet in the singletons behind gd() and HttpMgr, so the checks read the
// fight's effects there, and their order against the pumps matters.
GameDataMgr* gd() { return GameDataMgr::getInstance(); }

// What a seeded fight left: deaths by side, team HP, the clock, the end body's "win".
std::string digest(GamePVPLayer* l) {
    // Index 0 counts team 1, the player's side; a dead unit of another team number goes to index
    // 1.
    int dead[2] = {0, 0};
    for (int i = 0; i < gd()->getCreatureDataSize(); ++i) {
        auto* c = static_cast<Creature*>(gd()->getCreatureData(i));
        if (c && c->getStCreature() && c->getStCreature()->nState == eSTATE_CREATURE_DIE)
            ++dead[c->getStCreature()->nTeam == 1 ? 0 : 1];
    }
    // A won fight reads "dead 0/1 hp 2300/3000 0/1000 clock 276.8": own side first in each pair,
    // then the seconds left, rounded to one decimal.
    char out[160];
    std::snprintf(out, sizeof out, "dead %d/%d hp %d/%d %d/%d clock %.1f", dead[0], dead[1],
                  gd()->getCurrentTeamHp(1), gd()->getMaxTeamHp(1), gd()->getCurrentTeamHp(2),
                  gd()->getMaxTeamHp(2), l->getClock());
    return out;
}
}  // namespace

TEST(PvpRules, TimeOutDecidesByDeathsThenGauges) {
    // Deaths come first: 2 against 1 loses even with gauges of 90 to 10. Gauges count only when
    // deaths are equal, so 39 to 40 loses, while a tie such as 40 to 40 or 0 to 0 goes to the
    // player.
    const struct {
        int deadOwn, deadEnemy, own, enemy;
        bool defeat;
    } cases[] = {{2, 1, 90, 10, true}, {1, 2, 10, 90, false}, {0, 0, 40, 40, false},
                 {0, 0, 39, 40, true}, {0, 0, 0, 0, false},   {3, 3, 41, 40, false}};
    for (const auto& c : cases)
        EXPECT_EQ(GamePVPLayer::timeOutDefeat(c.deadOwn, c.deadEnemy, c.own, c.enemy), c.defeat)
            << c.deadOwn << " " << c.deadEnemy << " " << c.own << " " << c.enemy;
}

TEST(PvpRules, TheClockShowsMinutesAndSeconds) {
    // The fraction is dropped, not rounded: 299.5 becomes 299, which is 4 minutes and 59 seconds.
    // Seconds keep two digits, as in 1.05, and a negative rest is held at 0.00.
    const std::pair<float, const char*> cases[] = {
        {300.f, "5.00"}, {299.5f, "4.59"}, {65.2f, "1.05"}, {0.5f, "0.00"}, {-1.f, "0.00"}};
    for (const auto& [left, text] : cases) EXPECT_EQ(GamePVPLayer::clockText(left), text) << left;
}

TEST(PvpRules, DefeatPointsCarryTheirSign) {
    // The minus comes with the number itself; zero and above get an explicit plus.
    EXPECT_EQ(UI_PvpDefeat::pointsText(-12), "-12");
    EXPECT_EQ(UI_PvpDefeat::pointsText(0), "+0");
    EXPECT_EQ(UI_PvpDefeat::pointsText(7), "+7");
}

namespace {

// One ranked fight against `enemies` heroes from a clock epoch, its units given critical, guard
// and evade chances: the outcome lines (every unit's HP, the gauges, deaths, clock and the end
// body) apart from the generator's state.
vqtest::Replay playRanked(long long epoch, int enemies) {
    vqtest::Replay out;
    vqtest::Served<PvpScenario> s(epoch);
    s.enemyCount = enemies;
    for (int id : stagetest::kHeroes) {
        // The chances go into the table rows before ranked() starts the fight, so that hits depend
        // on random draws and the seed can reach the outcome.
        TB_CREATURE* row = s.tables()->m_mapCreature[id];
        row->fCritical = 30.f;
        row->fGuard = 20.f;
        row->fEvade = 15.f;
    }
    GamePVPLayer* l = s.ranked();
    EXPECT_TRUE(s.playToEnd(l));
    // The expectation above does not stop the function, so a fight that never reached state 6, the
    // ended one, returns here with an empty replay instead of reading a missing layer.
    if (!l || l->getGameState() != 6) return out;
    char line[160];
    for (int i = 0; i < gd()->getCreatureDataSize(); ++i) {
        const stCreature* r = static_cast<Creature*>(gd()->getCreatureData(i))->getStCreature();
        std::snprintf(line, sizeof line, "unit %d team %d hp %d/%d state %d\n",
                      static_cast<int>(r->nSequenceID), static_cast<int>(r->nTeam), r->getCurHP(),
                      r->getMaxHP(), static_cast<int>(r->nState));
        out.outcome += line;
    }
    NewHpGageBar* gauge = l->getHpGageBar();
    // A missing bar prints as -1, which cannot be mistaken for an empty gauge at 0.
    auto bar = [gauge](int i) {
        return gauge && gauge->getBar(i) ? gauge->getBar(i)->getPercentage() : -1.f;
    };
    s.h.advance(0.2f);  // the gauges' last tween
    std::snprintf(line, sizeof line, "gauge %.2f/%.2f\n", bar(0), bar(1));
    out.outcome += digest(l) + "\n" + line;
    // Waits for the end reply first, so the request is already in the server's record when it is
    // read below.
    EXPECT_TRUE(s.endReplied());
    const auto ends = s.server->requestsOf("ext2gameend");
    EXPECT_EQ(ends.size(), 1u);
    // The body is part of the outcome, so a change in what the client reports changes the digest
    // even if the fight itself went the same way.
    if (!ends.empty()) out.outcome += ends[0].body + "\n";
    // Twelve hex digits hold the 48 bits of state, zero padded to a fixed width.
    std::snprintf(line, sizeof line, "rand %012" PRIx64 "\n", Rand48::state());
    out.rest = line;
    return out;
}

}  // namespace

// The seeded ranked fights as determinism checks: a rerun in the same process gives the same
// outcome, another seed another outcome, and the pinned digest holds.
TEST(PvpRoad, ARankedFightIsPlayedAndPrinted) {
    struct Case {
        const char* name;
        int enemies;
        uint64_t digest;
    };
    // These values pin the whole replay, so a change to the rules, the order of random draws or
    // the printed format shows up as a mismatch.
    const Case cases[] = {{"one enemy", 1, 15246098168842534275ull},
                          {"three enemies", 3, 5938542087383744580ull}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The replay check supplies only the clock epoch; the lambda adds the case's enemy count.
        vqtest::expectGoldenReplay([&](long long epoch) { return playRanked(epoch, c.enemies); }, c.digest);
    }
}

namespace {
// Null means that no scene runs or that the running one holds no lobby, so callers can use it to
// ask whether the fight has been left.
LobbyLayer* runningLobby(PvpScenario& s) {
    engine::Scene* scene = s.h.runningScene();
    return scene ? dynamic_cast<LobbyLayer*>(scene->getChildByTag(LobbyLayer::kTag)) : nullptr;
}
// After a tap that leaves: the 1 s fade, the lobby's entry and its requests.
bool backInLobby(PvpScenario& s) {
    s.h.advance(1.1f);
    // Both conditions are needed: the lobby sends requests of its own on entry, and callers count
    // requests afterwards, which is only meaningful once none is outstanding.
    return s.pump([&] {
        LobbyLayer* l = runningLobby(s);
        return l && l->isEntered() && HttpMgr::getInstance()->getOutstandingCount() == 0;
    });
}
// Mode, friend flag and layer reference live in the singleton and outlast the scene, so leaving
// has to reset them or the lobby would still see a fight.
void expectLeftTheFight() {
    EXPECT_EQ(gd()->m_nGameMode, 0);
    EXPECT_EQ(gd()->m_nFriendFight, 0);
    EXPECT_EQ(gd()->getRefGamemainLayer(), nullptr);
    EXPECT_EQ(gd()->getRunningLayerTag(), LobbyLayer::kTag);
}
}  // namespace

TEST(PvpRoad, SeededRankedFightsEndWithTheirResultScreens) {
    struct Case {
        const char* name;
        int enemies;
        bool defeat;
        const char* digest;
    };
    // In the won case one enemy of 1000 HP is dead and the party keeps 2300 of 3000. In the lost
    // case all three heroes are dead, as are two enemies, and the third enemy stands with 100 HP.
    const Case cases[] = {{"won", 1, false, "dead 0/1 hp 2300/3000 0/1000 clock 276.8"},
                          {"lost", 3, true, "dead 3/2 hp 0/3000 100/3000 clock 270.7"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vqtest::Served<PvpScenario> s;
        s.enemyCount = c.enemies;
        GamePVPLayer* l = s.ranked();
        ASSERT_NE(l, nullptr);
        // The fight replaced the lobby: the server client's lobby pointer went with it.
        EXPECT_EQ(HttpMgr::getInstance()->m_pLobbyLayer, nullptr);
        EXPECT_EQ(gd()->getRunningLayerTag(), EventBattleLayer::kTag);
        ASSERT_TRUE(s.playToEnd(l));
        EXPECT_EQ(digest(l), c.digest);
        EXPECT_EQ(gd()->m_bDefeat, c.defeat);
        ASSERT_TRUE(s.endReplied());
        const auto ends = s.server->requestsOf("ext2gameend");
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_NE(ends[0].body.find(c.defeat ? "\"win\": 0" : "\"win\": 1"), std::string::npos)
            << ends[0].body;
        // Both fights send a time of 0, although more than 270 seconds are left on the clock.
        EXPECT_NE(ends[0].body.find("\"time\": 0"), std::string::npos) << ends[0].body;
        s.h.frames(2);
        // The casts give both branches one pointer type, which the conditional operator needs; a
        // screen that is not up stays null and fails the check below.
        engine::Node* screen = c.defeat ? static_cast<engine::Node*>(PvpScenario::child<UI_PvpDefeat>())
                                        : static_cast<engine::Node*>(PvpScenario::child<UI_GameSuccess>());
        ASSERT_NE(screen, nullptr);
        if (c.defeat) {
            auto* defeat = static_cast<UI_PvpDefeat*>(screen);
            defeat->click_BackImage();  // before the prompt: nothing
            EXPECT_EQ(PvpScenario::pvp(), l);
            // The screen takes the tap only after a delay; 2.1 seconds is enough to pass it, here
            // and on the success screen.
            s.h.advance(2.1f);
            EXPECT_TRUE(defeat->isTapAllowed());
            defeat->click_BackImage();
        } else {
            // The result lines: the streak and the points of the end reply.
            std::vector<std::string> numbers;
            std::vector<engine::Node*> all;
            screenkit::collect(screen, all);
            // Only number labels are collected, and each is compared as a whole string, so "+30"
            // cannot satisfy the search for "3".
            for (engine::Node* n : all)
                if (auto* label = dynamic_cast<engine::LabelAtlas*>(n)) numbers.push_back(label->getString());
            EXPECT_NE(std::find(numbers.begin(), numbers.end(), "3"), numbers.end());
            EXPECT_NE(std::find(numbers.begin(), numbers.end(), "+30"), numbers.end());
            s.h.advance(2.1f);
            static_cast<UI_GameSuccess*>(screen)->click_BackImage();
        }
        ASSERT_TRUE(backInLobby(s));
        EXPECT_GE(s.server->count("ext2totalrank"), 1u);  // tab 18 asked for the rankings
        EXPECT_EQ(runningLobby(s)->getCurrTab(), 19);
        // Leaving through the result screen must not report the fight a second time.
        EXPECT_EQ(s.server->requestsOf("ext2gameend").size(), 1u);
        expectLeftTheFight();
    }
}

TEST(PvpEnd, OnlyCodeOneShowsThePopupAndEveryOtherEndStillLeaves) {
    struct Case {
        const char* name;
        const char* reply;  // null: the transfer breaks
        bool expired;
        size_t endsInAll;  // 0: only resends of the first (it is still on its way)
    };
    // Code -6 shows the popup and leads to a second end request, hence 2. Code -1 shows nothing
    // and adds none, hence 1. A broken transfer may be resent any number of times, so its count is
    // left open.
    const Case cases[] = {{"expired", R"({"returncode":-6})", true, 2},
                          {"refused", R"({"returncode":-1})", false, 1},
                          {"dropped", nullptr, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vqtest::Served<PvpScenario> s;
        s.enemyCount = 1;
        if (c.reply)
            s.endReply = c.reply;
        else
            s.dropEnd = true;
        GamePVPLayer* l = s.ranked();
        ASSERT_TRUE(s.playToEnd(l));
        // A broken transfer never counts as arrived, so the resend prompt is the other way for
        // this wait to finish.
        s.pump([&] {
            return HttpMgr::getInstance()->getTagReply("ext2gameend").arrived ||
                   s.h.firstByText("Resend the request?") != nullptr;
        });
        s.h.frames(3);
        // The fight was won, but the success screen needs an end reply with code 1.
        EXPECT_EQ(PvpScenario::child<UI_GameSuccess>(), nullptr);
        EXPECT_EQ(s.h.firstByText("The play has expired") != nullptr, c.expired);
        // After the expired popup the layer no longer waits for its end; in the other two cases it
        // still does, and the player has to leave by giving up.
        EXPECT_EQ(l->isEndWaiting(), !c.expired);
        if (c.expired) {
            // The flag keeps the fight's real result, even though the report sent on leaving says
            // loss.
            EXPECT_FALSE(gd()->m_bDefeat);
            CustomPopup* popup = nullptr;
            for (engine::Node* n : s.h.byType("CustomPopup")) popup = static_cast<CustomPopup*>(n);
            ASSERT_NE(popup, nullptr);
            popup->getOkItem()->activate();
        } else {
            l->enterMainLobby(nullptr);  // the pause popup's give-up
        }
        s.h.advance(1.1f);
        // The result is ignored on purpose: in the dropped case the request may still be pending
        // when the three seconds are over.
        s.pump([] { return HttpMgr::getInstance()->getTagReply("ext2gameend").pending == false; },
               std::chrono::seconds(3));
        const auto ends = s.server->requestsOf("ext2gameend");
        if (c.endsInAll == 0) {
            ASSERT_FALSE(ends.empty());
            // Equal bodies show that the further posts are resends of the first end and not a new
            // report.
            for (const auto& end : ends) EXPECT_EQ(end.body, ends[0].body);
        } else {
            // Only the expired play reports its loss once more; a give-up after the end request
            // went sends nothing.
            ASSERT_EQ(ends.size(), c.endsInAll);
            if (ends.size() > 1) EXPECT_NE(ends[1].body.find("\"win\": 0"), std::string::npos);
        }
        // The popup's OK and the give-up both have to leave the same game result behind.
        EXPECT_EQ(gd()->getGameResult(), eGAMERESULTSTATE_EXT2);
        EXPECT_NE(runningLobby(s), nullptr);
    }
}

TEST(PvpEnd, AGiveUpSendsOneLossAtOnce) {
    vqtest::Served<PvpScenario> s;
    uikit::putString(13, "Option");
    GamePVPLayer* l = s.ranked();
    ASSERT_TRUE(s.play(l));
    // Lets the fight run for a while, so the give-up comes in the middle of it, before an end
    // request has gone out.
    s.h.advance(3.f);
    l->visibleUIPlayPopup(nullptr);
    UIPlayPopup* pause = PvpScenario::child<UIPlayPopup>();
    ASSERT_NE(pause, nullptr);
    pause->clickLobby(nullptr);
    ASSERT_TRUE(backInLobby(s));
    // Read after the lobby has no request outstanding, so a second end request would be counted
    // too.
    const auto ends = s.server->requestsOf("ext2gameend");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_NE(ends[0].body.find("\"win\": 0"), std::string::npos);
    EXPECT_NE(ends[0].body.find("\"time\": 0"), std::string::npos);
    EXPECT_EQ(runningLobby(s)->getCurrTab(), 19);
    expectLeftTheFight();
}

TEST(PvpEnd, AnOpponentTheClientCannotBuildIsADataErrorLeftUnreported) {
    vqtest::Served<PvpScenario> s;
    s.enemyTable = 999;  // no row for any of the opponent's heroes
    // Set before the fight starts, so that the popup can be found by its text.
    uikit::putString(EventBattleLayer::kDataErrorText, "The fight data is broken");
    GamePVPLayer* l = s.ranked();
    ASSERT_TRUE(s.play(l));
    ASSERT_NE(s.h.firstByText("The fight data is broken"), nullptr);
    EXPECT_TRUE(s.h.director()->isPaused());
    // Neither time nor the back key may get past the error: the state stays 3, the fighting state,
    // with the AI not ticking.
    s.h.advance(3.f);
    s.h.backKey();
    EXPECT_EQ(l->getGameState(), 3);
    EXPECT_FALSE(l->isAiTicking());
    CustomPopup* popup = nullptr;
    for (engine::Node* n : s.h.byType("CustomPopup")) popup = static_cast<CustomPopup*>(n);
    ASSERT_NE(popup, nullptr);
    // A real tap, not a direct activate(), shows that the popup still takes input while the
    // director is paused.
    s.h.tapNode(popup->getOkItem());
    EXPECT_FALSE(s.h.director()->isPaused());
    EXPECT_EQ(gd()->getGameResult(), eGAMERESULTSTATE_EXT2);
    ASSERT_TRUE(backInLobby(s));
    // The broken data is not the player's loss, so leaving sends no end request.
    EXPECT_EQ(s.server->count("ext2gameend"), 0u);
    EXPECT_EQ(runningLobby(s)->getCurrTab(), 19);
}

TEST(PvpEnd, ALateRankingReplyMidFightChangesNothing) {
    vqtest::Served<PvpScenario> s;
    GamePVPLayer* l = s.ranked();
    ASSERT_TRUE(s.play(l));
    HttpMgr::getInstance()->CSExt2TotalRank();
    ASSERT_TRUE(s.pump([] { return HttpMgr::getInstance()->isReplyArrived("ext2totalrank"); }));
    s.h.frames(5);
    // The same layer still runs in the same state, so the ranking reply neither replaced the scene
    // nor ended the fight.
    EXPECT_EQ(PvpScenario::pvp(), l);
    EXPECT_EQ(l->getGameState(), 3);
}

TEST(PvpEnd, AClockAtExactlyZeroIsATimeOutThatStopsTheAi) {
    vqtest::Served<PvpScenario> s;
    GamePVPLayer* l = s.ranked();
    ASSERT_TRUE(s.play(l));
    // Passing the whole remaining clock leaves exactly 0, the border case that a test for less
    // than zero would miss.
    l->updatePlayTime(l->getClock());  // exactly 0 left
    EXPECT_EQ(l->getClock(), 0.f);
    // Running out of time does not end the fight inside updatePlayTime(); the state changes from 3
    // to 6 on the next step.
    EXPECT_EQ(l->getGameState(), 3);
    s.h.step();
    EXPECT_EQ(l->getGameState(), 6);
    EXPECT_FALSE(l->isAiTicking());
}

TEST(PvpFriend, AFriendFightSendsNothingAndReturnsToItsLobby) {
    vqtest::Served<PvpScenario> s;
    s.enemyCount = 1;
    // Kept to check later that the player returns to this very lobby object and not to a new one.
    LobbyLayer* home = s.lobby;
    s.pushFriendFight();
    auto versus = s.h.byType("UIExt2Load");
    ASSERT_EQ(versus.size(), 1u);
    EXPECT_EQ(static_cast<UIExt2Load*>(versus.front())->getEnemyName()->getString(), "Pal");
    EXPECT_EQ(static_cast<UIExt2Load*>(versus.front())->getMyName()->getString(), gd()->m_strUserName);
    s.h.advance(4.1f);
    s.h.advance(2.1f);
    // Looked up only after both waits, because the versus screen comes before the fight layer
    // exists.
    GamePVPLayer* l = PvpScenario::pvp();
    ASSERT_TRUE(s.playToEnd(l));
    s.h.frames(2);
    // No end request is sent in a friend fight, so the success screen has to appear without
    // waiting for a reply.
    EXPECT_FALSE(l->isEndWaiting());
    auto* win = PvpScenario::child<UI_GameSuccess>();
    ASSERT_NE(win, nullptr);
    s.h.advance(2.1f);
    win->click_BackImage();
    // The tap sets 2 while the way back is still under way; the check at the end expects 0 once
    // the lobby has entered.
    EXPECT_EQ(gd()->m_nFriendFight, 2);
    s.h.advance(1.1f);
    s.h.frames(3);
    ASSERT_TRUE(s.pump([&] { return runningLobby(s) == home && home->isEntered(); }));
    s.h.frames(2);
    EXPECT_EQ(s.server->requestsOf("ext2gameend").size(), 0u);
    EXPECT_EQ(s.server->requestsOf("ext2gamestart").size(), 0u);
    expectLeftTheFight();
}

TEST(PvpRules, BothGaugesEmptyReadZeroAndTheTieGoesToThePlayer) {
    // With no fight set up neither team has HP, so the percentages have to come out as 0 rather
    // than from a division by zero.
    gd()->initGameDataMgr();
    EXPECT_EQ(GamePVPLayer::teamPercent(1), 0);
    EXPECT_EQ(GamePVPLayer::teamPercent(2), 0);
    EXPECT_FALSE(
        GamePVPLayer::timeOutDefeat(0, 0, GamePVPLayer::teamPercent(1), GamePVPLayer::teamPercent(2)));
}

TEST(PvpRules, AnOpponentCardTakesItsEquipmentByItemKind) {
    Common::setFakeKey(0x33);
    TB_CREATURE* row = battletest::addCreatureRow(70);
    row->nCardKind = 2;
    row->nGrade = 3;
    // The equipment map is shared by the whole process: an existing slot is reused and zeroed
    // first, so no value from an earlier use remains in fields not set here.
    auto equip = [](int id, int kind, int att, int def, int hp) {
        auto& slot = TableMgr::getInstance()->m_mapEquip[id];
        if (!slot) slot = new TB_EQUIP{};
        *slot = TB_EQUIP{};
        slot->nID = id;
        slot->nKind = kind;
        slot->nATT = att;
        slot->nDEF = def;
        slot->nHP = hp;
    };
    equip(1, 1, 30, 0, 0);  // weapon
    equip(2, 2, 0, 20, 0);  // armour
    equip(3, 3, 7, 0, 0);   // accessories: attack, defence, HP
    equip(4, 3, 0, 5, 0);
    equip(5, 3, 0, 0, 9);
    // The bare stats for the level 4 and enchant 1 used below, so the cases state only what the
    // equipment adds.
    const int att = Common::caculate_Attack(row, 4, true, 1);
    const int def = Common::caculate_defnece(row, 4, true, 1);
    const int hp = Common::caculate_HP(row, 4, true, 1);
    // Weapon and armour always add 30 attack and 20 defence. Accessory 3 raises attack to 30 + 7 =
    // 37, accessory 4 raises defence to 20 + 5 = 25, accessory 5 adds 9 HP, and 0 means none is
    // worn.
    const struct {
        int accessory;
        int att, def, hp;
    } cases[] = {{0, att + 30, def + 20, hp},
                 {3, att + 37, def + 20, hp},
                 {4, att + 30, def + 25, hp},
                 {5, att + 30, def + 20, hp + 9}};
    for (const auto& c : cases) {
        stPVPInfo foe;
        // The hero sits at index 2 and the same index is passed below, so reading another slot
        // would give an empty hero.
        stFriendHeroInfo& e = foe.hero[2];
        e.nSequenceID = 9;
        e.nTableID = 70;
        e.nLevel = 4;
        e.nEnchant = 1;
        e.nSkill1 = 601;
        e.equip.slot[0].nTableID = 1;
        e.equip.slot[1].nTableID = 2;
        e.equip.slot[2].nTableID = c.accessory;
        // The caller owns the returned card.
        std::unique_ptr<stInvenCharacterInfo> card(GamePVPLayer::makeInventoryData(foe, 2));
        EXPECT_EQ(card->nSequenceID, 9);
        EXPECT_EQ(card->spell1, 601);
        EXPECT_EQ(card->nCardKind, 2);
        EXPECT_EQ(card->nGrade, 3);
        EXPECT_EQ(card->getATT(), c.att) << c.accessory;
        EXPECT_EQ(card->getDEF(), c.def) << c.accessory;
        EXPECT_EQ(card->getHP(), c.hp) << c.accessory;
    }
    stPVPInfo unknown;
    unknown.hero[0].nTableID = 999;
    std::unique_ptr<stInvenCharacterInfo> card(GamePVPLayer::makeInventoryData(unknown, 0));
    // A hero without a table row still yields a card, with no stats, so callers get an object and
    // not null.
    EXPECT_EQ(card->getATT() + card->getDEF() + card->getHP(), 0);
}

TEST(PvpEnd, ACantActNoticeEndsAtTheElapsedPlayTimePlusItsDuration) {
    vqtest::Served<PvpScenario> s;
    GamePVPLayer* l = s.ranked();
    ASSERT_TRUE(s.play(l));
    s.h.advance(3.f);
    auto* ally = static_cast<Creature*>(gd()->getCreatureData(0));
    ASSERT_TRUE(ally && ally->getStCreature());
    const int seq = ally->getStCreature()->nSequenceID;
    // Read before the notices, with no frame in between, so the end time can be compared with this
    // value plus the duration.
    const float elapsed = l->getElapsed();
    EXPECT_GT(elapsed, 2.9f);
    l->setNoSkillImage({seq, 2.f, 1});
    // This one would end at elapsed + 1, before the running notice's elapsed + 2, so both the end
    // time and the sub state 1 stay.
    l->setNoSkillImage({seq, 1.f, 3});  // ends earlier: kept as it was
    EXPECT_FLOAT_EQ(ally->getStCreature()->fNoSkillEndTime, elapsed + 2.f);
    EXPECT_EQ(ally->getStCreature()->nNoSkillSubState, 1);
    l->setNoSkillImage({424242, 9.f, 2});  // nobody: nothing

    // The panel shows the notice, also for a unit that has left the battle list while its panel
    // stays (reached through the skill notices' one way in).
    auto panelOf = [&](int unit) -> PvpCreatureInfo* {
        // Panels are found by the unit's sequence number, not through the battle list, so this
        // also works for a removed unit.
        for (int i = 0; i < GamePVPLayer::kWidgets; ++i)
            if (l->getWidget(i) && l->getWidget(i)->isSequenceID(unit)) return l->getWidget(i);
        return nullptr;
    };
    auto emoticon = [&](int unit) {
        PvpCreatureInfo* panel = panelOf(unit);
        return panel && panel->getDial() && panel->getDial()->getChildByTag(PvpCreatureInfo::kEmoticonTag);
    };
    auto* gone = static_cast<Creature*>(gd()->getCreatureData(1));
    ASSERT_TRUE(gone && gone->getStCreature());
    // Copied before the removal, since the creature is not to be touched afterwards.
    const int goneSeq = gone->getStCreature()->nSequenceID;
    ASSERT_NE(panelOf(goneSeq), nullptr);
    gd()->removeCreatureData(gone, true);
    ASSERT_EQ(Creature::findBySequenceID(goneSeq), nullptr);
    EXPECT_TRUE(emoticon(seq));
    // Shows that the panel had no notice before, so the emoticon found at the end can only come
    // from the call below.
    EXPECT_FALSE(emoticon(goneSeq));
    SkillUIManager::getInstance()->setNoSkillState({goneSeq, 2.f, eSUB_STATE_STUN});
    EXPECT_TRUE(emoticon(goneSeq));
}
