// The soul dungeon's lane battle: reach by x alone, its wider minimum range, statues that end the
// fight, revives told to the layer, and fights that cannot progress without faulting.

#include <gtest/gtest.h>

#include "AiFixture.h"

using aitest::placeUnit;

// Every attacker and its target stand thirty apart in y, so a reach that counted y would fail the
// cases expected to attack.
TEST(LaneBattle, ReachAndTargetsByXAlone) {
    battletest::seedBattle(1700000000);
    GameDataMgr::getInstance()->m_nGameMode = 3;
    struct Case {
        float range;
        int dx;
        bool attacks;
    };
    // The pairs fit a reach of a third of the range with a floor of 10: 45 / 3 = 15 attacks at 15
    // and not at 16, while 12 / 3 = 4 and 0 are both raised to 10.
    const Case cases[] = {
        {45.f, 15, true}, {45.f, 16, false}, {12.f, 10, true}, {12.f, 11, false}, {0.f, 10, true}};
    int seq = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.range << " from " << c.dx);
        Creature* a = placeUnit(1, seq++, 10, 10, {}, c.range, 5);
        Creature* b = placeUnit(2, seq++, 10 + c.dx, 40);  // y does not count
        a->getStCreature()->pTarget = b;
        EXPECT_EQ(GraveAI::isAttack(a), c.attacks);
        // These targets stand at x 20 to 26, nearer to the searcher at x 30 below than the unit it
        // has to find, so each is killed to keep it out of that search.
        b->getStCreature()->setCurHP(0);
    }
    // The nearest by x, sight by x.
    Creature* me = placeUnit(1, 50, 30, 10, {}, 10.f, 20);
    // By x this unit is 15 away and the next one 25. In a straight line they are about 38 and 25
    // away, so a search that counted y would pick the other one.
    Creature* near = placeUnit(2, 51, 45, 45);
    placeUnit(2, 52, 55, 10);
    GraveAI::findTargetCreature(me);
    EXPECT_EQ(me->getStCreature()->pTarget, near);
    me->getStCreature()->pTarget = nullptr;
    EXPECT_TRUE(GraveAI::isInSightEnemyCreature(me));
}

TEST(LaneBattle, StatueFallEndsTheFight) {
    struct Case {
        int fallenTeam;
        bool defeat;
        int survivorState;
    };
    const Case cases[] = {{2, false, eSTATE_CREATURE_WIN}, {1, true, eSTATE_CREATURE_LOSE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fallenTeam);
        vqtest::EngineHarness h;
        GameDataMgr* gd = GameDataMgr::getInstance();
        // The manager is a singleton that outlives the pass, so it is reset before the mode is
        // set, or the first case's finish flag could reach the second.
        gd->initGameDataMgr();
        gd->m_nGameMode = 3;
        battletest::seedBattle(1700000000);
        aitest::RecordingLayer layer;
        gd->setRefGamemainLayer(&layer);
        Creature* own = placeUnit(1, 1, 5, 10, {}, 0.f, 0);
        Creature* theirs = placeUnit(2, 2, 95, 10, {}, 0.f, 0);
        // What makes a plain unit a statue here: its use states are restricted to DIE alone, and
        // it is marked as an object whose fall ends the game.
        for (Creature* s : {own, theirs}) {
            s->initUseState();
            s->m_bUseStateRestrict = true;
            s->setUseState(eSTATE_CREATURE_DIE);
            s->m_bGameEndObject = true;
        }
        // The fighters start 20 apart, beyond the 10 that a range of 30 gives, so both are still
        // alive to take the end state.
        Creature* hero = placeUnit(1, 3, 40, 10, {}, 30.f, 20);
        Creature* enemy = placeUnit(2, 4, 60, 10, {}, 30.f, 20);
        aitest::runGraveAI(h);
        aitest::tick(h, 3);
        EXPECT_FALSE(gd->m_bFightFinish);
        // A statue is sent back to idle before it can search: it never takes a target.
        EXPECT_LE(own->getStCreature()->nState, eSTATE_CREATURE_SEARCH);
        EXPECT_EQ(own->getStCreature()->pTarget, nullptr);
        (c.fallenTeam == 1 ? own : theirs)->getStCreature()->setCurHP(0);
        aitest::tick(h, 2);
        EXPECT_TRUE(gd->m_bFightFinish);
        EXPECT_EQ(gd->m_bDefeat, c.defeat);
        // The layer hears of the fallen statue by its battle id.
        EXPECT_EQ(layer.died, std::vector<int>{(c.fallenTeam == 1 ? own : theirs)->getBattleID()});
        // Both survivors take the same state whichever team they are on, because it follows the
        // player's result: when the enemy statue falls, even the enemy unit ends in WIN.
        EXPECT_EQ(hero->getStCreature()->nState, c.survivorState);
        EXPECT_EQ(enemy->getStCreature()->nState, c.survivorState);
        // The layer is local to this pass, so the manager must drop its pointer before the layer
        // is destroyed.
        gd->setRefGamemainLayer(nullptr);
    }
}

TEST(LaneBattle, ReviveIsToldOnce) {
    vqtest::EngineHarness h;
    GameDataMgr* gd = GameDataMgr::getInstance();
    gd->m_nGameMode = 3;
    battletest::seedBattle(1700000000);
    aitest::RecordingLayer layer;
    gd->setRefGamemainLayer(&layer);
    Creature* hero = placeUnit(1, 1, 10, 10, {}, 0.f, 0);
    placeUnit(2, 2, 95, 10, {}, 0.f, 0);
    SpriteAnim* sprite = aitest::giveSprite(hero);
    hero->getStCreature()->setCurHP(0);
    aitest::runGraveAI(h);
    aitest::tick(h, 10);
    EXPECT_FALSE(sprite->isVisible());
    // What a revive skill leaves: HP back and pending state 1.
    gd->m_bFightFinish = gd->m_bDefeat = false;
    hero->getStCreature()->setCurHP(500);
    hero->getStCreature()->nNextState = eSTATE_CREATURE_IDLE;
    aitest::tick(h, 5);
    EXPECT_TRUE(sprite->isVisible());
    // Five ticks ran after the revive, so a single entry shows that the layer is not told again on
    // each tick.
    EXPECT_EQ(layer.revived, std::vector<int>{1});
    gd->setRefGamemainLayer(nullptr);
}

TEST(FightBadInput, NoEnemiesOrNoReachEndOrGoOnWithoutFault) {
    struct Case {
        const char* name;
        int mode;
        int enemies;
        float moveSpeed, range;
        bool finishes;
    };
    const Case cases[] = {
        {"story wave without enemies", 0, 0, 10.f, 5.f, true},
        {"lane wave without enemies", 3, 0, 10.f, 5.f, true},
        {"story, no speed, no range", 0, 1, 0.f, 0.f, false},
        {"lane, no speed, no range", 3, 1, 0.f, 0.f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vqtest::EngineHarness h;
        GameDataMgr* gd = GameDataMgr::getInstance();
        gd->initGameDataMgr();
        gd->m_nGameMode = c.mode;
        battletest::seedBattle(1700000000);
        Creature* hero = placeUnit(1, 1, 10, 10, {}, c.range, 100);
        hero->getStCreature()->fMoveSpeed = c.moveSpeed;
        for (int i = 0; i < c.enemies; ++i) placeUnit(2, 10 + i, 80, 10, {}, c.range, 100);
        if (c.mode == 3)
            aitest::runGraveAI(h);
        else
            aitest::runCreatureAI(h);
        // With no speed the hero cannot close the gap of 70, so these cases must run through all
        // 300 ticks without ending.
        aitest::tick(h, 300);
        EXPECT_EQ(gd->m_bFightFinish, c.finishes);
        EXPECT_FALSE(gd->m_bDefeat);
        EXPECT_EQ(battletest::hp(hero), 1000);
    }
}
