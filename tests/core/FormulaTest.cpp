// Value masking and the hero and equipment stat formulas, against hand-computed numbers.

#include <gtest/gtest.h>

#include <limits>

#include "core/Common.h"
#include "core/TableMgr.h"

namespace {

// A small set of rows put straight into the table maps; they live for the test's process.
struct FormulaTables {
    TB_CREATURE hero{};
    TB_LEVELUP growth{};
    TB_ENCHANTGOLD enchant1{};
    TB_EQUIP weapon{}, armour{}, accessory{}, odd{}, highGrade{}, lowGrade{};
    TB_ITEMENCHANTGOLD itemEnchant1{};

    FormulaTables() {
        TableMgr* t = TableMgr::getInstance();
        hero.nID = 101;
        hero.nBaseATT = hero.nBaseDEF = hero.nBaseHP = 100;
        hero.nStartLevel = 1;
        hero.nGrowthKey = 7;
        hero.nGrade = 3;
        t->m_mapCreature[101] = &hero;
        growth = {0, 0.3f, 2.0f, 1.3f, 2.0f, 1.5f, 3.0f, 0.1f, 2.0f, 0.7f};
        t->m_mapLevelUp[7] = &growth;
        // Enchant level 1: gold by grade, then percentages by grade 1..10.
        enchant1 = {{900, 901, 902, 903, 904, 905, 906, 907, 908, 909},
                    {5, 7, 10, 12, 14, 16, 18, 20, 25, 30}};
        t->m_mapEnchantGold[1] = &enchant1;

        auto equip = [t](TB_EQUIP& row, int id, int kind, int grade, int hp, int att, int def) {
            row.nID = id, row.nKind = kind, row.nGrade = grade, row.nHP = hp, row.nATT = att, row.nDEF = def;
            t->m_mapEquip[id] = &row;
        };
        equip(weapon, 1, 1, 0, 9, 100, 7);
        equip(armour, 2, 2, 2, 11, 13, 50);
        equip(accessory, 3, 3, 1, 200, 30, 40);
        equip(odd, 4, 4, 0, 200, 30, 40);
        equip(highGrade, 5, 1, 12, 0, 100, 0);
        equip(lowGrade, 6, 1, -1, 0, 100, 0);
        // Gold values that would show if the reading strayed out of the percentages.
        itemEnchant1 = {{1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009},
                        {15, 10, 20, 0, 0, 0, 0, 0, 0, 50}};
        t->m_mapItemEnchantGold[1] = &itemEnchant1;
    }
};

}  // namespace

TEST(Masking, RoundTripsAndMasks) {
    for (int mask : {0x2B5A, 1, -1, 20261227, 109999, 0x7FFFFFFF}) {
        Common::setFakeKey(mask);
        for (int v : {0, 1, -1, 42, 999999, -2147483647 - 1, 2147483647}) {
            EXPECT_EQ(Common::getFakeKey(Common::getFakeKey(v)), v) << mask << " " << v;
            EXPECT_NE(Common::getFakeKey(v), v) << "a non-zero mask changes every value";
        }
    }
    for (int r : {1, 500, 99999}) {
        Common::setInGameFakeKey(r);
        EXPECT_EQ(Common::m_nInGameFakeKey, r + 10000);
        for (int type : {0, 1, 6, 14}) EXPECT_EQ(Common::getPuzzleType(Common::getPuzzleType(type)), type);
        EXPECT_NE(Common::getPuzzleType(0), 0) << "the per-battle mask is never 0";
    }
}

TEST(Formulas, HeroStatsByLevelGradeAndEnchant) {
    FormulaTables tables;
    struct Case {
        int level, startLevel, grade, enchant;
        int att, def, hp;
    } cases[] = {
        // The power is taken in double and narrowed, each product rounded to float before its sum:
        // here a double-precision sum would give 232 ATT and 170 HP.
        {10, 1, 3, 0, 233, 214, 171}, {9, 1, 3, 0, 207, 199, 157},
        {9, 1, 3, 1, 227, 218, 172},   // grade 3: +10 %
        {9, 1, 0, 1, 217, 208, 164},   // grade 0 uses the grade-1 column (5 %)
        {9, 1, 12, 1, 269, 258, 204},  // grade 12 uses the grade-10 column (30 %)
        {9, 1, 3, 2, 207, 199, 157},   // no enchant row: no bonus
        {17, 1, 3, 0, 480, 344, 304}, {1, 1, 3, 0, 101, 105, 100},  // L = 1: base + m + k
        {5, 3, 3, 0, 165, 169, 135},                                // the start level shifts L
    };
    for (const Case& c : cases) {
        tables.hero.nStartLevel = c.startLevel;
        tables.hero.nGrade = c.grade;
        SCOPED_TRACE(testing::Message()
                     << "level " << c.level << " grade " << c.grade << " enchant " << c.enchant);
        EXPECT_EQ(Common::caculate_Attack(&tables.hero, c.level, true, c.enchant), c.att);
        EXPECT_EQ(Common::caculate_defnece(&tables.hero, c.level, true, c.enchant), c.def);
        EXPECT_EQ(Common::caculate_HP(&tables.hero, c.level, false, c.enchant), c.hp);
    }
}

TEST(Formulas, HeroStatsOutsideTheNumbers) {
    FormulaTables tables;
    TableMgr* t = TableMgr::getInstance();
    // ATT: k 5, e -1, m 2; DEF: k 2, e 1.5, m 3; HP: k 0.1, e 2, m 0.7.
    TB_LEVELUP odd = {0, 5.f, -1.f, 2.f, 2.f, 1.5f, 3.f, 0.1f, 2.f, 0.7f};
    t->m_mapLevelUp[8] = &odd;
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    TB_ENCHANTGOLD top = {{}, {100, 100, 100, 100, 100, 100, 100, 100, 100, 100}};
    t->m_mapEnchantGold[kMax] = &top;
    struct Case {
        const char* name;
        int base, growthKey, level, enchant;
        int att, def, hp;
    } cases[] = {
        // A power without a value adds no growth: ATT at L = 0 to the power -1; DEF at L = -1 to
        // the power 1.5 (ATT and HP there have finite powers and grow as usual).
        {"level 0 to a negative power", 100, 8, 0, 0, 100, 100, 100},
        {"level -1 to a fractional power", 100, 8, -1, 0, 93, 100, 100},
        {"a huge level", 100, 7, kMax, 0, kMax, kMax, kMax},
        {"an enchant bonus past the top", kMax - 5, 99, 1, 1, kMax, kMax, kMax},
        {"an enchant bonus past the bottom", kMin + 5, 99, 1, 1, kMin, kMin, kMin},
        {"enchant level INT_MAX", 2000000000, 99, 1, kMax, kMax, kMax, kMax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tables.hero.nBaseATT = tables.hero.nBaseDEF = tables.hero.nBaseHP = c.base;
        tables.hero.nGrowthKey = c.growthKey;
        EXPECT_EQ(Common::caculate_Attack(&tables.hero, c.level, true, c.enchant), c.att);
        EXPECT_EQ(Common::caculate_defnece(&tables.hero, c.level, true, c.enchant), c.def);
        EXPECT_EQ(Common::caculate_HP(&tables.hero, c.level, true, c.enchant), c.hp);
    }
}

TEST(Formulas, HeroStatsWithoutRows) {
    FormulaTables tables;
    EXPECT_EQ(Common::caculate_Attack(nullptr, 10, true, 1), 1);
    EXPECT_EQ(Common::caculate_HP(nullptr, 10, true, 1), 1);
    tables.hero.nGrowthKey = 99;  // no growth row: the base stays
    tables.hero.nBaseATT = 321;
    EXPECT_EQ(Common::caculate_Attack(&tables.hero, 50, true, 0), 321);
    EXPECT_EQ(Common::caculate_Attack(&tables.hero, 50, true, 1), 321 + 32);
    EXPECT_EQ(Common::caculate_Attack(&tables.hero, 50, true, -3), 321);
}

TEST(Formulas, ItemAbilityByKindPartGradeAndEnchant) {
    FormulaTables tables;
    struct Case {
        int item, enchant;
        eEQUIPTYPE_PART part;
        int expected;
    } cases[] = {
        // The factor stays in single precision: 15 % on 100 is 115 (in double it would be 114).
        {1, 1, eEQUIPTYPE_PART_NONE, 115},
        {1, 1, eEQUIPTYPE_PART_DEF, 115},   // a weapon gives its ATT whatever the part
        {1, 0, eEQUIPTYPE_PART_NONE, 100},  // no row for enchant 0: factor 1
        {2, 1, eEQUIPTYPE_PART_ATT, 60},    // armour: DEF 50, grade 2 (+20 %)
        {3, 1, eEQUIPTYPE_PART_ATT, 33},    // accessory, grade 1 (+10 %)
        {3, 1, eEQUIPTYPE_PART_DEF, 44},
        {3, 1, eEQUIPTYPE_PART_HP, 220},
        {3, 1, eEQUIPTYPE_PART_NONE, 220},
        {3, 1, static_cast<eEQUIPTYPE_PART>(4), 0},
        {4, 1, eEQUIPTYPE_PART_ATT, 0},     // unknown kind
        {5, 1, eEQUIPTYPE_PART_NONE, 150},  // grade 12 is held to the last percentage
        {6, 1, eEQUIPTYPE_PART_NONE, 115},  // grade -1 is held to the first one
        {1, 11, eEQUIPTYPE_PART_NONE, 0},
        {1, -1, eEQUIPTYPE_PART_NONE, 0},
        {99, 1, eEQUIPTYPE_PART_NONE, 0},  // no item row
        {0, 0, eEQUIPTYPE_PART_NONE, 0},   // an empty slot
    };
    for (const Case& c : cases)
        EXPECT_EQ(Common::getItemAbility(c.item, c.enchant, c.part), c.expected)
            << "item " << c.item << " enchant " << c.enchant << " part " << c.part;
}
