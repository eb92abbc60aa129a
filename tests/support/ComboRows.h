#pragma once
// Table rows of the gem board that need no test framework (the board and stage scenarios and the
// reply fuzzer share them).

#include "battle/BattleFixture.h"
#include "battle/combat/SkillMgr.h"
#include "core/TableMgr.h"

namespace boardtest {

// The rows no combo trail acts without (heal 100, attacks 101..104) and the continue prices.
inline void putComboRows() {
    battletest::addSkill(100, eSKILL_TYPE_HEAL)->nTargetRange = 5;
    for (int id = 101; id <= 104; ++id) battletest::addSkill(id, eSKILL_TYPE_ATTACK);
    const int prices[3] = {10, 20, 30};
    for (int i = 0; i < 3; ++i) {
        auto& slot = TableMgr::getInstance()->m_mapRandom[300 + i];
        if (!slot) slot = new TB_RANDOM{};
        *slot = TB_RANDOM{};
        slot->nCurrency = 3;
        slot->nPrice = prices[i];
    }
}

}  // namespace boardtest
