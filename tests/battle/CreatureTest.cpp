// Battle units: stat modifiers, sub-states and their end times, over-time effects, aggro and
// provocation, positions and the basic attack.

#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "battle/combat/SkillMgr.h"
#include "support/EngineHarness.h"

using battletest::addSkill;
using battletest::addUnit;
using battletest::hp;

TEST(Creature, StatModifiersAndTheirExpiry) {
    vqtest::EngineHarness h;
    battletest::seedBattle(1700000000);
    GameDataMgr* gd = GameDataMgr::getInstance();

    // A debuff of -50 % max HP on a full unit cuts current HP to the new max and the team total
    // by the excess; its expiry raises max HP again but not current HP.
    TB_SKILL* debuff = addSkill(20, 5);
    debuff->nMaxHPPercent = -50;
    debuff->nATTPercent = -10;
    debuff->fCooldown = 10.f;
    debuff->nStackGroup = 1;
    Creature* u = addUnit(2, 1, {.hp = 1000, .att = 100});
    const int teamBefore = gd->getCurrentTeamHp(2);
    const int teamMaxBefore = gd->getMaxTeamHp(2);
    u->setStAdditionalStatus(new stAdditionalStatus{20, 5.f}, false);
    EXPECT_EQ(u->getStCreature()->getMaxHP(), 500);
    EXPECT_EQ(hp(u), 500);
    EXPECT_EQ(u->getStCreature()->getATT(), 90);
    EXPECT_EQ(gd->getCurrentTeamHp(2), teamBefore - 500);
    EXPECT_EQ(gd->getMaxTeamHp(2), teamMaxBefore - 500);
    u->refreshAdditionalStatus(4.9f);
    EXPECT_EQ(u->getAdditionalStatus().size(), 1u);
    u->refreshAdditionalStatus(0.2f);
    EXPECT_TRUE(u->getAdditionalStatus().empty());
    EXPECT_EQ(u->getStCreature()->getMaxHP(), 1000);
    EXPECT_EQ(hp(u), 500);
    EXPECT_EQ(u->getStCreature()->getATT(), 100);
    EXPECT_EQ(gd->getMaxTeamHp(2), teamMaxBefore);

    // A passive +20 % (cooldown 0) moves current HP with max HP and stays when the unit dies.
    TB_SKILL* passive = addSkill(21, 4);
    passive->nMaxHPPercent = 20;
    passive->nStackGroup = 2;
    Creature* p = addUnit(1, 2, {.hp = 1000});
    p->setStAdditionalStatus(new stAdditionalStatus{21, 0.f}, true);
    EXPECT_EQ(p->getStCreature()->getMaxHP(), 1200);
    EXPECT_EQ(hp(p), 1200);
    p->removeAdditionalStatus(false);
    EXPECT_TRUE(p->getAdditionalStatus().empty());
    EXPECT_EQ(p->getStCreature()->getMaxHP(), 1200);

    // Stacking within a group: a lower rank is refused, a higher one replaces the present one.
    TB_SKILL* low = addSkill(30, 4);
    low->nATTPercent = 10;
    low->nStackGroup = 3;
    low->nStackRank = 1;
    low->fCooldown = 5.f;
    TB_SKILL* high = addSkill(31, 4);
    *high = *low;
    high->nID = 31;
    high->nATTPercent = 30;
    high->nStackRank = 2;
    Creature* s = addUnit(1, 3, {.att = 100});
    s->setStAdditionalStatus(new stAdditionalStatus{31, 5.f}, false);
    s->setStAdditionalStatus(new stAdditionalStatus{30, 5.f}, false);
    EXPECT_EQ(s->getStCreature()->getATT(), 130);
    ASSERT_EQ(s->getAdditionalStatus().size(), 1u);
    EXPECT_EQ(s->getAdditionalStatus()[0]->nSkillID, 31);
    s->removeAdditionalStatus(true);
    EXPECT_EQ(s->getStCreature()->getATT(), 100);
    // A modifier whose skill row is missing is dropped.
    s->setStAdditionalStatus(new stAdditionalStatus{999, 5.f}, false);
    EXPECT_TRUE(s->getAdditionalStatus().empty());
}

TEST(Creature, SubStatesAndTheirEndTimes) {
    vqtest::EngineHarness h;
    battletest::seedBattle(1700000000);
    TB_SKILL* stunA = addSkill(40, 3);
    stunA->nStackGroup = 5;
    stunA->nStackRank = 2;
    stunA->fDuration = 2.f;
    stunA->fCooldown = 8.f;
    TB_SKILL* stunLow = addSkill(41, 3);
    *stunLow = *stunA;
    stunLow->nID = 41;
    stunLow->nStackRank = 1;
    TB_SKILL* stunHigh = addSkill(42, 3);
    *stunHigh = *stunA;
    stunHigh->nID = 42;
    stunHigh->nStackRank = 3;
    stunHigh->fDuration = 4.f;
    TB_SKILL* passive = addSkill(43, 14);
    passive->fDuration = 100.f;
    Creature* u = addUnit(1, 1);

    u->setSubState(eSUB_STATE_STUN, 40, 0.f);
    u->updateSubState(1.5f);
    u->setSubState(eSUB_STATE_STUN, 41, 0.f);  // lower rank: keeps 40, restarts the time
    EXPECT_EQ(u->getSubState(eSUB_STATE_STUN)->nSkillID, 40);
    EXPECT_EQ(u->getSubState(eSUB_STATE_STUN)->fElapsed, 0.f);
    u->updateSubState(2.f);  // not beyond 2.0 yet
    EXPECT_TRUE(u->checkSubState(eSUB_STATE_STUN));
    u->updateSubState(0.25f);
    EXPECT_FALSE(u->checkSubState(eSUB_STATE_STUN));

    u->setSubState(eSUB_STATE_STUN, 40, 0.f);
    u->setSubState(eSUB_STATE_STUN, 42, 0.f);  // higher rank takes over with its duration
    EXPECT_EQ(u->getSubState(eSUB_STATE_STUN)->nSkillID, 42);
    u->updateSubState(3.f);
    EXPECT_TRUE(u->checkSubState(eSUB_STATE_STUN));

    // Ending by cooldown: only conditions of skills with a cooldown end unless all do.
    u->setSubState(eSUB_STATE_REFLECTION, 43, 0.f);
    u->initSubState(false);
    EXPECT_FALSE(u->checkSubState(eSUB_STATE_STUN));
    EXPECT_TRUE(u->checkSubState(eSUB_STATE_REFLECTION));
    u->initSubState(true);
    EXPECT_FALSE(u->checkSubState(eSUB_STATE_REFLECTION));

    // A sub-state whose skill row is missing ends at the next ageing.
    u->setSubState(eSUB_STATE_SILENCE, 777, 0.f);
    u->updateSubState(0.f);
    EXPECT_FALSE(u->checkSubState(eSUB_STATE_SILENCE));
}

TEST(Creature, OverTimeEffectHitsTicksLeftPlusOneTimes) {
    vqtest::EngineHarness h;
    battletest::seedBattle(1700000000);
    GameDataMgr* gd = GameDataMgr::getInstance();
    TB_SKILL* dot = addSkill(50, 7);
    dot->nValue = 50;
    dot->fDuration = 5.f;
    dot->fInterval = 1.f;
    Creature* caster = addUnit(1, 1, {.att = 100});
    Creature* u = addUnit(2, 2);
    caster->getStCreature()->pTarget = u;
    caster->getStCreature()->nPendingSkillID = 50;
    SkillMgr::getInstance()->receiveCreatueData(caster, 1.f);
    ASSERT_EQ(u->getDotSkill().size(), 1u);
    EXPECT_EQ(u->getDotSkill()[0]->nTicksLeft, 4);
    EXPECT_EQ(u->getDotSkill()[0]->nAmount, -10);
    const int afterCast = hp(u);
    EXPECT_EQ(afterCast, 950);  // the cast itself hit for the base value

    // The caster leaves the battle and is freed: the ticks go on without it.
    gd->removeCreatureData(caster, true);
    gd->clearReleaseCreaturePool();

    std::vector<int> hitSteps;
    int last = afterCast;
    for (int step = 1; step <= 30; ++step) {
        u->refreshDotSkill(0.25f);
        if (hp(u) != last) hitSteps.push_back(step);
        last = hp(u);
    }
    EXPECT_EQ(hitSteps, (std::vector<int>{4, 8, 12, 16, 20}));
    EXPECT_EQ(hp(u), afterCast - 50);
    EXPECT_TRUE(u->getDotSkill().empty());
}

TEST(Creature, DamageTickThatTruncatesToNothingDoesNothing) {
    vqtest::EngineHarness h;
    battletest::seedBattle(1700000000);
    TB_SKILL* dot = addSkill(50, 7);
    dot->nValue = 3;  // 3 over five ticks: 0 a tick
    dot->fDuration = 5.f;
    dot->fInterval = 1.f;
    Creature* u = addUnit(2, 2);
    u->getStCreature()->setCurHP(500);
    SkillMgr::getInstance()->useSkillWithTarget(u, 1, 50, 0, 1.f);
    ASSERT_EQ(u->getDotSkill().size(), 1u);
    EXPECT_EQ(u->getDotSkill()[0]->nAmount, 0);
    EXPECT_EQ(hp(u), 497);  // the cast hit
    for (int step = 0; step < 30; ++step) u->refreshDotSkill(0.25f);
    EXPECT_EQ(hp(u), 497);
    EXPECT_TRUE(u->getDotSkill().empty());
}

TEST(Creature, OverTimeRowsWithoutAPeriod) {
    vqtest::EngineHarness h;
    battletest::seedBattle(1700000000);
    struct Case {
        const char* name;
        float duration, interval, rate;
        int ticks;
    } cases[] = {{"no interval", 5.f, 0.f, 1.f, 0},
                 {"negative interval", 5.f, -1.f, 1.f, 0},
                 {"no duration", 0.f, 1.f, 1.f, 0},
                 {"negative duration", -4.f, 1.f, 1.f, 0},
                 {"interval longer than the duration", 1.f, 3.f, 1.f, 0}};
    Creature* u = addUnit(2, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TB_SKILL* row = addSkill(60, 8);
        row->nValue = 40;
        row->fDuration = c.duration;
        row->fInterval = c.interval;
        u->removeDotSkill(true);
        SkillMgr::getInstance()->useSkillWithTarget(u, 2, 60, 0, c.rate);
        ASSERT_EQ(u->getDotSkill().size(), 1u);
        EXPECT_EQ(u->getDotSkill()[0]->nTicksLeft, c.ticks);
        EXPECT_EQ(u->getDotSkill()[0]->nAmount, 40);
        u->refreshDotSkill(0.1f);
        u->refreshDotSkill(5.f);
        EXPECT_TRUE(u->getDotSkill().empty());
    }
}

TEST(Creature, ConditionsWhoseSkillRowIsMissing) {
    vqtest::EngineHarness h;
    battletest::seedBattle(1700000000);
    TB_SKILL* stun = addSkill(80, 3);
    stun->fDuration = 2.f;
    stun->fCooldown = 5.f;
    Creature* u = addUnit(2, 2);

    // A sub-state of a vanished row gives way to a new one of the same kind, which then lasts.
    u->setSubState(eSUB_STATE_STUN, 888, 0.f);
    u->setSubState(eSUB_STATE_STUN, 80, 0.f);
    EXPECT_EQ(u->getSubState(eSUB_STATE_STUN)->nSkillID, 80);
    u->updateSubState(1.f);
    EXPECT_TRUE(u->checkSubState(eSUB_STATE_STUN));

    // Ending the conditions of skills with a cooldown also ends those of vanished rows.
    u->setSubState(eSUB_STATE_SILENCE, 889, 0.f);
    u->initSubState(false);
    EXPECT_FALSE(u->checkSubState(eSUB_STATE_SILENCE));

    // An over-time effect of a vanished row ends when aged, without a hit.
    u->setStDotSkill(new stDotSkill{0, 890, 2, -100, 1.f, 0.5f});
    u->refreshDotSkill(1.f);
    EXPECT_EQ(hp(u), 1000);
    EXPECT_TRUE(u->getDotSkill().empty());
}

TEST(Creature, AggroAndProvocation) {
    vqtest::EngineHarness h;
    battletest::seedBattle(1700000000);
    TB_SKILL* provoke = addSkill(70, 13);
    provoke->fDuration = 10.f;
    Creature* tank = addUnit(1, 1);
    Creature* hitter = addUnit(1, 2);
    Creature* enemy = addUnit(2, 3);
    enemy->setAggro(2, 30.f);
    enemy->setSubState(eSUB_STATE_PROVOCATION, 70, 0.f);
    enemy->getStCreature()->nProvokerSeq = 1;

    enemy->setAggro(2, 5.f);  // goes to the provoker
    EXPECT_EQ(enemy->getAggroTable().at(1), 5.f);
    EXPECT_EQ(enemy->getAggroTable().at(2), 30.f);

    tank->getStCreature()->nState = eSTATE_CREATURE_DIE;
    enemy->setAggro(2, 5.f);  // the provoker is dead: provocation ends, the attacker gets it
    EXPECT_FALSE(enemy->checkSubState(eSUB_STATE_PROVOCATION));
    EXPECT_EQ(enemy->getAggroTable().at(2), 35.f);
    enemy->setAggro(1, 50.f);  // dead units gain nothing
    EXPECT_EQ(enemy->getAggroTable().at(1), 5.f);

    EXPECT_EQ(enemy->getAggro(0), (std::pair<int, float>(1, 5.f)));
    EXPECT_EQ(enemy->getAggro(5), (std::pair<int, float>(0, 0.f)));
    enemy->getStCreature()->pTarget = hitter;
    enemy->removeAggro(2);
    EXPECT_EQ(enemy->getStCreature()->pTarget, nullptr);
    EXPECT_EQ(enemy->getAggroTable().count(2), 0u);
}

TEST(Creature, PositionsKnockbackAndTheBasicAttack) {
    vqtest::EngineHarness h;
    battletest::seedBattle(1700000000);
    Creature* u = addUnit(1, 1);
    stCreature* r = u->getStCreature();
    struct {
        int x, y, ex, ey;
    } clamps[] = {{101, 0, 98, 1}, {100, 50, 100, 50}, {1, -5, 2, 1}, {0, 51, 2, 49}};
    for (auto c : clamps) {
        r->nTileX = c.x, r->nTileY = c.y;
        u->adjustCreaturePos(r);
        EXPECT_EQ(r->nTileX, c.ex);
        EXPECT_EQ(r->nTileY, c.ey);
    }
    r->nTileX = 60, r->nTileY = 20;
    u->knockbackCreature();
    EXPECT_EQ(r->nTileX, 15);
    Creature* e = addUnit(2, 2);
    e->getStCreature()->nTileX = 30;
    e->knockbackCreature();
    EXPECT_EQ(e->getStCreature()->nTileX, 100);

    // The attack waits for its charge (100 / attack speed), then the target fights back.
    r->pTarget = e;
    r->fStateTime = 0.5f;
    u->attackCreature();
    EXPECT_EQ(hp(e), 1000);
    r->fStateTime = 1.f;
    u->attackCreature();
    EXPECT_EQ(hp(e), 900);
    EXPECT_EQ(r->fStateTime, 0.f);
    EXPECT_EQ(e->getStCreature()->pTarget, u);

    // A unit without attack or move speed neither attacks nor moves.
    r->fAttackSpeed = 0.f;
    r->fMoveSpeed = 0.f;
    r->fStateTime = 100.f;
    u->attackCreature();
    u->moveCreature(0.f);
    EXPECT_EQ(hp(e), 900);
}

TEST(Creature, MissingRowsAndStateRestriction) {
    vqtest::EngineHarness h;
    battletest::seedBattle(1700000000);
    Creature* none = Creature::createCreature(2, 4242, 3);
    ASSERT_NE(none->getStCreature(), nullptr);
    EXPECT_EQ(none->getStCreature()->pSprite, nullptr);
    EXPECT_EQ(none->getStCreature()->getMaxHP(), 0);
    EXPECT_EQ(none->getStCreature()->nState, eSTATE_CREATURE_IDLE);
    none->initUseState();
    EXPECT_TRUE(none->checkUseState(eSTATE_CREATURE_WALK));
    none->m_bUseStateRestrict = true;
    none->setUseState(eSTATE_CREATURE_DIE);
    EXPECT_TRUE(none->checkUseState(eSTATE_CREATURE_IDLE));
    EXPECT_TRUE(none->checkUseState(eSTATE_CREATURE_DIE));
    EXPECT_FALSE(none->checkUseState(eSTATE_CREATURE_WALK));
    GameDataMgr::getInstance()->removeSummaryStruct(none);
    delete none;
}

// A look-up by sequence id finds the first listed unit of that id, also after ids, records and the
// list changed since the last look-up.
TEST(Creature, FindBySequenceIdFollowsTheList) {
    vqtest::EngineHarness h;
    GameDataMgr* gd = GameDataMgr::getInstance();
    Creature* a = addUnit(1, 7);
    Creature* b = addUnit(2, 7);
    Creature* c = addUnit(2, 9);
    EXPECT_EQ(Creature::findBySequenceID(7), a);
    EXPECT_EQ(Creature::findBySequenceID(9), c);
    EXPECT_EQ(Creature::findBySequenceID(8), nullptr);
    a->getStCreature()->nSequenceID = 8;
    EXPECT_EQ(Creature::findBySequenceID(7), b);
    EXPECT_EQ(Creature::findBySequenceID(8), a);
    gd->removeCreatureData(b, false);
    EXPECT_EQ(Creature::findBySequenceID(7), nullptr);
    b->removeStCreature();
    delete b;
    c->removeStCreature();
    EXPECT_EQ(Creature::findBySequenceID(9), nullptr);
    EXPECT_EQ(Creature::findBySequenceID(8), a);
    Creature* d = addUnit(1, 9);
    EXPECT_EQ(Creature::findBySequenceID(9), d);
}
