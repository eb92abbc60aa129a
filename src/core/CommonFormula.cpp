// Value masking and the hero and equipment stat formulas. Main thread only. The float and double
// steps are kept as they are on purpose (the build has contraction off): screens, replies and the
// battle must all compute the same numbers.

#include <cmath>
#include <limits>

#include "core/Common.h"
#include "core/TableMgr.h"

namespace {
// Start value of both masks before their first draw.
constexpr int kMaskStart = 0x2B5A;
}  // namespace

int Common::m_nFakeKey = kMaskStart;
int Common::m_nInGameFakeKey = kMaskStart;

namespace {

enum class Stat { ATT, DEF, HP };

// A float stat made an int: values beyond the int range are held at its ends; NaN keeps `fallback`.
int clampedToInt(float v, int fallback) {
    if (std::isnan(v)) return fallback;
    if (!(v < 2147483648.f)) return std::numeric_limits<int>::max();
    if (v < -2147483648.f) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

int clampedToInt(double v) {
    if (!(v < 2147483648.0)) return std::numeric_limits<int>::max();
    if (v < -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

int heroStat(const TB_CREATURE* row, int level, int enchant, Stat stat) {
    if (!row) return 1;
    TableMgr* tables = TableMgr::getInstance();
    int value = stat == Stat::ATT ? row->nBaseATT : stat == Stat::DEF ? row->nBaseDEF : row->nBaseHP;

    if (const TB_LEVELUP* growth = findInIntMap(tables->m_mapLevelUp, row->nGrowthKey)) {
        float k, e, m;
        switch (stat) {
            case Stat::ATT:
                k = growth->fATTLinear, e = growth->fATTExponent, m = growth->fATTMultiplier;
                break;
            case Stat::DEF:
                k = growth->fDEFLinear, e = growth->fDEFExponent, m = growth->fDEFMultiplier;
                break;
            default:
                k = growth->fHPLinear, e = growth->fHPExponent, m = growth->fHPMultiplier;
                break;
        }
        const float L = static_cast<float>(static_cast<long long>(row->nStartLevel) + level - 1);
        const double power = std::pow(static_cast<double>(L), static_cast<double>(e));
        // A power without a value (level 0 to a negative exponent, a negative level to a fractional
        // one) adds no growth at all.
        if (std::isfinite(power)) {
            const float P = static_cast<float>(power);
            float S = static_cast<float>(value);
            const float pm = P * m;
            S = S + pm;
            const float lk = L * k;
            S = S + lk;
            value = clampedToInt(S, value);
        }
    }

    if (const TB_ENCHANTGOLD* bonus = findInIntMap(tables->m_mapEnchantGold, enchant)) {
        int grade = row->nGrade;
        if (grade < 1) grade = 1;
        if (grade > 10) grade = 10;
        const float product = static_cast<float>(value) * static_cast<float>(bonus->nBonus[grade - 1]);
        // Summed in double, exact for every int, and held to the int range.
        value = clampedToInt(static_cast<double>(value) + std::trunc(static_cast<double>(product) / 100.0));
    }
    return value;
}

}  // namespace

int Common::caculate_Attack(const TB_CREATURE* row, int level, bool, int enchant) {
    return heroStat(row, level, enchant, Stat::ATT);
}

int Common::caculate_defnece(const TB_CREATURE* row, int level, bool, int enchant) {
    return heroStat(row, level, enchant, Stat::DEF);
}

int Common::caculate_HP(const TB_CREATURE* row, int level, bool, int enchant) {
    return heroStat(row, level, enchant, Stat::HP);
}

int Common::getItemAbility(int tableId, int enchant, eEQUIPTYPE_PART part) {
    if (enchant < 0 || enchant > 10) return 0;
    TableMgr* tables = TableMgr::getInstance();
    const TB_EQUIP* item = findInIntMap(tables->m_mapEquip, tableId);
    if (!item) return 0;

    // The factor stays in single precision: a 15 % bonus on 100 gives 115, not 114.
    float factor = 1.0f;
    if (const TB_ITEMENCHANTGOLD* bonus = findInIntMap(tables->m_mapItemEnchantGold, enchant)) {
        // Item grades 0..9 index the percentages directly (the row's integer at grade + 10); grades
        // outside that range are held to it so the reading never leaves the percentages.
        int grade = item->nGrade;
        if (grade < 0) grade = 0;
        if (grade > 9) grade = 9;
        factor = (static_cast<float>(bonus->nBonus[grade]) + 100.0f) / 100.0f;
    }

    int value = 0;
    switch (item->nKind) {
        case 1:
            value = item->nATT;
            break;
        case 2:
            value = item->nDEF;
            break;
        case 3:
            switch (part) {
                case eEQUIPTYPE_PART_ATT:
                    value = item->nATT;
                    break;
                case eEQUIPTYPE_PART_DEF:
                    value = item->nDEF;
                    break;
                case eEQUIPTYPE_PART_NONE:
                case eEQUIPTYPE_PART_HP:
                    value = item->nHP;
                    break;
                default:
                    value = 0;
                    break;
            }
            break;
        default:
            value = 0;
            break;
    }
    return static_cast<int>(static_cast<float>(value) * factor);
}
