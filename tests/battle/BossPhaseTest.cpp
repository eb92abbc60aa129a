// Boss phases by time alive and HP, the enrage, and the automatic skill slots with their held-back
// charge, all on the AI's 0.1 s tick.

#include <gtest/gtest.h>

#include "AiFixture.h"

using aitest::placeUnit;

namespace {

TB_PHASE* addPhase(int id, const TB_PHASE& p) {
    auto& slot = TableMgr::getInstance()->m_mapPhase[id];
    delete slot;
    slot = new TB_PHASE(p);
    return slot;
}

// A lone boss (nobody to fight, so it only stands and ticks) with a phase row.
Creature* addBoss(int phaseId) {
    Creature* boss = placeUnit(2, 900, 60, 10, {.hp = 1000});
    boss->m_nBossPhaseID = phaseId;
    return boss;
}

}  // namespace

TEST(BossPhase, EnragesOnTick601AndStays) {
    vqtest::EngineHarness h;
    battletest::seedBattle(1700000000);
    TB_SKILL* rage = battletest::addSkill(70, 4);  // +50 % ATT on the boss itself
    rage->nATTPercent = 50;
    rage->fCooldown = 1.f;
    rage->fDuration = 1000.f;
    rage->nStackGroup = 7;
    TB_PHASE p{};
    p.bEnabled = true;
    p.fEnrageTime = 60.f;
    p.nEnrageSkill = 70;
    p.nPhaseCount = 3;
    p.phase[0] = {1000.f, 70.f, 0, 0, 0};
    p.phase[1] = {1000.f, 40.f, 0, 0, 0};
    p.phase[2] = {1000.f, 0.f, 0, 0, 0};
    addPhase(5, p);
    Creature* boss = addBoss(5);
    aitest::runCreatureAI(h);
    aitest::tick(h, 600);
    EXPECT_EQ(boss->m_nCurrentBossPhase, 1);
    EXPECT_EQ(boss->getStCreature()->getATT(), 100);
    aitest::tick(h);
    EXPECT_EQ(boss->m_nCurrentBossPhase, 4);
    EXPECT_EQ(boss->getStCreature()->getATT(), 150);
    // Final: HP windows no longer move it and the skill is not cast again.
    boss->getStCreature()->setCurHP(100);
    aitest::tick(h, 100);
    EXPECT_EQ(boss->m_nCurrentBossPhase, 4);
    EXPECT_EQ(boss->getStCreature()->getATT(), 150);
}

TEST(BossPhase, HpWindowsOnlyAdvance) {
    vqtest::EngineHarness h;
    battletest::seedBattle(1700000000);
    battletest::addSkill(81, 4);
    battletest::addSkill(82, 4);
    TB_PHASE p{};
    p.bEnabled = true;
    p.nPhaseCount = 3;
    p.phase[0] = {0.f, 70.f, 0, 81, 0};
    p.phase[1] = {0.f, 40.f, 0, 82, 81};
    p.phase[2] = {0.f, 0.f, 0, 0, 82};
    addPhase(6, p);
    Creature* boss = addBoss(6);
    stCreature* r = boss->getStCreature();
    aitest::runCreatureAI(h);
    struct Step {
        int hp, phase, skill1, skill2;
    };
    const Step steps[] = {{1000, 1, 81, 0}, {701, 1, 81, 0}, {700, 2, 82, 81},
                          {950, 2, 82, 81}, {400, 3, 0, 82}, {1000, 3, 0, 82}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.hp);
        r->setCurHP(s.hp);
        aitest::tick(h);
        EXPECT_EQ(boss->m_nCurrentBossPhase, s.phase);
        EXPECT_EQ(r->nSkillID[0], s.skill1);
        EXPECT_EQ(r->nSkillID[1], s.skill2);
    }
}

TEST(BossPhase, TimeCycleAndBadRows) {
    vqtest::EngineHarness h;
    battletest::seedBattle(1700000000);
    TB_PHASE cycle{};
    cycle.bEnabled = true;
    cycle.bTimeCycle = true;
    cycle.nPhaseCount = 3;
    cycle.phase[0] = {10.f, 0.f, 0, 0, 0};
    cycle.phase[1] = {20.f, 0.f, 0, 0, 0};
    cycle.phase[2] = {30.f, 0.f, 0, 0, 0};
    addPhase(7, cycle);
    // Zero phases, a cycle of zero length and a negative phase count: nothing but no fault.
    TB_PHASE none{};
    none.bEnabled = true;
    none.bTimeCycle = true;
    addPhase(8, none);
    TB_PHASE odd = cycle;
    odd.nPhaseCount = -4;
    odd.fEnrageTime = 5.f;
    addPhase(9, odd);
    Creature* boss = addBoss(7);
    Creature* empty = placeUnit(2, 901, 70, 20);
    empty->m_nBossPhaseID = 8;
    Creature* negative = placeUnit(2, 902, 70, 30);
    negative->m_nBossPhaseID = 9;
    aitest::runCreatureAI(h);
    const std::pair<int, int> expected[] = {{1, 1},   {95, 1},  {105, 2}, {195, 2}, {205, 3},
                                            {297, 3}, {299, 1}, {305, 1}, {350, 1}, {405, 2}};
    int at = 0;
    for (auto [t, phase] : expected) {
        aitest::tick(h, t - at);
        at = t;
        SCOPED_TRACE(t);
        EXPECT_EQ(boss->m_nCurrentBossPhase, phase);
    }
    EXPECT_EQ(empty->m_nCurrentBossPhase, 0);
    EXPECT_EQ(negative->m_nCurrentBossPhase, 1);  // the enrage of a row without phases
}

TEST(AutoSkill, SlotsChargeWithATargetAndSilenceHoldsBack) {
    vqtest::EngineHarness h;
    battletest::seedBattle(1700000000);
    TB_SKILL* s2 = battletest::addSkill(90, 4);
    s2->fCooldown = 3.f;
    battletest::addSkill(92, 4)->fCooldown = 3.f;
    TB_SKILL* quiet = battletest::addSkill(91, 11);
    quiet->fDuration = 1.f;
    Creature* hero = placeUnit(1, 1, 10, 10);
    Creature* enemy = placeUnit(2, 2, 50, 10, {.hp = 1000000, .att = 1});
    (void)enemy;
    stCreature* r = hero->getStCreature();
    r->nSkillID[1] = 90;
    r->nSkillID[0] = 92;
    // No target, no charge.
    CreatureAI::checkAutoSkillTime(hero, 0.1f);
    EXPECT_EQ(r->fSkillCoolTime[1], 0.f);
    // Skill 1 fires by itself only in PvP.
    r->pTarget = enemy;
    for (int i = 0; i < 40; ++i) CreatureAI::checkAutoSkillTime(hero, 0.1f);
    EXPECT_EQ(r->fSkillCoolTime[0], 0.f);
    EXPECT_EQ(r->nNextState, eSTATE_CREATURE_SKILL);
    EXPECT_EQ(r->nPendingSkillID, 90);
    EXPECT_EQ(r->fSkillCoolTime[1], 0.f);
    r->nNextState = 0;

    // Silenced: the request is refused and the slot held half a second short of ready.
    hero->setSubState(eSUB_STATE_SILENCE, 91, 0.f);
    EXPECT_FALSE(CreatureAI::setSkillData(1, 1, 90, eSKILL_TYPE_BUFF, 1.f));
    EXPECT_FLOAT_EQ(r->fSkillCoolTime[1], 2.5f);
    EXPECT_FALSE(CreatureAI::setSkillData(1, 1, 92, eSKILL_TYPE_BUFF, 1.f));
    EXPECT_FLOAT_EQ(r->fSkillCoolTime[0], 2.5f);
    CreatureAI::checkAutoSkillTime(hero, 0.1f);
    EXPECT_EQ(r->nNextState, 0);  // charging, but held back
    hero->removeSubState(eSUB_STATE_SILENCE);
    int charges = 1;
    for (; charges < 10 && r->nNextState == 0; ++charges) CreatureAI::checkAutoSkillTime(hero, 0.1f);
    // Five charges of 0.1 from 2.5 add up to just under 3.0 in single precision: the sixth fires.
    EXPECT_EQ(charges, 6);
    EXPECT_EQ(r->nNextState, eSTATE_CREATURE_SKILL);
    EXPECT_EQ(r->nPendingSkillID, 90);
    EXPECT_FLOAT_EQ(r->fSkillCoolTime[0], 2.5f);  // skill 1 never fires by itself outside PvP
    // Dead or absent units take no skill.
    EXPECT_FALSE(CreatureAI::setSkillData(1, 2, 90, eSKILL_TYPE_BUFF, 1.f));
    r->nState = eSTATE_CREATURE_DIE;
    EXPECT_FALSE(CreatureAI::setSkillData(1, 1, 90, eSKILL_TYPE_BUFF, 1.f));
}

TEST(AutoSkill, ReviveWaitsForADeadMateStillOnTheField) {
    vqtest::EngineHarness h;
    battletest::seedBattle(1700000000);
    GameDataMgr* gd = GameDataMgr::getInstance();
    battletest::addSkill(93, 6)->fCooldown = 3.f;
    Creature* enemy = placeUnit(2, 50, 60, 10);
    Creature* healer = placeUnit(1, 1, 10, 10);
    stCreature* r = healer->getStCreature();
    r->nSkillID[1] = 93;
    r->pTarget = enemy;
    Creature* fallen = placeUnit(1, 2, 10, 18);
    fallen->getStCreature()->nState = eSTATE_CREATURE_DIE;
    gd->increaseDeathCreatureInfo(1);
    for (int i = 0; i < 35; ++i) CreatureAI::checkAutoSkillTime(healer, 0.1f);
    EXPECT_EQ(r->nNextState, eSTATE_CREATURE_SKILL);
    r->nNextState = 0;
    // The next wave takes the fallen mate off the field: nobody is left to revive.
    gd->removeCreatureData(fallen, true);
    EXPECT_EQ(gd->getDeathCreatureInfo(1), 0);
    for (int i = 0; i < 60; ++i) CreatureAI::checkAutoSkillTime(healer, 0.1f);
    EXPECT_EQ(r->nNextState, 0);
}

TEST(AutoSkill, PvpTeamCastsAtLeastOneAndAHalfSecondsApart) {
    vqtest::EngineHarness h;
    battletest::seedBattle(1700000000);
    GameDataMgr* gd = GameDataMgr::getInstance();
    gd->m_nGameMode = 2;
    TB_SKILL* s1 = battletest::addSkill(95, 4);
    s1->fCooldown = 20.f;
    s1->nCastMode = 1;
    Creature* enemy = placeUnit(2, 50, 60, 10);
    std::vector<Creature*> team;
    for (int i = 0; i < 3; ++i) {
        Creature* c = placeUnit(1, i + 1, 10, 10 + 8 * i);
        c->getStCreature()->nSkillID[0] = 95;
        c->getStCreature()->pTarget = enemy;
        team.push_back(c);
    }
    std::vector<std::pair<int, int>> casts;  // tick, member
    for (int t = 1; t <= 700; ++t) {
        for (int i = 0; i < 3; ++i) {
            stCreature* r = team[i]->getStCreature();
            CreatureAI::checkAutoSkillTime(team[i], 0.1f);
            if (r->nNextState == eSTATE_CREATURE_SKILL) {
                casts.emplace_back(t, i);
                r->nNextState = 0;
            }
        }
    }
    ASSERT_GE(casts.size(), 6u);
    // A mate set back does not charge again within the tick of the set-back, whether it is listed
    // before or after the caster: the next cast comes 1.5 s later at the earliest.
    for (size_t k = 1; k < casts.size(); ++k) EXPECT_GE(casts[k].first - casts[k - 1].first, 15) << k;
    // The member with the fewest casts goes first: the casts go round the team.
    for (size_t k = 3; k < casts.size(); ++k) EXPECT_EQ(casts[k].second, casts[k - 3].second) << k;
}
