// The game state's battle records: board and grid, gem queues, units, summaries, counters, the
// reset, stage flow, score, missions and rewards.

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "core/GameDataMgr.h"
#include "core/ICreature.h"
#include "core/SpriteAnim.h"
#include "core/TableMgr.h"
#include "engine/Application.h"
#include "support/EngineHarness.h"

namespace {

// Counts every FakeCreature destructor run in the whole process and carries over between tests, so
// a test sets it to 0 just before the steps it measures.
int g_destroyed = 0;

// A unit whose record lives inside the object, so a test can set team, target, state or sprite
// directly and the game state reads the same memory through getStCreature. The destructor and
// cleanup overrides only count, which makes ownership and clean-up visible from outside.
class FakeCreature : public ICreature {
public:
    FakeCreature(int team, int seq) {
        record.nTeam = team;
        record.nSequenceID = seq;
    }
    ~FakeCreature() override { ++g_destroyed; }
    // The pointer is to a member, so it is valid only as long as the fake itself.
    stCreature* getStCreature() override { return &record; }
    // Adding the bool counts only calls made with true. The three cleanup overrides share one
    // counter, so a full clean-up reads 3 and a call with false adds nothing.
    void removeAdditionalStatus(bool all) override { cleared += all; }
    void removeDotSkill(bool all) override { cleared += all; }
    void initSubState(bool all) override { cleared += all; }
    void removeStCreature() override { ++removed; }

    stCreature record;
    int cleared = 0;
    int removed = 0;
};

// The arguments follow the order damage, taken, healed, heal; nHealed and nHeal are separate
// fields. delta(10, 2, 3, 4, 0.5f) therefore gives nHealed 3 and nHeal 4.
stSummary delta(int damage, int taken, int healed, int heal, float time) {
    stSummary s;
    s.nDamage = damage, s.nDamaged = taken, s.nHealed = healed, s.nHeal = heal, s.fLiveTime = time;
    return s;
}

}  // namespace

TEST(BattleStore, BoardAndGrid) {
    vqtest::EngineHarness h;
    GameDataMgr* game = GameDataMgr::getInstance();
    stGemBoard board[5][7] = {};
    // The two cells are opposite corners of the 5 by 7 array, so a copy that stops short loses
    // one. The stored type is already converted by getPuzzleType, and converting it a second time
    // gives the 3 back.
    board[0][0] = {Common::getPuzzleType(3), 2};
    board[4][6] = {Common::getPuzzleType(14), 5};
    game->setGemBoard(board);
    stGemBoard out[5][7] = {};
    game->getGemBoard(out);
    EXPECT_EQ(Common::getPuzzleType(out[0][0].nType), 3);
    EXPECT_EQ(out[4][6].nCount, 5);

    // The rows run in order against one board, so later ones depend on earlier writes. At (3, 2)
    // an empty cell takes 7 and returns 2; the unforced 8 is refused with 1 and the cell keeps 7;
    // the forced 9 replaces it with 3. Column 12, row 6 and column -1 lie outside: the write
    // returns 0 even when forced, and the read returns -1. Column 11, row 5 is still inside.
    struct Case {
        int col, row, value;
        bool force;
        int result, after;
    } cases[] = {
        {3, 2, 7, false, 2, 7},  {3, 2, 8, false, 1, 7},   {3, 2, 9, true, 3, 9},   {12, 0, 1, true, 0, -1},
        {0, 6, 1, false, 0, -1}, {-1, 0, 1, false, 0, -1}, {11, 5, 4, false, 2, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(game->setBattleBoard(c.col, c.row, c.value, c.force), c.result) << c.col << "," << c.row;
        EXPECT_EQ(game->getBattleBoard(c.col, c.row), c.after);
    }
    // The cell still holds 9 from the forced write, so reading 0 afterwards shows that the board
    // was cleared.
    game->initBattleBoard();
    EXPECT_EQ(game->getBattleBoard(3, 2), 0);
    // This pair goes row first, while setBattleBoard takes the column first.
    game->setfinishPuzzleIndex(4, 6);
    int row = 0, col = 0;
    game->getfinishPuzzleIndex(&row, &col);
    EXPECT_EQ(row, 4);
    EXPECT_EQ(col, 6);
}

TEST(BattleStore, GemQueues) {
    vqtest::EngineHarness h;
    GameDataMgr* game = GameDataMgr::getInstance();
    Common::setInGameFakeKey(777);
    // Popping an empty queue is allowed and gives a gem with type getPuzzleType(0) and zeroes
    // elsewhere. frontBrokenGem on an empty queue gives a plain 0 type instead, so the two results
    // need different tests for "nothing there".
    const stBrokenGem none = game->popBrokenGem();
    EXPECT_EQ(none.nType, Common::getPuzzleType(0));
    EXPECT_EQ(none.nRow + none.nCol + none.nGroup + none.nCount, 0);
    EXPECT_EQ(game->frontBrokenGem().nType, 0);

    game->pushBrokenGem({Common::getPuzzleType(1), 1, 2, 1, 0});
    game->pushBrokenGem({Common::getPuzzleType(2), 3, 4, 2, 1});
    // Looking at the front leaves the queue as it is: the size is still 2, and the first pop
    // returns the same gem. Gems leave in the order they were pushed, row 1 before row 3.
    EXPECT_EQ(game->frontBrokenGem().nRow, 1);
    EXPECT_EQ(game->isSizeBrokenGem(), 2);
    EXPECT_EQ(game->popBrokenGem().nRow, 1);
    EXPECT_EQ(game->popBrokenGem().nRow, 3);
    EXPECT_EQ(game->isSizeBrokenGem(), 0);

    game->pushMovedGem({0, 1, 2, 1});
    EXPECT_EQ(game->popMovedGem().nToRow, 2);
    // The queue is empty by now, and the pop answers with a zeroed move instead of failing.
    EXPECT_EQ(game->popMovedGem().nToRow, 0);
    game->pushNewGem({Common::getPuzzleType(5), 0, 3});
    EXPECT_EQ(game->isSizeNewGem(), 1);
    EXPECT_EQ(Common::getPuzzleType(game->popNewGem().nType), 5);
    // An empty new-gem queue reports a plain type 0, unlike popBrokenGem, which reports the
    // converted one.
    EXPECT_EQ(game->popNewGem().nType, 0);
    game->pushChangeGem({Common::getPuzzleType(6), 1, 1, 0});
    game->pushChangeGem({Common::getPuzzleType(14), 2, 2, 3});
    EXPECT_EQ(game->popChangeGem().nRow, 1);
    EXPECT_EQ(game->isSizeChangeGem(), 1);
    EXPECT_EQ(game->m_vecChangeGemLog.size(), 2u) << "the log keeps every change";
}

TEST(BattleStore, UnitsTargetsAndThePool) {
    vqtest::EngineHarness h;
    GameDataMgr* game = GameDataMgr::getInstance();
    game->initSummary();
    auto* hero = new FakeCreature(1, 11);
    auto* enemy = new FakeCreature(2, 0);
    auto* archer = new FakeCreature(2, 0);
    // The order of insertion matters: enemy and archer share sequence ID 0, and the lookup below
    // has to return the enemy because it was listed first.
    for (FakeCreature* u : {hero, enemy, archer}) {
        game->setCreatureData(u);
        game->addSummaryStruct(u);
    }
    for (FakeCreature* u : {hero, enemy, archer}) EXPECT_TRUE(game->isCreatureListed(u));
    enemy->record.pTarget = hero;
    archer->record.pTarget = hero;
    hero->record.pTarget = enemy;
    EXPECT_EQ(game->getCreatureDataWithSequenceID(11), hero);
    EXPECT_EQ(game->getCreatureDataWithSequenceID(0), enemy) << "the first match";
    // Three units occupy indexes 0 to 2, so 3 is the first index past the end.
    EXPECT_EQ(game->getCreatureData(3), nullptr);

    // Passing true hands the unit to the release pool, which keeps it alive until the pool is
    // cleared. Units aiming at it must lose their target now, or pTarget would dangle once the
    // pool frees it.
    game->removeCreatureData(hero, true);
    EXPECT_FALSE(game->isCreatureListed(hero)) << "pooled";
    EXPECT_TRUE(game->isCreatureListed(enemy));
    EXPECT_EQ(enemy->record.pTarget, nullptr);
    EXPECT_EQ(archer->record.pTarget, nullptr);
    EXPECT_EQ(game->getCreatureDataSize(), 2);
    // The totals entry and three units made 4 entries; removing the hero took one away.
    EXPECT_EQ(game->m_vecSummary.size(), 3u);
    EXPECT_EQ(game->m_vecReleasePool.size(), 1u);
    EXPECT_EQ(hero->cleared, 3) << "effects, over-time effects and sub-states end";

    game->removeCreatureData(archer, false);  // the caller keeps it
    EXPECT_FALSE(game->isCreatureListed(archer));
    game->removeCreatureData(archer, false);
    EXPECT_TRUE(game->isCreatureListed(enemy)) << "a second removal takes nobody else off";
    EXPECT_EQ(game->m_vecReleasePool.size(), 1u);
    // With false the unit is only taken off the list. Its effects and sub-states are not ended,
    // and freeing it is up to the caller.
    EXPECT_EQ(archer->cleared, 0);

    // At this point the enemy is listed, the hero is pooled and the archer belongs to the test.
    // Releasing the list destroys one, clearing the pool makes it two, and the archer is deleted
    // only after the last count.
    g_destroyed = 0;
    game->releaseCreatureData();
    EXPECT_FALSE(game->isCreatureListed(enemy));
    EXPECT_EQ(g_destroyed, 1);
    EXPECT_EQ(game->getCreatureDataSize(), 0);
    EXPECT_EQ(game->getSummary(1)->pCreature, nullptr) << "no summary points at a freed unit";
    game->clearReleaseCreaturePool();
    EXPECT_EQ(g_destroyed, 2);
    EXPECT_TRUE(game->m_vecReleasePool.empty());
    delete archer;
}

TEST(BattleStore, AUnitRemovedTwiceIsPooledAndLetGoOfOnce) {
    vqtest::EngineHarness h;
    GameDataMgr* game = GameDataMgr::getInstance();
    // Both ownership modes get the same double removal. Pooling a unit twice would delete it
    // twice, and letting go of its sprite twice would take a reference that belongs to someone
    // else.
    for (bool toPool : {true, false}) {
        auto* sprite = SpriteAnim::create();
        ASSERT_NE(sprite, nullptr);
        // Keeps the sprite alive after the list and the autorelease pool have let go, so its count
        // can still be read at the end.
        sprite->retain();  // the test's own reference
        auto* unit = new FakeCreature(1, 7);
        unit->record.pSprite = sprite;
        game->setCreatureData(unit);
        game->removeCreatureData(unit, toPool);
        game->removeCreatureData(unit, toPool);
        EXPECT_EQ(game->m_vecReleasePool.size(), toPool ? 1u : 0u);
        // Set back inside the loop because the first pass has already destroyed a unit. One
        // destruction is expected in either mode, from the pool or from the delete below.
        g_destroyed = 0;
        game->clearReleaseCreaturePool();
        if (!toPool) delete unit;  // the caller kept it
        EXPECT_EQ(g_destroyed, 1) << toPool;
        h.step();  // drains the pool's reference
        // Only the test's reference may be left. A second release by the list would have brought
        // the count to 0 here and freed the sprite.
        EXPECT_EQ(sprite->getReferenceCount(), 1u) << toPool;
        sprite->release();
    }
}

TEST(BattleStore, RemovingADeadUnitLowersItsTeamsDeadCount) {
    vqtest::EngineHarness h;
    GameDataMgr* game = GameDataMgr::getInstance();
    game->initGameDataMgr();
    std::vector<FakeCreature*> units = {new FakeCreature(1, 1), new FakeCreature(1, 2),
                                        new FakeCreature(2, 0), new FakeCreature(2, 0),
                                        new FakeCreature(2, 0)};
    for (FakeCreature* u : units) game->setCreatureData(u);
    // One hero and two enemies fall; the hero and one enemy are taken off the field.
    for (FakeCreature* dead : {units[0], units[2], units[3]}) {
        // Removal looks at nState, and 13 is the value that makes it lower the team's count.
        // Setting the state does not raise the count, so the test raises it by hand: 1 for team 1
        // and 2 for team 2.
        dead->record.nState = 13;
        game->increaseDeathCreatureInfo(dead->record.nTeam);
    }
    // Each removal takes one off its own team: team 1 goes from 1 to 0, team 2 from 2 to 1.
    game->removeCreatureData(units[0], true);
    game->removeCreatureData(units[2], true);
    EXPECT_EQ(game->getDeathCreatureInfo(1), 0);
    EXPECT_EQ(game->getDeathCreatureInfo(2), 1);
    EXPECT_EQ(game->getDeathCreatureInfo(7), 1) << "any other team value is the other side";
    EXPECT_EQ(game->getCreatureDataSize(), 3);
    // A living unit leaves the counts alone; a unit no longer listed is not counted twice; a count
    // already at 0 stays there.
    game->removeCreatureData(units[4], false);
    EXPECT_EQ(game->getDeathCreatureInfo(2), 1);
    game->removeCreatureData(units[3], false);
    EXPECT_EQ(game->getDeathCreatureInfo(2), 0);
    // The count is raised to 1 first because at 0 the lower limit would hide a wrong second
    // decrease. The unit still has state 13 but is no longer listed, so the 1 must survive.
    game->increaseDeathCreatureInfo(2);
    game->removeCreatureData(units[3], false);
    EXPECT_EQ(game->getDeathCreatureInfo(2), 1);
    // This unit was marked dead without raising the count, so its removal tries to lower a count
    // of 0.
    units[1]->record.nState = 13;
    game->removeCreatureData(units[1], false);
    EXPECT_EQ(game->getDeathCreatureInfo(1), 0);
    EXPECT_EQ(game->getCreatureDataSize(), 0);
    // Units 1, 3 and 4 were removed with false and belong to the test. Units 0 and 2 are in the
    // pool, which frees them on the next line.
    for (FakeCreature* kept : {units[1], units[3], units[4]}) delete kept;
    game->clearReleaseCreaturePool();
    EXPECT_EQ(game->getDeathCreatureInfo(1), 0);
    game->increaseDeathCreatureInfo(1);

    game->decreaseDeathCreatureInfo(1);  // a revive
    game->decreaseDeathCreatureInfo(1);
    EXPECT_EQ(game->getDeathCreatureInfo(1), 0) << "never below 0";
    game->initDeathCreatureInfo(2);
    EXPECT_EQ(game->getDeathCreatureInfo(2), 0);
    game->increaseDeathCreatureInfo(1);
    game->increaseDeathCreatureInfo(2);
    // Team 0 clears both sides in one call, while the earlier call with 2 cleared that side.
    game->initDeathCreatureInfo(0);
    EXPECT_EQ(game->getDeathCreatureInfo(1) + game->getDeathCreatureInfo(2), 0);

    // Deaths and revives have separate queues. An empty queue pops as 0, so 0 cannot serve as a
    // real sequence ID here.
    game->pushDeathMyCreatureSequenceID(1);
    game->pushReviveMyCreatureSequenceID(2);
    EXPECT_EQ(game->popDeathMyCreatureSequenceID(), 1);
    EXPECT_EQ(game->popDeathMyCreatureSequenceID(), 0);
    EXPECT_EQ(game->popReviveMyCreatureSequenceID(), 2);
    EXPECT_EQ(game->popReviveMyCreatureSequenceID(), 0);
}

TEST(BattleStore, SummariesAndTeamHp) {
    vqtest::EngineHarness h;
    GameDataMgr* game = GameDataMgr::getInstance();
    game->initSummary();
    // These units live on the stack, so they are given only to the summary calls and never to the
    // creature list, which would delete them on release.
    FakeCreature hero(1, 5), enemy(2, 0), stranger(1, 6);
    game->addSummaryStruct(&hero);
    game->addSummaryStruct(&enemy);
    // A null unit also gets an entry. With the totals, the hero and the enemy that makes the 4
    // expected below.
    game->addSummaryStruct(nullptr);
    // Summaries are added up, not replaced: damage 10 + 1 = 11 and heal 4 + 1 = 5. Entry 0
    // collects team 1 only, so the enemy's 100 stays out of it, and so does the 1000 of a team-1
    // unit that has no entry.
    game->setSummary(&hero, delta(10, 2, 3, 4, 0.5f));
    game->setSummary(&hero, delta(1, 1, 1, 1, 0.25f));
    game->setSummary(&enemy, delta(100, 0, 0, 0, 1.f));
    game->setSummary(&stranger, delta(1000, 0, 0, 0, 0));  // no entry: nothing
    game->setSummary(nullptr, delta(1000, 0, 0, 0, 0));
    EXPECT_EQ(game->getSummary(1)->nDamage, 11);
    EXPECT_FLOAT_EQ(game->getSummary(1)->fLiveTime, 0.75f);
    EXPECT_EQ(game->getSummary(0)->nDamage, 11) << "team-1 totals";
    EXPECT_EQ(game->getSummary(0)->nHeal, 5);
    EXPECT_EQ(game->getSummary(2)->nDamage, 100);
    game->removeSummaryStruct(nullptr);
    EXPECT_EQ(game->m_vecSummary.size(), 4u) << "the totals entry stays";
    game->removeSummaryStruct(&enemy);
    EXPECT_EQ(game->m_vecSummary.size(), 3u);
    // Three entries are left at indexes 0 to 2; an index past the end gives null.
    EXPECT_EQ(game->getSummary(3), nullptr);
    game->setSummary(&hero, delta(1, 0, 0, 0, 0));
    game->setSummary(&enemy, delta(1000, 0, 0, 0, 0));  // its entry went: nothing
    EXPECT_EQ(game->getSummary(1)->nDamage, 12);
    EXPECT_EQ(game->getSummary(0)->nDamage, 12);

    game->setAddMaxTeamHp(500, 1);
    game->setAddCurrentTeamHp(450, 1);
    game->setAddMaxTeamHp(900, 2);
    // Team 3 is booked to the second side, which is why getCurrentTeamHp(2) reads -100. A sum may
    // go below zero.
    game->setAddCurrentTeamHp(-100, 3);
    EXPECT_EQ(game->getMaxTeamHp(1), 500);
    EXPECT_EQ(game->getCurrentTeamHp(1), 450);
    EXPECT_EQ(game->getMaxTeamHp(2), 900);
    EXPECT_EQ(game->getCurrentTeamHp(2), -100);
    game->initCreatureTeamHp(2);
    EXPECT_EQ(game->getMaxTeamHp(2), 0);
    EXPECT_EQ(game->getMaxTeamHp(1), 500);

    // Heroes at the stat limit (a helper of a huge level) hold the sums at the int range.
    constexpr int kTop = std::numeric_limits<int>::max();
    // The maximum already holds 500, so a plain int addition would overflow, which is undefined
    // behaviour. The sum has to stop at the limit instead.
    game->setAddMaxTeamHp(kTop, 1);
    game->setAddCurrentTeamHp(kTop, 1);
    EXPECT_EQ(game->getMaxTeamHp(1), kTop);
    EXPECT_EQ(game->getCurrentTeamHp(1), kTop);
    // The stored value is the capped one, so the 450 that did not fit is gone and subtracting kTop
    // lands exactly on 0.
    game->setAddCurrentTeamHp(-kTop, 1);
    EXPECT_EQ(game->getCurrentTeamHp(1), 0);
    // The int minimum lies one below -kTop, so a single subtraction from zero would not reach it.
    // The second one passes it and has to stop there.
    game->setAddCurrentTeamHp(-kTop, 2);
    game->setAddCurrentTeamHp(-kTop, 2);
    EXPECT_EQ(game->getCurrentTeamHp(2), std::numeric_limits<int>::min());
}

TEST(BattleStore, ResetClearsTheBattleButNotTheResultCounters) {
    vqtest::EngineHarness h;
    GameDataMgr* game = GameDataMgr::getInstance();
    g_destroyed = 0;
    // One unit is listed and one goes straight into the pool. The game state owns both, and the
    // reset must destroy both.
    game->setCreatureData(new FakeCreature(1, 1));
    game->pushReleaseCreaturePool(new FakeCreature(2, 0));
    game->setAddMaxTeamHp(100, 1);
    game->plus_GameResult_Combo(3);
    game->plus_GameResult_Combo(9);  // no such grade
    game->setRewardMoneyData(50, 2, 7);
    // Each of these values differs from what the reset should leave, so a field it skipped would
    // show up.
    game->m_bDefeat = game->m_bFightFinish = true;
    game->m_nContinueCount = 2, game->m_nLimitTurnCount = 9, game->m_bCollectTouch = false;
    game->pushStagestepIndex(31);
    game->setGameScore(800);
    game->initGameDataMgr();
    EXPECT_EQ(g_destroyed, 2);
    EXPECT_EQ(game->getCreatureDataSize(), 0);
    EXPECT_TRUE(game->m_vecReleasePool.empty());
    EXPECT_EQ(game->getMaxTeamHp(1), 0);
    EXPECT_FALSE(game->m_bDefeat || game->m_bFightFinish);
    EXPECT_EQ(game->m_nContinueCount, 0);
    // Not every field goes back to zero: the turn limit restarts at 1 and m_bCollectTouch at true.
    EXPECT_EQ(game->m_nLimitTurnCount, 1);
    EXPECT_TRUE(game->m_bCollectTouch);
    EXPECT_EQ(game->sizeStagestep(), 0);
    // The reset leaves the totals entry at index 0, so summaries can be added without calling
    // initSummary first.
    ASSERT_EQ(game->m_vecSummary.size(), 1u);
    EXPECT_EQ(game->getRewardData()->nValue[5], 0);
    EXPECT_EQ(game->getGameResult_Combo(3), 1) << "the scene resets the combo counters itself";
    // The score survives the reset like the combo counters, so code that starts a new game has to
    // clear it separately.
    EXPECT_EQ(game->getGameScore(), 800);
    game->init_GameResult_Combo();
    EXPECT_EQ(game->getGameResult_Combo(3), 0);
    // A grade outside the counters reads as 0, just as adding to grade 9 above had no effect.
    EXPECT_EQ(game->getGameResult_Combo(-1), 0);
}

TEST(BattleStore, StageFlowFormationAndSpecialMonsters) {
    vqtest::EngineHarness h;
    GameDataMgr* game = GameDataMgr::getInstance();
    // The ID 0 is skipped, leaving 11, 12 and 13 at indexes 0 to 2.
    for (int id : {11, 0, 12, 13}) game->pushStagestepIndex(id);
    EXPECT_EQ(game->sizeStagestep(), 3);
    EXPECT_EQ(game->getStageStepIndex(2), 13);
    EXPECT_EQ(game->getStageStepIndex(3), 0);
    game->setCurrentStageNumber(0);
    // This is not a pure query: each call moves the stage number on and then compares it with the
    // number of steps. With 3 steps the number goes 1, 2, 3, and the third call returns false yet
    // still leaves the number at 3. Calling it twice skips a stage.
    EXPECT_TRUE(game->IsNextStage());
    EXPECT_TRUE(game->IsNextStage());
    EXPECT_FALSE(game->IsNextStage());
    EXPECT_EQ(game->getCurrentStageNumber(), 3);

    // The table map stores plain pointers, so the rows are static and do not vanish with the
    // test's stack frame.
    static TB_INFINITE floors[5] = {};
    for (int i = 0; i < 5; ++i) TableMgr::getInstance()->m_mapInfinite[i + 1] = &floors[i];
    game->m_nGameMode = 1;
    // From 3 the number moves to 4, which is below the 5 rows, and then to 5, which is not.
    // Counting the three pushed steps would have returned false at once.
    game->setCurrentStageNumber(3);
    EXPECT_TRUE(game->IsNextStage()) << "Ext1 counts the tower's rows";
    EXPECT_FALSE(game->IsNextStage());

    static TB_BATTLEFORMATION formation{};
    for (int s = 0; s < 5; ++s) formation.nSlot[s][0] = 10 + s, formation.nSlot[s][1] = 20 + s;
    TableMgr::getInstance()->m_mapBattleFormation[2] = &formation;
    game->setMyBattleFormation(static_cast<eBATTLEFORMATION>(2));
    // Slot 4 was filled with 10 + 4 and 20 + 4. Slots outside 0 to 4 give the fixed point (-14,
    // 0), whereas a missing formation row gives (0, 0) for a valid slot.
    EXPECT_EQ(game->getMyBattleFormationPos(4), engine::Point(14, 24));
    EXPECT_EQ(game->getMyBattleFormationPos(5), engine::Point(-14, 0));
    EXPECT_EQ(game->getMyBattleFormationPos(-1), engine::Point(-14, 0));
    game->setMyBattleFormation(static_cast<eBATTLEFORMATION>(9));  // no row: default positions
    EXPECT_EQ(game->getMyBattleFormationPos(4), engine::Point(0, 0));

    // The arguments are slot, monster and stage. Slots 0 and 2 both name stage 2, and 503 from
    // slot 2 is returned. Slot 3 does not exist, so its monster never appears for stage 4.
    game->setGame_Specialmonster(0, 501, 2);
    game->setGame_Specialmonster(2, 503, 2);
    game->setGame_Specialmonster(1, 502, 3);
    game->setGame_Specialmonster(3, 509, 4);
    EXPECT_EQ(game->getStageSpecialMonster(2), 503) << "the later slot wins";
    EXPECT_EQ(game->getStageSpecialMonster(3), 502);
    EXPECT_EQ(game->getStageSpecialMonster(4), 0);
    game->init_Specialmonster();
    EXPECT_EQ(game->getStageSpecialMonster(2), 0);
}

TEST(BattleStore, TimeBonusAndGrade) {
    vqtest::EngineHarness h;
    GameDataMgr* game = GameDataMgr::getInstance();
    static TB_STAGE stage{};
    // Gives limits of 300, 200 and 100 seconds with bonuses of 100, 200 and 300, so the tightest
    // limit met pays the most.
    for (int k = 0; k < 3; ++k) stage.nTimeLimit[k] = 300 - 100 * k, stage.nTimeBonus[k] = 100 * (k + 1);
    stage.nGradeScore[0] = 1000, stage.nGradeScore[1] = 2000, stage.nGradeScore[2] = 3000;
    TableMgr::getInstance()->m_mapStage[5] = &stage;
    game->m_nSelectStage = 5;
    // The grade comes from score plus bonus, and reaching a threshold exactly is enough. 1650 +
    // 300 = 1950 stays at grade 1, 1700 + 300 = 2000 gets 2, and 2799 + 100 = 2899 misses 3 while
    // 2900 + 100 makes it. A time equal to the limit still earns its bonus.
    struct Case {
        float time;
        int score, bonus, grade;
    } cases[] = {{90, 700, 300, 1},
                 {100, 1650, 300, 1},
                 {100, 1700, 300, 2},
                 {150, 1800, 200, 2},
                 {250, 2799, 100, 2},
                 {250, 2900, 100, 3},
                 {301, 999, 0, 0},
                 // Whole seconds: half a second past a limit is still within it.
                 {100.5f, 1650, 300, 1},
                 {200.5f, 1700, 200, 1},
                 {300.5f, 1900, 100, 2},
                 {301.5f, 999, 0, 0}};
    for (const Case& c : cases) {
        game->m_fPlayTime = c.time;
        game->setGameScore(c.score);
        // Play time and score must be set first, and the bonus must be calculated before the grade
        // is asked for. It replaces the previous bonus: the 301-second row reads 0 right after a
        // row that earned 100.
        game->CalcTimeScore();
        EXPECT_EQ(game->getTimeScore(), c.bonus) << c.time;
        EXPECT_EQ(game->getTotalGrade(), c.grade) << c.time << " " << c.score;
        EXPECT_EQ(game->m_nTotalGrade, c.grade);
    }
    game->m_nSelectStage = 6;  // no row: nothing changes
    game->setTimeScore(42);
    game->CalcTimeScore();
    EXPECT_EQ(game->getTimeScore(), 42);
    EXPECT_EQ(game->getTotalGrade(), 0);
    // The clock still holds 301.5 from the last row, so 0.5 afterwards shows that it restarted
    // from zero.
    game->initGamePlayTime();
    game->addPlayTime(0.5f);
    EXPECT_FLOAT_EQ(game->getPlayTime(), 0.5f);
}

TEST(BattleStore, CombosMissions) {
    vqtest::EngineHarness h;
    GameDataMgr* game = GameDataMgr::getInstance();
    EXPECT_EQ(game->getNormalMissionIndex(50), 0) << "no missions";
    // The fourth value is the stage step a mission belongs to. Activating step 4 takes 71 to 73
    // and leaves out 74, which belongs to step 5; step 0 activates nothing.
    game->pushMissionInfo(1, {71, 0, 0, 4, 1});
    game->pushMissionInfo(1, {72, 0, 0, 4, 1});
    game->pushMissionInfo(1, {73, 0, 0, 4, 1});
    game->pushMissionInfo(1, {74, 0, 0, 5, 1});
    game->pushMissionInfo(2, {81, 10, 30, 4, 2});
    game->pushMissionInfo(2, {82, 50, 10, 4, 2});
    game->pushStageStepMission(0);
    EXPECT_EQ(game->getMissionSize(1), 0);
    game->pushStageStepMission(4);
    EXPECT_EQ(game->getMissionSize(1), 3);
    EXPECT_EQ(game->getMissionSize(2), 2);
    EXPECT_EQ(game->getMissionSize(7), 0);
    // The roll is spread over the three active missions: 0 gives the first, 34 the second and 99
    // the last. Rolls outside that range go to the nearest end.
    EXPECT_EQ(game->getNormalMissionIndex(99), 73);
    EXPECT_EQ(game->getNormalMissionIndex(0), 71);
    EXPECT_EQ(game->getNormalMissionIndex(34), 72);
    EXPECT_EQ(game->getNormalMissionIndex(-20), 71);
    EXPECT_EQ(game->getNormalMissionIndex(500), 73);

    // Only mission 81 (threshold 10, weight 30) is eligible for a value of 20 and below = true.
    for (int roll : {0, 30}) EXPECT_EQ(game->getSpeCialMissionIndex(2, roll, 20, true), 0) << roll;
    // The roll has to exceed the weight, so 30 fails against 30 and 31 succeeds. The next try with
    // 99 finds nothing because 81 is gone and 82 does not fit.
    EXPECT_EQ(game->getSpeCialMissionIndex(2, 31, 20, true), 81);
    EXPECT_EQ(game->getMissionSize(2), 1) << "a picked mission leaves the active list";
    EXPECT_EQ(game->getSpeCialMissionIndex(2, 99, 20, true), 0);
    // With false the threshold must lie above the value: 50 is above 20, and roll 11 beats the
    // weight 10.
    EXPECT_EQ(game->getSpeCialMissionIndex(2, 11, 20, false), 82);
    EXPECT_EQ(game->getSpeCialMissionIndex(3, 99, 0, false), 0) << "an empty pool";
    // All three missions are still active here, because a normal pick does not remove the mission
    // it returns.
    game->popStageMission(1, 72);
    EXPECT_EQ(game->getMissionSize(1), 2);
    game->initStageMission();
    EXPECT_EQ(game->getMissionSize(1), 0);
}

TEST(BattleStore, SkillMessagesAndRewards) {
    vqtest::EngineHarness h;
    GameDataMgr* game = GameDataMgr::getInstance();
    static TB_SKILL fire{}, ice{};
    fire.nID = 1;
    strcpy(fire.szAnnounce, "Fire!");
    ice.nID = 2;
    strcpy(ice.szAnnounce, "Ice!");
    static TB_SKILL_TEXT iceJP{};
    strcpy(iceJP.szAnnounce, "Ice JP");
    // Text rows are found by skill ID. Only ID 2 has one, so in Japanese "Fire!" falls back to the
    // skill's own text.
    TableMgr::getInstance()->m_mapSkillTextJP[2] = &iceJP;
    game->m_nLanguage = engine::kLanguageJapanese;
    game->pushQueSkillMessage(1, &fire);
    game->pushQueSkillMessage(1, &ice);
    // A null skill adds no message, not even an empty one; the first pop from queue 2 is already
    // the ice text.
    game->pushQueSkillMessage(2, nullptr);
    game->pushQueSkillMessage(2, &ice);
    EXPECT_EQ(game->sizeSkillQue(1), 2);
    EXPECT_EQ(game->popskillMessage(1), "Fire!");
    EXPECT_EQ(game->popskillMessage(1), "Ice JP");
    EXPECT_EQ(game->popskillMessage(1), "");
    // The language is applied when a message is pushed, not when it is popped. The ice message
    // queued before this switch still comes out as "Ice JP", and the one queued after it as
    // "Ice!".
    game->m_nLanguage = engine::kLanguageKorean;
    game->pushQueSkillMessage(2, &ice);
    EXPECT_EQ(game->popskillMessage(2), "Ice JP");
    EXPECT_EQ(game->popskillMessage(2), "Ice!");
    game->initQueSkillMessage();
    EXPECT_EQ(game->sizeSkillQue(2), 0);

    // Both setters must cope with a missing reward record by creating it. The pointer is nulled
    // because they would otherwise write through a deleted one. The second setter must keep the 77
    // written by the first.
    delete game->m_pReward;
    game->m_pReward = nullptr;
    game->setRewardCreatureData(77);
    game->setRewardMoneyData(500, 3, 9);
    ASSERT_NE(game->getRewardData(), nullptr);
    EXPECT_EQ(game->getRewardData()->nValue[0], 77);
    EXPECT_EQ(game->getRewardData()->nValue[5], 500);
    EXPECT_EQ(game->getRewardData()->nValue[7], 9);
    game->m_ShowReward[2] = {6, 101};
    EXPECT_EQ(game->getShowRewardInfo(2).nValue, 101);
    EXPECT_EQ(game->getShowRewardInfo(3).nType, 0);
    EXPECT_EQ(game->getShowRewardInfo(-1).nValue, 0);
}

TEST(BattleStore, TheBattleListLetsGoOfTheSpriteReferenceItTook) {
    vqtest::EngineHarness h;
    GameDataMgr* game = GameDataMgr::getInstance();
    // The three ways a unit can leave: released while still listed, moved to the pool, or handed
    // back to the caller.
    struct Case {
        bool toPool;
        bool viaRemove;
    } cases[] = {{false, false}, {true, true}, {false, true}};
    for (const Case& c : cases) {
        auto* sprite = SpriteAnim::create();
        ASSERT_NE(sprite, nullptr);
        sprite->retain();  // the test's own reference
        auto* unit = new FakeCreature(1, 7);
        unit->record.pSprite = sprite;
        game->setCreatureData(unit);
        EXPECT_EQ(sprite->getReferenceCount(), 3u) << "pool, test and battle list";
        if (c.viaRemove) game->removeCreatureData(unit, c.toPool);
        // The unit is still owned by the game state unless it was removed with toPool false; only
        // then may the test delete it.
        if (!c.viaRemove || c.toPool) {
            game->releaseCreatureData();
            game->clearReleaseCreaturePool();
        } else {
            delete unit;  // the caller kept it
        }
        h.step();  // drains the pool's reference
        EXPECT_EQ(sprite->getReferenceCount(), 1u) << c.toPool << c.viaRemove;
        sprite->release();
    }
}
