// A scripted, seeded exchange of basic attacks, skills and over-time ticks between two units:
// the same clock value gives the same HP, run after run.

#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "battle/combat/DamageMgr.h"
#include "battle/combat/SkillMgr.h"
#include "support/EngineHarness.h"

using battletest::addSkill;
using battletest::addUnit;
using battletest::hp;

namespace {

// HP of both units after each step of the script.
std::vector<std::pair<int, int>> playScript(long long clock) {
    // Each run rebuilds the manager, seed, skills and units, so nothing from an earlier run can
    // change the draws or the HP.
    GameDataMgr* gd = GameDataMgr::getInstance();
    gd->initGameDataMgr();
    battletest::seedBattle(clock);
    TB_SKILL* strike = addSkill(200, 1);
    strike->nValue = -40;
    strike->fPercent = 80.f;
    strike->nActivateRate = 700;
    // The burn is never cast by the script itself; it can only come through this link from the
    // strike.
    strike->nNextSkill = 201;
    TB_SKILL* burn = addSkill(201, 7);
    burn->fPercent = 60.f;
    burn->fDuration = 3.f;
    burn->fInterval = 1.f;
    burn->nActivateRate = 500;
    TB_SKILL* mend = addSkill(202, 2);
    mend->nValue = 150;
    mend->fPercent = 20.f;
    Creature* hero = addUnit(
        1, 1, {.hp = 2400, .att = 180, .def = 300, .level = 12, .critical = 25, .guard = 15, .evade = 10});
    Creature* ogre =
        addUnit(2, 1000000,
                {.hp = 3100, .att = 140, .def = 450, .level = 15, .critical = 10, .guard = 30, .evade = 5});
    hero->getStCreature()->pTarget = ogre;
    ogre->getStCreature()->pTarget = hero;

    std::vector<std::pair<int, int>> out;
    auto record = [&] { out.emplace_back(hp(hero), hp(ogre)); };
    for (int round = 0; round < 6; ++round) {
        DamageMgr::getInstance()->calcDamageStart(hero, 0, {ogre}, 0, 1.f);
        record();
        DamageMgr::getInstance()->calcDamageStart(ogre, 0, {hero}, 0, 1.f);
        record();
        hero->getStCreature()->nPendingSkillID = round % 2 == 0 ? 200 : 202;
        // The skill is taken from the pending id set just above. The mend gives 150 + 20% of 180 =
        // 186, as in 2184 to 2370. At rate 1.5 in round 3 it would give 279, but 2154 rises only
        // to the full 2400.
        SkillMgr::getInstance()->receiveCreatueData(hero, round == 3 ? 1.5f : 1.f);
        record();
        ogre->refreshDotSkill(1.f);
        record();
    }
    return out;
}

}  // namespace

TEST(Replay, SeededScriptGivesTheSameHpTwice) {
    vqtest::EngineHarness h;
    const auto first = playScript(1700000000);
    const auto second = playScript(1700000000);
    EXPECT_EQ(first, second);
    const auto other = playScript(1700000001);
    // Without this check, a script that ignored its seed would still pass the comparison of the
    // two equal runs.
    EXPECT_NE(first, other);
    // Six rounds of four records give 24 pairs, hero first. A change in the number or order of
    // random draws can shift every later pair.
    const std::vector<std::pair<int, int>> golden = {
        {2400, 2974}, {2292, 2974}, {2292, 2910}, {2292, 2885}, {2292, 2759}, {2184, 2759},
        {2370, 2759}, {2370, 2759}, {2370, 2696}, {2262, 2696}, {2262, 2438}, {2262, 2413},
        {2262, 2287}, {2154, 2287}, {2400, 2287}, {2400, 2287}, {2400, 2161}, {2292, 2161},
        {2292, 2161}, {2292, 2161}, {2292, 2035}, {2184, 2035}, {2370, 2035}, {2370, 2035}};
    EXPECT_EQ(first, golden);
}
