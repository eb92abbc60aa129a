// Skills: activation chances, chains (cycles included), target rules, conditions, revive and the
// board skills.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "BattleFixture.h"
#include "battle/combat/SkillMgr.h"
#include "support/EngineHarness.h"

using battletest::addSkill;
using battletest::addUnit;
using battletest::hp;

TEST(Skill, ChainsChancesAndCycles) {
    vqtest::EngineHarness h;
    battletest::seedBattle(1700000000);
    SkillMgr* sm = SkillMgr::getInstance();
    Creature* hero = addUnit(1, 1, {.att = 100});
    Creature* weak = addUnit(2, 2, {.hp = 500, .att = 10});
    Creature* strong = addUnit(2, 3, {.att = 300});

    // A first link that never fires (chance below any draw) still hands on to its next skill.
    TB_SKILL* attack = addSkill(100, 1);
    attack->nActivateRate = -1;
    attack->nValue = -200;
    attack->nNextSkill = 101;
    TB_SKILL* stun = addSkill(101, 3);
    stun->fDuration = 3.f;
    sm->useSkillDirect(1, 100, 0, 1.f);
    EXPECT_EQ(hp(weak), 500);
    EXPECT_FALSE(weak->checkSubState(eSUB_STATE_STUN));
    EXPECT_TRUE(strong->checkSubState(eSUB_STATE_STUN));  // the stun goes to the highest ATT

    // A cycle of next-skill links resolves each link once and ends.
    TB_SKILL* a = addSkill(110, 1);
    a->nValue = -10;
    a->nNextSkill = 111;
    TB_SKILL* b = addSkill(111, 1);
    b->nValue = -20;
    b->nNextSkill = 110;
    sm->useSkillDirect(1, 110, 0, 1.f);
    EXPECT_EQ(hp(weak), 470);  // the lowest current HP, hit by both links once

    // A self-link and a link to a missing skill end too.
    TB_SKILL* self = addSkill(112, 1);
    self->nValue = -5;
    self->nNextSkill = 112;
    sm->useSkillDirect(1, 112, 0, 1.f);
    TB_SKILL* dangling = addSkill(113, 1);
    dangling->nValue = -5;
    dangling->nNextSkill = 55555;
    sm->useSkillDirect(1, 113, 0, 1.f);
    sm->useSkillDirect(1, 0, 0, 1.f);
    sm->useSkillDirect(1, 424242, 0, 1.f);
    EXPECT_EQ(hp(weak), 460);
    EXPECT_TRUE(sm->getTargets().empty());
    (void)hero;
}

TEST(Skill, ActivationChanceIsPerMille) {
    vqtest::EngineHarness h;
    battletest::seedBattle(1700000000);
    Creature* e = addUnit(2, 2, {.hp = 1000000});
    TB_SKILL* s = addSkill(120, 1);
    s->nValue = -1;
    struct {
        int chance;
        int low, high;  // fired casts out of 4000
    } cases[] = {{0, 0, 15}, {500, 1850, 2150}, {999, 4000, 4000}, {1000, 4000, 4000}};
    for (auto c : cases) {
        s->nActivateRate = c.chance;
        const int before = hp(e);
        for (int i = 0; i < 4000; ++i) SkillMgr::getInstance()->useSkillWithTarget(e, 1, 120, 0, 1.f);
        const int fired = before - hp(e);
        EXPECT_GE(fired, c.low) << c.chance;
        EXPECT_LE(fired, c.high) << c.chance;
    }
}

TEST(Skill, TargetRules) {
    vqtest::EngineHarness h;
    battletest::seedBattle(1700000000);
    SkillMgr* sm = SkillMgr::getInstance();
    Creature* lowAtt = addUnit(1, 1, {.att = 50, .def = 90});
    Creature* lowDef = addUnit(1, 2, {.att = 80, .def = 10});
    Creature* enemyA = addUnit(2, 3);
    Creature* enemyB = addUnit(2, 4);

    // A buff without a caster raising ATT (and DEF) picks the ally with the lowest ATT.
    TB_SKILL* buff = addSkill(130, 4);
    buff->nATTPercent = 10;
    buff->nDEFPercent = 20;
    buff->fDuration = 5.f;
    buff->fCooldown = 3.f;
    sm->useSkillDirect(1, 130, 0, 1.f);
    EXPECT_EQ(lowAtt->getAdditionalStatus().size(), 1u);
    EXPECT_TRUE(lowDef->getAdditionalStatus().empty());
    // Only DEF: the lowest DEF.
    TB_SKILL* defBuff = addSkill(131, 4);
    defBuff->nDEFPercent = 20;
    defBuff->nStackGroup = 9;
    sm->useSkillDirect(1, 131, 0, 1.f);
    EXPECT_EQ(lowDef->getAdditionalStatus().size(), 1u);

    // Heal down goes to the unit the caster holds the most aggro towards.
    TB_SKILL* healDown = addSkill(132, 17);
    healDown->fPercent = -50.f;
    healDown->fDuration = 5.f;
    lowAtt->setAggro(3, 10.f);
    lowAtt->setAggro(4, 40.f);
    lowAtt->getStCreature()->nPendingSkillID = 132;
    sm->receiveCreatueData(lowAtt, 1.f);
    EXPECT_TRUE(enemyB->checkSubState(eSUB_STATE_HEALCHANGE));
    EXPECT_FALSE(enemyA->checkSubState(eSUB_STATE_HEALCHANGE));
    // Without a caster heal down, reflection and provocation do nothing.
    sm->useSkillDirect(1, 132, 0, 1.f);
    EXPECT_FALSE(enemyA->checkSubState(eSUB_STATE_HEALCHANGE));

    // Provocation on a unit with an empty aggro table: -1.3 x rate towards the caster.
    TB_SKILL* provoke = addSkill(133, 13);
    provoke->fDuration = 5.f;
    lowDef->getStCreature()->nPendingSkillID = 133;
    sm->receiveCreatueData(lowDef, 2.f);
    const Creature* provoked = enemyA->checkSubState(eSUB_STATE_PROVOCATION) ? enemyA : enemyB;
    EXPECT_FLOAT_EQ(provoked->getAggroTable().at(2), -2.6f);
    EXPECT_EQ(provoked->getStCreature()->nProvokerSeq, 2);

    // Area attacks reach every living enemy, not the dead, and skip the skill-immune.
    enemyB->getStCreature()->bSkillImmune = true;
    TB_SKILL* area = addSkill(134, 1);
    area->nTargetRange = 2;
    area->nValue = -100;
    sm->useSkillDirect(1, 134, 0, 1.f);
    EXPECT_EQ(hp(enemyA), 900);
    EXPECT_EQ(hp(enemyB), 1000);
}

TEST(Skill, Revive) {
    vqtest::EngineHarness h;
    battletest::seedBattle(1700000000);
    GameDataMgr* gd = GameDataMgr::getInstance();
    SkillMgr* sm = SkillMgr::getInstance();
    TB_SKILL* single = addSkill(140, 6);
    single->fPercent = 50.f;
    TB_SKILL* area = addSkill(141, 6);
    area->nTargetRange = 2;
    area->fPercent = 50.f;
    Creature* a = addUnit(1, 1);
    Creature* b = addUnit(1, 2);
    Creature* c = addUnit(1, 3);
    addUnit(2, 4);

    // Nobody dead: nobody revived, and the single form still lowers the dead count.
    gd->increaseDeathCreatureInfo(1);
    sm->useSkillDirect(1, 140, 0, 1.f);
    EXPECT_EQ(gd->getDeathCreatureInfo(1), 0);
    EXPECT_EQ(gd->popReviveMyCreatureSequenceID(), 0);

    auto kill = [gd](Creature* u) {
        u->getStCreature()->nState = eSTATE_CREATURE_DIE;
        u->getStCreature()->setCurHP(0);
        gd->increaseDeathCreatureInfo(1);
    };
    kill(b);
    kill(c);
    sm->useSkillDirect(1, 140, 0, 1.f);  // only the first dead in list order
    EXPECT_EQ(b->getStCreature()->nNextState, eSTATE_CREATURE_IDLE);
    EXPECT_EQ(hp(b), 500);
    EXPECT_EQ(hp(c), 0);
    EXPECT_EQ(gd->popReviveMyCreatureSequenceID(), 2);
    EXPECT_EQ(gd->getDeathCreatureInfo(1), 1);

    b->getStCreature()->nState = eSTATE_CREATURE_IDLE;
    kill(a);
    sm->useSkillDirect(1, 141, 0, 1.f);  // the area form brings back every dead ally
    EXPECT_EQ(hp(a), 500);
    EXPECT_EQ(hp(c), 500);
    EXPECT_EQ(gd->getDeathCreatureInfo(1), 0);
}

TEST(Skill, BoardSkills) {
    vqtest::EngineHarness h;
    battletest::seedBattle(1700000000);
    GameDataMgr* gd = GameDataMgr::getInstance();
    const std::vector<std::string> plain = {"4545454", "5656565", "6464646", "4545454", "5656565"};
    TB_SKILL* recolour = addSkill(150, 101);
    recolour->nValue = 2;
    recolour->nValue2 = 4;
    std::map<int, int> changed;
    for (int i = 0; i < 300; ++i) {
        battletest::setBoard(plain);
        SkillMgr::getInstance()->useSkillDirect(2, 150, 0, 1.f);
        ++changed[gd->isSizeChangeGem()];
        while (gd->isSizeChangeGem()) gd->popChangeGem();
    }
    ASSERT_EQ(changed.size(), 3u);
    for (int n : {2, 3, 4}) {
        EXPECT_GT(changed[n], 70) << n;
        EXPECT_LT(changed[n], 130) << n;
    }

    // Bombs: the second value counts them, the base value is the fuse.
    TB_SKILL* bomb = addSkill(151, 102);
    bomb->nValue = 3;
    bomb->nValue2 = 2;
    battletest::setBoard(plain);
    SkillMgr::getInstance()->useSkillDirect(2, 151, 0, 1.f);
    ASSERT_EQ(gd->isSizeChangeGem(), 2);
    EXPECT_EQ(gd->popChangeGem().nCount, 3);
    gd->popChangeGem();

    // Ranges no draw can meet place nothing.
    struct {
        int kind, low, high;
    } bad[] = {{101, 5, 2}, {101, -3, -1}, {100, 4, 1}, {102, 1, -2}};
    for (auto c : bad) {
        TB_SKILL* s = addSkill(152, c.kind);
        s->nValue = c.low;
        s->nValue2 = c.high;
        battletest::setBoard(plain);
        SkillMgr::getInstance()->useSkillDirect(2, 152, 0, 1.f);
        EXPECT_EQ(gd->isSizeChangeGem(), 0) << c.kind;
    }
}

TEST(Skill, HealDownTieGoesToTheUnitFirstInTheBattleList) {
    vqtest::EngineHarness h;
    battletest::seedBattle(1700000000);
    SkillMgr* sm = SkillMgr::getInstance();
    Creature* caster = addUnit(1, 1);
    // The battle list meets 9 before 5; the aggro table holds them by sequence id (5 first).
    Creature* first = addUnit(2, 9);
    Creature* second = addUnit(2, 5);
    TB_SKILL* healDown = addSkill(140, 17);
    healDown->fPercent = -50.f;
    healDown->fDuration = 5.f;
    caster->setAggro(5, 30.f);
    caster->setAggro(9, 30.f);
    caster->getStCreature()->nPendingSkillID = 140;
    sm->receiveCreatueData(caster, 1.f);
    EXPECT_TRUE(first->checkSubState(eSUB_STATE_HEALCHANGE));
    EXPECT_FALSE(second->checkSubState(eSUB_STATE_HEALCHANGE));
}
