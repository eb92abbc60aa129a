// The stage battle's rules on a running battle: the end tag, combo score and limited turns, the
// can't-act times, turns, footsteps, auto skill and the way the layer lets go when it leaves.
#include <gtest/gtest.h>

#include "battle/combat/AddCreature.h"
#include "battle/combat/RewardMgr.h"
#include "battle/combat/TurnMgr.h"
#include "battle/hud/ParallaxScrollMgr.h"
#include "battle/scene/StageKit.h"
#include "engine/LabelAtlas.h"
#include "engine/Sprite.h"

using namespace stagetest;

namespace {

// Starts the battle without waiting for play, so a test can look at it right after the start or
// catch the scene move. Tests that need state 3 call toPlay first.
struct PlayFixture : StageFixture {
    GameMainLayer* l = nullptr;
    PlayFixture() {
        // The sound is registered before the start so that the battle can find it. The footstep
        // test counts calls by this path.
        uikit::putSound(GameMainLayer::kFootstepSound, "sound/fx_67.ogg");
        l = start();
        EXPECT_NE(l, nullptr);
    }
    // Returns false when state 3 is not reached within 10 seconds, so callers assert on it.
    bool toPlay() {
        return runUntil([&] { return l->getGameState() == 3; }, 10.f);
    }
    // Returns the first unit of team 2 in list order, or null when the list holds none.
    Creature* enemy() const {
        for (int i = 0; i < gd()->getCreatureDataSize(); ++i) {
            auto* c = static_cast<Creature*>(gd()->getCreatureData(i));
            if (c->getStCreature()->nTeam == 2) return c;
        }
        return nullptr;
    }
};

}  // namespace

TEST(StageRules, TheEndRequestsSenderRecordsItsTag) {
    vqtest::Served<PlayFixture> s;
    struct Case {
        int mode;
        const char* tag;
        const char* sent;
    };
    // A null in the last field means that the mode sends nothing. Mode 2 is that case, and its tag
    // stays empty too.
    const Case cases[] = {{0, "gameend", "gameend"}, {1, "ext1gameend", "ext1gameend"}, {2, "", nullptr}};
    for (const Case& c : cases) {
        // Each case starts from a reset, so a tag left by the case before cannot pass for this
        // one's.
        s.gd()->initGameDataMgr();
        EXPECT_EQ(s.gd()->m_strBattleEndTag, "") << "a battle reset clears the tag";
        s.gd()->m_nGameMode = c.mode;
        // The count is taken before sending because the check is for exactly one more request,
        // whatever arrived earlier.
        const size_t before = c.sent ? s.server->count(c.sent) : 0;
        RewardMgr::getInstance()->sendRewardData();
        EXPECT_EQ(s.gd()->m_strBattleEndTag, c.tag) << "mode " << c.mode;
        if (c.sent) {
            ASSERT_TRUE(s.pump([&] { return s.server->count(c.sent) == before + 1; })) << c.sent;
        }
    }
    // The tower's run ends once: the exit after the victory popup's report sends nothing more.
    s.gd()->initGameDataMgr();
    s.gd()->m_nGameMode = 1;
    RewardMgr::getInstance()->sendRewardData();
    // The lobby exit sits between two direct sends, so the run has three chances to report and may
    // use one.
    s.l->enterMainLobby(nullptr);
    RewardMgr::getInstance()->sendRewardData();
    // Waiting until nothing is outstanding gives a surplus request time to arrive before the
    // count.
    ASSERT_TRUE(s.pump([&] { return HttpMgr::getInstance()->getOutstandingCount() == 0; }));
    // One request comes from the mode 1 case in the loop and one from the three attempts above.
    EXPECT_EQ(s.server->count("ext1gameend"), 2u);
    EXPECT_EQ(s.gd()->getGameResult(), eGAMERESULTSTATE_EXT1);
}

TEST(StageRules, ComboScoresAndLimitedTurns) {
    vqtest::Served<PlayFixture> s;
    ASSERT_TRUE(s.toPlay());
    TB_POINT* row = s.tables()->m_mapPoint[1];
    // Each factor differs from the others, so a score shows which one was used. The row must be
    // changed before initComboScore, which prepares the scores from it.
    for (int i = 0; i < 9; ++i) row->fFactor[i] = static_cast<float>(i + 1);
    s.l->initComboScore();
    // Grades 2..5 take columns 5..8 times the base and the stage's 50 % bonus; 0, 1 and others none.
    const int expected[8] = {0, 0, 0, 60, 75, 90, 105, 0};  // grades -1..6
    // Grades start at -1, hence the index g + 1. Grade 2 uses factor 4 and a base of 10: 4 x 10 x
    // 1.5 = 60. Each further grade adds 15, up to 105 for grade 5.
    for (int g = -1; g <= 6; ++g) EXPECT_EQ(s.l->getComboScore(g), expected[g + 1]) << "grade " << g;

    s.gd()->setGameScore(0);
    s.l->resetLimitTurnCount(1);
    ASSERT_TRUE(s.l->isLimitTurn());
    s.l->addScore(2);
    EXPECT_EQ(s.gd()->getGameScore(), 60);
    // This takes the count from 1 to 0. The label is read after a short advance, and zero green in
    // its colour is what tells red from white.
    s.l->discountLimitTurn();
    s.h.advance(0.2f);
    EXPECT_EQ(s.l->getLimitTurnLabel()->getString(), "0");
    EXPECT_EQ(s.l->getLimitTurnLabel()->getColor().g, 0) << "the last turn shows red";
    s.l->addScore(2);
    EXPECT_EQ(s.gd()->getGameScore(), 120) << "the count at 0 still adds";
    // A second discount takes the count past 0, and from here the same call subtracts: 120 - 105 =
    // 15.
    s.l->discountLimitTurn();
    s.l->addScore(5);
    EXPECT_EQ(s.gd()->getGameScore(), 15) << "beyond the limit groups subtract";
    // 15 - 105 would be -90, so the score stops at 0.
    s.l->addScore(5);
    EXPECT_EQ(s.gd()->getGameScore(), 0) << "never below 0";
    EXPECT_EQ(s.l->getScoreLabel()->getString(), "0");
    // A limit of 0 means no limit at all, not a limit already used up.
    s.l->resetLimitTurnCount(0);
    EXPECT_FALSE(s.l->isLimitTurn());
}

TEST(StageRules, CantActNoticesKeepTheLatestEnd) {
    vqtest::Served<PlayFixture> s;
    ASSERT_TRUE(s.toPlay());
    Creature* foe = s.enemy();
    ASSERT_NE(foe, nullptr);
    stCreature* r = foe->getStCreature();
    // The play time is read once. No frame is stepped between the three calls, so all their ends
    // are measured from this moment.
    const float now = s.gd()->getPlayTime();
    s.l->setNoSkillImage({r->nSequenceID, 5.f, 1});
    EXPECT_FLOAT_EQ(r->fNoSkillEndTime, now + 5.f);
    EXPECT_EQ(r->nNoSkillSubState, 1);
    // The notice would end at now + 2, before the stored now + 5, so both the time and the
    // sub-state stay. Taking over just one of them would mix two notices.
    s.l->setNoSkillImage({r->nSequenceID, 2.f, 2});
    EXPECT_FLOAT_EQ(r->fNoSkillEndTime, now + 5.f) << "an earlier end leaves the later one";
    EXPECT_EQ(r->nNoSkillSubState, 1);
    s.l->setNoSkillImage({r->nSequenceID, 9.f, 3});
    EXPECT_FLOAT_EQ(r->fNoSkillEndTime, now + 9.f);
    EXPECT_EQ(r->nNoSkillSubState, 3);
}

TEST(StageRules, TheTurnsEndLetsTheEnemiesCountIt) {
    vqtest::Served<PlayFixture> s;
    ASSERT_TRUE(s.toPlay());
    stCreature* r = s.enemy()->getStCreature();
    // Interval and count are set by hand so that the result does not depend on the enemy's table
    // row: one turn's end takes 3 to 2.
    r->nTurnInterval = 3;
    r->nTurnCount = 3;
    s.l->turnEnd();
    EXPECT_EQ(r->nTurnCount, 2);
    // The turn's time-out ends the drag in progress at the last touch.
    s.h.touchDown(s.cell(2, 0));
    // A frame is stepped between touch events so that the board handles the press before the move.
    // The finger stays down, which leaves the drag open for the time-out.
    s.h.step();
    s.h.touchMove(s.cell(2, 1));
    s.h.step();
    ASSERT_TRUE(s.l->getGemBoard()->isDragging());
    EXPECT_TRUE(TurnMgr::getInstance()->IsRunnigTime()) << "the first new cell starts the turn in play";
    s.l->turnTimeOver(false);
    // The slide under way finishes, and the move ends with it.
    s.h.advance(0.5f);
    EXPECT_FALSE(s.l->getGemBoard()->isDragging());
    // The finger lifts after the move has already ended, which closes the touch for the input
    // side.
    s.h.touchUp(s.cell(2, 1));
}

TEST(StageRules, FootstepsEveryThirdOfASecondOfTheSceneMove) {
    vqtest::Served<PlayFixture> s;
    // State 5 is the scene move. The recorded calls are cleared on reaching it, so sounds from
    // before do not count.
    ASSERT_TRUE(s.runUntil([&] { return s.l->getGameState() == 5; }, 10.f));
    engine::AudioEngine::getInstance()->clearCalls();
    ASSERT_TRUE(s.toPlay());
    // A 1.5 s move: one at its start, then one every 0.3 s while it lasts.
    const int steps = uikit::countCalls("playEffect", "sound/fx_67.ogg");
    // Steps at 0, 0.3, 0.6, 0.9 and 1.2 seconds make five, and one at 1.5 would make six. The
    // range leaves room for frame timing at both ends.
    EXPECT_GE(steps, 4);
    EXPECT_LE(steps, 6);
    engine::AudioEngine::getInstance()->clearCalls();
    // A further second in play must stay silent, which shows that the footsteps end with the move.
    s.h.advance(1.f);
    EXPECT_EQ(uikit::countCalls("playEffect", "sound/fx_67.ogg"), 0);
}

TEST(StageRules, StoryBattlesStartWithAutoSkillOn) {
    vqtest::Served<PlayFixture> s;
    EXPECT_TRUE(s.l->isAutoAvailable());
    EXPECT_TRUE(s.l->isAutoOn());
    ASSERT_NE(s.l->getAutoImage(0), nullptr);
    // The images mirror the mode: image 1 is visible while auto skill is on and image 0 while it
    // is off. One autoPlay call swaps them and leaves image 2 hidden.
    EXPECT_FALSE(s.l->getAutoImage(0)->isVisible());
    EXPECT_TRUE(s.l->getAutoImage(1)->isVisible());
    s.l->autoPlay();
    EXPECT_TRUE(s.l->getAutoImage(0)->isVisible());
    EXPECT_FALSE(s.l->getAutoImage(1)->isVisible());
    EXPECT_FALSE(s.l->getAutoImage(2)->isVisible());
}

TEST(StageRules, LeavingLetsGoOfTheGameStateAndTheTurnTimer) {
    vqtest::Served<PlayFixture> s;
    ASSERT_TRUE(s.toPlay());
    s.h.runLayer(engine::Layer::create());
    s.h.step();
    EXPECT_EQ(s.gd()->getRefGamemainLayer(), nullptr);
    // A turn start after the battle has gone must not set the timer running, because there is no
    // battle left for it to end a turn in.
    TurnMgr::getInstance()->turnStart();
    EXPECT_FALSE(TurnMgr::getInstance()->IsRunnigTime());
    EXPECT_EQ(ParallaxScrollMgr::getInstance()->getParallaxNode(), nullptr);
}

TEST(StageRules, TheBattlesItemsAreThoseTheStartRequestCarried) {
    // Two bought items of the buff kind and one of another kind, chosen before the start.
    const int ids[3] = {41, 42, 43};
    // Kinds pair with the ids by index: 41 and 43 are of kind 1, and 42 is of kind 2.
    const int kinds[3] = {1, 2, 1};
    for (int i = 0; i < 3; ++i) {
        TB_STORE* row = uikit::putRow(TableMgr::getInstance()->m_mapStore, ids[i]);
        row->nID = ids[i];
        row->nKind = kinds[i];
        row->nValue = 100 + i;  // the status skill it grants
    }
    vqtest::Served<StageFixture> s;
    // The items must be pushed before the start, since the start request carries them.
    for (int id : ids) s.gd()->pushUseStageItem(id);
    GameMainLayer* l = s.start();
    ASSERT_NE(l, nullptr);
    const std::string body = s.server->requestsOf("gamestart")[0].body;
    EXPECT_NE(body.find("41"), std::string::npos) << body;
    EXPECT_NE(body.find("43"), std::string::npos) << body;
    // Items of kind 1 fill the buff places in order without gaps: 41 gives 100 and 43 gives 102.
    // The 101 of item 42 is left out, so the third place stays 0.
    EXPECT_EQ(l->getItemBuff(0), 100);
    EXPECT_EQ(l->getItemBuff(1), 102);
    EXPECT_EQ(l->getItemBuff(2), 0);
}

TEST(StageRules, TheTowerPlaysItsFloorsAndReportsTheRunOnce) {
    vqtest::Served<StageFixture> s;
    // Two rows of floor 1 and one of floor 2, one enemy each.
    for (int row = 1; row <= 3; ++row) {
        TB_INFINITE* r = uikit::putRow(TableMgr::getInstance()->m_mapInfinite, row);
        uikit::setText(r->szBackground, kStepPicture);
        uikit::setText(r->szBanner, "null");
        r->nFloor = row < 3 ? 1 : 2;
        r->fMoveTime = 1.f;
        r->nBaseX = 40;
        r->nBaseY = 14;
        r->nEnemy[0] = kEnemy;
        r->nClearBonus = 50;
    }
    uikit::putString(91, "Floor");
    s.gd()->m_nGameMode = 1;
    // The tower's scene is opened through the director instead of the fixture's start, and the
    // step lets the replacement take effect.
    engine::Director::getInstance()->replaceScene(GameMainLayer::scene());
    s.h.step();
    GameMainLayer* l = StageScenario::layer();
    ASSERT_NE(l, nullptr);
    // Steps are counted by row, not by floor: three rows on two floors give 3.
    EXPECT_EQ(l->getStepCount(), 3);
    EXPECT_FALSE(s.gd()->m_bNonePuzzleOffered) << "the tower has no 2x switch";
    // The end tag is empty until the end is reported, so a filled tag marks the end of the run.
    ASSERT_TRUE(s.runUntil([&] { return !s.gd()->m_strBattleEndTag.empty(); }, 120.f));
    EXPECT_EQ(s.gd()->m_strBattleEndTag, "ext1gameend");
    ASSERT_TRUE(s.pump([&] { return s.server->count("ext1gameend") == 1; }));
    l->enterMainLobby(nullptr);
    EXPECT_EQ(s.gd()->getGameResult(), eGAMERESULTSTATE_EXT1);
    // A few frames give a second report the chance to show up before the count is checked again.
    s.h.frames(3);
    EXPECT_EQ(s.server->count("ext1gameend"), 1u);
}

TEST(StageRules, ABattleStartDropsTheLastBattlesDropsAndWaitingHelpers) {
    vqtest::Served<StageFixture> s;
    // Plants what an earlier battle could leave behind: one drop and one waiting ally. The
    // assertion below makes sure that there is something to clear.
    RewardMgr::getInstance()->calcReward(kSteps[0], engine::Point(), 1);
    AddCreature::getInstance()->pushAllyCreatureData(Creature::createCreature(1, kHeroes[0], 1));
    ASSERT_EQ(RewardMgr::getInstance()->getRewardItemSize(), 1);
    GameMainLayer* l = s.start();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(RewardMgr::getInstance()->getRewardItemSize(), 0);
    EXPECT_EQ(AddCreature::getInstance()->getAllyCreatureData(), nullptr);
}

TEST(StageRules, AWaveWithoutMoveTimeStillMovesOn) {
    vqtest::Served<StageFixture> s;
    // The second wave's move gets no duration. If a move of zero length never finished, the wait
    // for wave 1 in state 3 would run out.
    s.tables()->m_mapStageStep[kSteps[1]]->fMoveTime = 0.f;
    GameMainLayer* l = s.start();
    ASSERT_NE(l, nullptr);
    ASSERT_TRUE(
        s.runUntil([&] { return s.gd()->getCurrentStageNumber() == 1 && l->getGameState() == 3; }, 60.f));
    EXPECT_EQ(StageScenario::living(2), 2);
}
