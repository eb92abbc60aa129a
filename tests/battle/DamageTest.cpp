// Damage and healing: amounts by kind, critical hits, guard, evasion, defence, piercing, the PvP
// heal rule, heal caps and modifiers, reflection, summaries and the running battle layer.

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "BattleFixture.h"
#include "battle/combat/DamageMgr.h"
#include "core/IBattleLayer.h"
#include "support/EngineHarness.h"
#include "support/TableFixture.h"

using battletest::addSkill;
using battletest::addUnit;
using battletest::hp;
using battletest::UnitStats;

namespace {

// A battle layer that records instead of drawing. Each notification becomes one row of ints, so a
// test can compare a whole call with one vector.
class RecordingLayer : public IBattleLayer {
public:
    ViewBattleboard* getRefBattleBoard() override { return nullptr; }
    bool hasHpGageBar() const override { return true; }
    // Follows a public flag so that a test can take the widgets away between two hits and keep the
    // same layer.
    bool hasCreatureInfoUI() const override { return widgets; }
    // The row order is sequence id, HP before the hit, max HP, change, team, and expected vectors
    // must follow it. The skill and the last flag are dropped, so a wrong value in either goes
    // unnoticed here.
    void updateHpUI(int seq, int before, int maxHp, int change, int team, const TB_SKILL*, bool) override {
        calls.push_back({seq, before, maxHp, change, team});
    }
    void setStatueHpBar(int team, int hpNow, int maxHp) override { statue.push_back({team, hpNow, maxHp}); }
    bool widgets = true;
    std::vector<std::vector<int>> calls;
    // Rows of team, HP, max HP. Here the HP is the one after the hit, while `calls` holds the HP
    // before it.
    std::vector<std::vector<int>> statue;
};

struct HitCase {
    const char* name;
    UnitStats attacker;
    UnitStats target;
    int targetHpBefore;  // 0: full
    int gameMode;
    // Runs after both units are registered and the target's HP is set, because several cases put a
    // condition on a unit looked up by sequence id: 1 is the attacker, 2 the target.
    std::function<int()> setup;  // makes the skill row and conditions; returns the skill id (0 basic)
    // Base amount passed to calcDamageEnd: negative hurts, positive heals, and 0 leaves the amount
    // to the skill row and the attacker's ATT.
    int value;
    int expectedHp;
    int expectedAttackerHp;  // -1: unchanged
};

}  // namespace

// Units have 1000 HP unless a case says otherwise, so expectedHp reads as 1000 minus the damage.
// DEF 500 at level 16 lets 68 of 100 through, leaving 932; guard halves that to 34, leaving 966.
TEST(Damage, HitsOnOneTarget) {
    vqtest::EngineHarness h;
    const auto basic = [] { return 0; };
    const std::vector<HitCase> cases = {
        {"basic attack against DEF 500 at level 16",
         {.att = 100},
         {.def = 500, .level = 16},
         0,
         0,
         basic,
         0,
         932,
         -1},
        {"the same attack guarded",
         {.att = 100},
         {.def = 500, .level = 16, .guard = 100},
         0,
         0,
         basic,
         0,
         966,
         -1},
        {"a critical hit doubles before defence", {.att = 100, .critical = 100}, {}, 0, 0, basic, 0, 800, -1},
        {"damage never takes more than the HP left", {.att = 500}, {}, 200, 0, basic, 0, 0, -1},
        {"a heal fills at most to max HP",
         {},
         {},
         950,
         0,
         [] { return addSkill(10, 2)->nID; },
         100,
         1000,
         -1},
        {"PvP halves heals", {}, {}, 500, 2, [] { return addSkill(10, 2)->nID; }, 300, 650, -1},
        {"PvP heal, critical: halved, then doubled",
         {.critical = 100},
         {},
         500,
         2,
         [] { return addSkill(10, 2)->nID; },
         300,
         800,
         -1},
        {"heal down of -120 % heals nothing",
         {},
         {},
         500,
         0,
         [] {
             // Plain arithmetic would give a factor of 1 - 1.2 = -0.2 and turn the heal of 100
             // into a loss of 20. The expected 500 pins the floor at zero.
             addSkill(11, 17)->fPercent = -120.f;
             Creature::findBySequenceID(2)->setSubState(eSUB_STATE_HEALCHANGE, 11, 0.f);
             return addSkill(10, 2)->nID;
         },
         100,
         500,
         -1},
        {"heal up of 50 % heals half again",
         {},
         {},
         500,
         0,
         [] {
             addSkill(11, 16)->fPercent = 50.f;
             // The condition sits on the unit being healed, not on the healer: 100 * 1.5 = 150, so
             // 500 becomes 650.
             Creature::findBySequenceID(2)->setSubState(eSUB_STATE_HEALCHANGE, 11, 0.f);
             return addSkill(10, 2)->nID;
         },
         100,
         650,
         -1},
        {"piercing 100 % by half halves the defence ratio",
         {.att = 100},
         {.def = 667},
         0,
         0,
         [] {
             TB_SKILL* p = addSkill(12, 15);
             // fPercent is the chance to pierce and nValue the share of the defence ratio taken
             // away. DEF 667 stops 40 of 100 damage; halved, it stops 20, hence 920 here against
             // 940 in the next case.
             p->fPercent = 100.f;
             p->nValue = 50;
             Creature::findBySequenceID(1)->setSubState(eSUB_STATE_PIERCING, 12, 0.f);
             return 0;
         },
         0,
         920,
         -1},
        {"no piercing against the same defence", {.att = 100}, {.def = 667}, 0, 0, basic, 0, 940, -1},
        {"reflection of 30 % sends back 60 of a 200 hit",
         {.att = 200},
         {},
         0,
         0,
         [] {
             // 200 * 0.3 = 60 goes back to the attacker, 1000 to 940. The target still loses the
             // full 200, so reflection does not soften the hit.
             addSkill(13, 14)->fPercent = 30.f;
             Creature::findBySequenceID(2)->setSubState(eSUB_STATE_REFLECTION, 13, 0.f);
             return 0;
         },
         0,
         800,
         940},
        {"an invincible target takes nothing from attacks",
         {.att = 100},
         {},
         0,
         0,
         [] {
             addSkill(14, 12)->fDuration = 5.f;
             Creature::findBySequenceID(2)->setSubState(eSUB_STATE_INVINCIBLE, 14, 0.f);
             // The hit has a row of its own, apart from row 14 that carries the condition. Its
             // base of -300 would leave 700 HP if it got through.
             return addSkill(10, 1)->nID;
         },
         -300,
         1000,
         -1},
        {"an invincible target can still be healed",
         {},
         {},
         500,
         0,
         [] {
             addSkill(14, 12)->fDuration = 5.f;
             Creature::findBySequenceID(2)->setSubState(eSUB_STATE_INVINCIBLE, 14, 0.f);
             return addSkill(10, 2)->nID;
         },
         100,
         600,
         -1},
        {"a skill attack adds the attacker's ATT share",
         {.att = 200},
         {},
         0,
         0,
         [] {
             TB_SKILL* s = addSkill(10, 1);
             // With a passed value of 0 the row's own base counts: -50, plus 50 % of ATT 200,
             // makes -150 and leaves 850.
             s->nValue = -50;
             s->fPercent = 50.f;
             return s->nID;
         },
         0,
         850,
         -1},
        {"the cast hit of an over-time skill is one tick's share of ATT",
         {.att = 100},
         {},
         0,
         0,
         [] {
             TB_SKILL* s = addSkill(10, 7);
             // 50 % of ATT 100 is 50, spread over 5 / 1 = 5 ticks, so the cast hit takes 10. The
             // undivided share would leave 950.
             s->fPercent = 50.f;
             s->fDuration = 5.f;
             s->fInterval = 1.f;
             return s->nID;
         },
         0,
         990,
         -1},
        {"a base value other than 0 is the cast hit's amount itself, as damage",
         {.att = 100},
         {},
         900,
         0,
         [] {
             TB_SKILL* s = addSkill(10, 7);
             // The base is positive and still hurts, because the kind decides the direction. It is
             // not spread over the ticks either: 30 / 5 = 6 would leave 894 instead of 870.
             s->nValue = 30;
             s->fDuration = 5.f;
             s->fInterval = 1.f;
             return s->nID;
         },
         0,
         870,
         -1},
        {"the cast hit of a heal over time heals its base value",
         {.att = 100},
         {},
         900,
         0,
         [] {
             // The same numbers as in the case before, but with kind 8, so the 30 is added and 900
             // becomes 930. The attacker's ATT of 100 leaves no trace in the result.
             TB_SKILL* s = addSkill(10, 8);
             s->nValue = 30;
             s->fDuration = 5.f;
             s->fInterval = 1.f;
             return s->nID;
         },
         0,
         930,
         -1},
        {"an over-time row without an interval counts one tick",
         {.att = 100},
         {},
         0,
         0,
         [] {
             TB_SKILL* s = addSkill(10, 23);
             s->nValue = 40;
             s->fPercent = 10.f;
             s->fDuration = 0.f;
             // Duration divided by interval would be 0 / 0 here, so the tick count needs its
             // fallback to one for the result to be a finite amount.
             s->fInterval = 0.f;
             return s->nID;
         },
         0,
         860,
         -1},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameDataMgr* gd = GameDataMgr::getInstance();
        // Each case registers units 1 and 2 again, so it needs a battle of its own; the units must
        // also exist before setup looks them up.
        gd->initGameDataMgr();
        battletest::seedBattle(1700000000);
        gd->m_nGameMode = c.gameMode;
        Creature* a = addUnit(1, 1, c.attacker);
        Creature* t = addUnit(2, 2, c.target);
        if (c.targetHpBefore) t->getStCreature()->setCurHP(c.targetHpBefore);
        const int skill = c.setup();
        DamageMgr::getInstance()->calcDamageEnd(a, t, 1, skill, c.value, 1.0f);
        EXPECT_EQ(hp(t), c.expectedHp);
        // -1 stands for the attacker's starting HP, so this also fails when a case without
        // reflection costs the attacker anything.
        EXPECT_EQ(hp(a), c.expectedAttackerHp < 0 ? c.attacker.hp : c.expectedAttackerHp);
    }
}

TEST(Damage, EvadeChanceIsCappedAt80) {
    vqtest::EngineHarness h;
    battletest::seedBattle(1700000000);
    // An evade chance of 95 counts as 80, and a hit is evaded when the chance exceeds the roll: a
    // roll of 79 evades, a roll of 80 hits.
    const struct {
        // The roll of 80 is the one that proves the cap: an uncapped 95 would exceed it and evade,
        // while 80 does not exceed 80. The roll of 79 shows that the cap is no lower than 80.
        long roll;
        int hp;
    } cases[] = {{79, 1000}, {80, 900}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.roll);
        // A seed whose evade draw (after the critical and guard draws) is the roll.
        long seed = 0;
        // Tries seeds until the third draw gives the wanted roll. The two discarded draws mirror
        // the order in the damage code; another draw ahead of the evade check would make the found
        // seed test a different roll.
        for (;; ++seed) {
            Rand48::srand48(seed);
            Rand48::lrand48();
            Rand48::lrand48();
            if (Rand48::lrand48() % 100 == c.roll) break;
        }
        GameDataMgr::getInstance()->initGameDataMgr();
        Creature* a = addUnit(1, 1, {.att = 100});
        Creature* t = addUnit(2, 2, {.evade = 95});
        // Seeded again right before the hit, so that draws made by the search or while setting up
        // the battle cannot shift the third one.
        Rand48::srand48(seed);
        DamageMgr::getInstance()->calcDamageEnd(a, t, 1, 0, 0, 1.0f);
        EXPECT_EQ(hp(t), c.hp);
    }
}

TEST(Damage, SummariesTeamTotalsAndTheBattleLayer) {
    vqtest::EngineHarness h;
    battletest::seedBattle(1700000000);
    GameDataMgr* gd = GameDataMgr::getInstance();
    gd->initGameDataMgr();
    RecordingLayer layer;
    gd->setRefGamemainLayer(&layer);
    Creature* a = addUnit(1, 1, {.att = 500});
    Creature* t = addUnit(2, 2, {.hp = 1000});
    t->getStCreature()->setCurHP(200);
    // Lowers team 2's total by the same 800 that the unit was set down by, so both stand at 200
    // before the hit.
    gd->setAddCurrentTeamHp(-800, 2);
    DamageMgr::getInstance()->calcDamageEnd(a, t, 1, 0, 0, 1.0f);
    EXPECT_EQ(hp(t), 0);
    EXPECT_EQ(gd->getCurrentTeamHp(2), 0);
    ASSERT_EQ(layer.calls.size(), 1u);
    // The reported change is the HP really lost: ATT 500 against 200 HP gives -200, not -500.
    EXPECT_EQ(layer.calls[0], (std::vector<int>{2, 200, 1000, -200, 2}));

    // A heal of 100 on a unit 50 short counts 50 in the summaries.
    Creature* ally = addUnit(1, 3, {.hp = 1000});
    ally->getStCreature()->setCurHP(950);
    addSkill(10, 2);
    DamageMgr::getInstance()->calcDamageEnd(a, ally, 1, 10, 100, 1.0f);
    EXPECT_EQ(hp(ally), 1000);
    // -1 cannot pass for a total, so a creature without a summary entry fails the checks below.
    // The loop ends at the first index for which getSummary returns null.
    int healed = -1, done = -1;
    for (int i = 0; gd->getSummary(i); ++i) {
        if (gd->getSummary(i)->pCreature == ally) healed = gd->getSummary(i)->nHealed;
        // nHeal counts what a creature healed in others, nHealed what it received. Both hold the
        // effective 50, not the 100 cast.
        if (gd->getSummary(i)->pCreature == a) done = gd->getSummary(i)->nHeal;
    }
    EXPECT_EQ(healed, 50);
    EXPECT_EQ(done, 50);

    // The PvP layer hears only while its widgets exist; the lane layer also gets statue bars.
    layer.calls.clear();
    gd->m_nGameMode = 2;
    layer.widgets = false;
    DamageMgr::getInstance()->calcDamageEnd(a, ally, 1, 0, 0, 1.0f);
    EXPECT_TRUE(layer.calls.empty());
    gd->m_nGameMode = 3;
    // Makes the unit one whose HP also goes to setStatueHpBar. The widgets are still off, so the
    // recorded call shows too that mode 3 does not depend on them.
    ally->m_bGameEndObject = true;
    DamageMgr::getInstance()->calcDamageEnd(a, ally, 1, 0, 0, 1.0f);
    EXPECT_EQ(layer.calls.size(), 1u);
    ASSERT_EQ(layer.statue.size(), 1u);
    EXPECT_EQ(layer.statue[0], (std::vector<int>{1, hp(ally), 1000}));
    // The layer lives on this test's stack while the manager is a singleton that would keep
    // pointing at it.
    gd->setRefGamemainLayer(nullptr);
}

TEST(Damage, AffinityBonusByTargetClass) {
    vqtest::EngineHarness h;
    battletest::seedBattle(1700000000);
    auto* enemyRow = new TB_ENEMY{};
    enemyRow->nClassBonus[2] = 50;  // class 3
    TableMgr::getInstance()->m_mapEnemy[7] = enemyRow;
    TB_CREATURE* row = battletest::addCreatureRow(1);
    // This key leads from the creature row to enemy row 7 above, where the bonus is picked by the
    // target's class at index class - 1.
    row->nAffinity = 7;
    Creature* a = addUnit(1, 1, {.att = 100});
    Creature* t = addUnit(2, 2);
    // Class 3 gives 100 * 1.5 = 150. Class 2 lands on the entry beside it, and classes 0 and 11
    // would index -1 and 10; all three must leave the amount at 100.
    struct {
        int cls;
        int amount;
    } cases[] = {{3, -150}, {2, -100}, {0, -100}, {11, -100}};
    for (auto c : cases) {
        t->getStCreature()->nClass = c.cls;
        EXPECT_EQ(DamageMgr::getInstance()->calcDamage(a, t, nullptr, -100, 1.0f), c.amount) << c.cls;
    }
}

// Every unit skill of the development data, cast once with its own base value by a weak and a
// strong caster, moves HP the way its kind says: hostile kinds never heal an enemy, friendly kinds
// never hurt an ally.
TEST(Damage, DevelopmentSkillsActAsTheirKindsSay) {
    vqtest::EngineHarness h;
    vqtest::TableFixture fx(std::string(VQ_SOURCE_DIR) + "/data");
    ASSERT_TRUE(fx.packed());
    ASSERT_TRUE(fx.loadAll());
    const std::set<int> hostile = {1, 3, 5, 7, 9, 10, 11, 13, 21, 23};
    const std::set<int> friendly = {2, 4, 6, 8, 12, 22, 24};
    int checked = 0;
    for (const auto& [id, row] : TableMgr::getInstance()->m_mapSkill) {
        const bool harms = hostile.count(row->nKind) > 0;
        // Kinds listed in neither set are skipped, so a new kind goes untested until it is added
        // to one of them.
        if (!harms && !friendly.count(row->nKind)) continue;
        for (const int att : {1, 300}) {
            SCOPED_TRACE("skill " + std::to_string(id) + ", caster ATT " + std::to_string(att));
            GameDataMgr* gd = GameDataMgr::getInstance();
            gd->initGameDataMgr();
            battletest::seedBattle(1700000000);
            Creature* caster = addUnit(1, 1, {.att = att});
            Creature* target = addUnit(harms ? 2 : 1, 2);
            // Half HP leaves room both ways. At full HP a wrong heal on an enemy would be cut off
            // by the maximum and go unseen.
            target->getStCreature()->setCurHP(500);
            DamageMgr::getInstance()->calcDamageEnd(caster, target, 1, id, 0, 1.0f);
            // The bounds include 500, so a skill that moves no HP passes and only a move in the
            // wrong direction fails.
            if (harms)
                EXPECT_LE(hp(target), 500);
            else
                EXPECT_GE(hp(target), 500);
            ++checked;
        }
    }
    // Without this, data holding no skill of the listed kinds would pass with nothing tested.
    EXPECT_GT(checked, 0);
}
