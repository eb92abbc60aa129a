#pragma once
// Small builders shared by the battle rule tests and the board benchmark: boards from text, table
// rows made in place and registered battle units with chosen stats. Everything lives in the
// process's singletons, and each test runs in a process of its own.

#include <cstdio>
#include <string>
#include <vector>

#include "battle/combat/Creature.h"
#include "battle/puzzle/CalcLaneGemBoard.h"
#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/Rand48.h"
#include "core/TableMgr.h"

namespace battletest {

inline long long g_clock = 1700000000;
inline long long fixedClock() { return g_clock; }

// The generator seeded from a fixed clock; the masks set to values other than their start value so
// that a missed mask shows.
inline void seedBattle(long long clock) {
    g_clock = clock;
    Rand48::setClock(&fixedClock);
    Rand48::seedWithClock();
    Common::setFakeKey(0x5a5a);
    Common::setInGameFakeKey(4321);
}

// A board from five rows of seven characters: '1'..'6' gems, 'B' a bomb, '.' empty, any other
// digit-like byte read as its number (unknown types). `counts` gives ice layers or fuses.
inline void setBoard(const std::vector<std::string>& rows, const std::vector<std::vector<int>>& counts = {}) {
    stGemBoard board[5][7] = {};
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 7; ++c) {
            const char ch = rows[r][c];
            int type = 0;
            if (ch == 'B')
                type = ePUZZLETYPE_BOOM;
            else if (ch >= '0' && ch <= '9')
                type = ch - '0';
            else if (ch == 'x')
                type = 9;  // not a gem type
            board[r][c].nType = ch == '.' ? 0 : Common::getPuzzleType(type);
            board[r][c].nCount = counts.empty() ? 0 : counts[r][c];
        }
    }
    GameDataMgr::getInstance()->setGemBoard(board);
}

inline int gemAt(int row, int col) {
    const stGemBoard& cell = GameDataMgr::getInstance()->m_GemBoard[row][col];
    return cell.nType == 0 ? 0 : Common::getPuzzleType(cell.nType);
}

inline int countAt(int row, int col) { return GameDataMgr::getInstance()->m_GemBoard[row][col].nCount; }

inline std::vector<std::string> boardText() {
    std::vector<std::string> out;
    for (int r = 0; r < 5; ++r) {
        std::string line;
        for (int c = 0; c < 7; ++c) {
            const int t = gemAt(r, c);
            line += t == ePUZZLETYPE_BOOM ? 'B' : t == 0 ? '.' : static_cast<char>('0' + t);
        }
        out.push_back(line);
    }
    return out;
}

// A skill row that always fires on one target, announces nothing and has no effect row. A row
// already stored under the id is reset and reused: the table keeps its rows for the whole process.
inline TB_SKILL* addSkill(int id, int kind) {
    auto& slot = TableMgr::getInstance()->m_mapSkill[id];
    if (!slot) slot = new TB_SKILL{};
    TB_SKILL* row = slot;
    *row = TB_SKILL{};
    row->nID = id;
    row->nKind = kind;
    row->nActivateRate = 1000;
    row->nTargetRange = 1;
    std::snprintf(row->szAnnounce, sizeof(row->szAnnounce), "null");
    return row;
}

// A row already stored under the id is reset and reused, as addSkill does.
inline TB_CREATURE* addCreatureRow(int id) {
    auto& slot = TableMgr::getInstance()->m_mapCreature[id];
    if (!slot) slot = new TB_CREATURE{};
    TB_CREATURE* row = slot;
    *row = TB_CREATURE{};
    row->nID = id;
    row->nBaseHP = 1000;
    row->nBaseATT = 100;
    row->nBaseDEF = 0;
    row->fAttackSpeed = 100.f;
    row->fMoveSpeed = 10.f;
    row->fAttackRange = 5.f;
    row->fAggro = 1.f;
    std::snprintf(row->szName, sizeof(row->szName), "unit%d", id);
    return row;
}

struct UnitStats {
    int hp = 1000;
    int att = 100;
    int def = 0;
    int level = 1;
    float critical = 0.f;
    float guard = 0.f;
    float evade = 0.f;
    float aggro = 1.f;
};

// A registered unit of creature row 1 (made when missing) with exactly these stats.
inline Creature* addUnit(int team, int seq, const UnitStats& s = {}) {
    if (!TableMgr::getInstance()->m_mapCreature.count(1)) addCreatureRow(1);
    GameDataMgr* gd = GameDataMgr::getInstance();
    Creature* c = Creature::createCreature(team, 1, 1);
    stCreature* r = c->getStCreature();
    gd->setAddCurrentTeamHp(s.hp - r->getCurHP(), team);
    gd->setAddMaxTeamHp(s.hp - r->getMaxHP(), team);
    r->nSequenceID = seq;
    r->nLevel = s.level;
    r->setBasicMaxHP(s.hp);
    r->setMaxHP(s.hp);
    r->setCurHP(s.hp);
    r->setBasicATT(s.att);
    r->setATT(s.att);
    r->setBasicDEF(s.def);
    r->setDEF(s.def);
    r->fBasicCritical = r->fCritical = s.critical;
    r->fBasicGuard = r->fGuard = s.guard;
    r->fBasicEvade = r->fEvade = s.evade;
    r->fAggro = s.aggro;
    gd->setCreatureData(c);
    return c;
}

inline int hp(const Creature* c) { return c->getStCreature()->getCurHP(); }

}  // namespace battletest
