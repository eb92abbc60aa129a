#pragma once
// Working records of a battle kept in the game state: board cells and the gem queues the board
// model fills for the board animation, the battle record of one unit, unit summaries and the
// result rewards. Plain values unless said.

#include <type_traits>

#include "core/Common.h"

class ICreature;
class SpriteAnim;
namespace engine {
class Node;
class ProgressTimer;
}  // namespace engine

// One board cell. The type is masked with the per-battle mask (Common::getPuzzleType); a raw 0
// stands for an empty cell inside a board operation. Count: ice layers or the bomb fuse.
struct stGemBoard {
    int nType = 0;
    int nCount = 0;
};

struct stBrokenGem {
    int nType = 0;  // masked
    int nRow = 0;
    int nCol = 0;
    int nGroup = 0;
    int nCount = 0;  // remaining count
};

struct stMovedGem {
    int nFromRow = 0;
    int nFromCol = 0;
    int nToRow = 0;
    int nToCol = 0;
};

struct stNewGem {
    int nType = 0;  // masked
    int nRow = 0;
    int nCol = 0;
};

struct stChangeGem {
    int nType = 0;  // masked
    int nRow = 0;
    int nCol = 0;
    int nCount = 0;
};

// Change counters of what the AI's passes over the whole battle list read. Each only rises, so a
// pass that keeps the counters it ran under knows in a few comparisons whether anything it read can
// have changed since; the AI ticks for every unit, and these passes would otherwise be repeated
// over every unit for each one.
struct BattleStamps {
    static inline unsigned long long roster = 0;  // the battle list, the records, teams, sequence ids
    static inline unsigned long long place = 0;   // tiles and sprites
    static inline unsigned long long life = 0;    // a unit falling (state 13, or no HP) or rising
};

// A record field written directly throughout the battle code that counts its changes in one of
// the stamps; it reads and writes as the plain value. A record's making counts as a change; its
// unit counts its removal (Creature::removeStCreature).
template <class T, unsigned long long& Stamp>
class StampedField {
public:
    StampedField() : value_() { ++Stamp; }
    explicit StampedField(T v) : value_(v) { ++Stamp; }
    // Copies and the end are trivial, so the field passes through a printf list as its value.
    StampedField(const StampedField&) = default;
    ~StampedField() = default;
    StampedField& operator=(T v) {
        if (v != value_) {
            value_ = v;
            ++Stamp;
        }
        return *this;
    }
    StampedField& operator=(const StampedField& o) { return *this = o.value_; }
    operator T() const { return value_; }
    T operator->() const { return value_; }

private:
    T value_;
};

// A unit's state: only whether it is the fallen state (13) counts as a change of life.
class StampedState {
public:
    StampedState() : value_(0) { ++BattleStamps::life; }
    explicit StampedState(int v) : value_(v) { ++BattleStamps::life; }
    StampedState(const StampedState&) = default;
    ~StampedState() = default;
    StampedState& operator=(int v) {
        if ((v == kFallen) != (value_ == kFallen)) ++BattleStamps::life;
        value_ = v;
        return *this;
    }
    StampedState& operator=(const StampedState& o) { return *this = o.value_; }
    operator int() const { return value_; }

private:
    static constexpr int kFallen = 13;
    int value_;
};

static_assert(std::is_trivially_copy_constructible_v<StampedField<int, BattleStamps::place>> &&
              std::is_trivially_destructible_v<StampedField<int, BattleStamps::place>> &&
              std::is_trivially_copy_constructible_v<StampedState> &&
              std::is_trivially_destructible_v<StampedState>);

// The battle record of one unit, owned by its unit. The seven HP, ATT and DEF values are held
// masked with the per-login mask; use the accessors.
struct stCreature {
    int nCreatureID = 0;  // TB_CREATURE key
    // The hero card's sequence id; 0 for units made from the table.
    StampedField<int, BattleStamps::roster> nSequenceID;
    char szName[256] = {};
    int nBasicSight = 0;
    float fBasicAttackSpeed = 0.f;
    float fBasicMoveSpeed = 0.f;
    float fBasicAttackRange = 0.f;
    float fBasicCritical = 0.f;
    float fBasicGuard = 0.f;
    float fBasicEvade = 0.f;
    int nLevel = 0;
    int nSight = 0;
    float fAttackSpeed = 0.f;
    float fMoveSpeed = 0.f;
    float fAttackRange = 0.f;
    float fCritical = 0.f;
    float fGuard = 0.f;
    float fEvade = 0.f;
    float fAggro = 0.f;
    int nAttribute = 0;  // 1..4
    int nEnchant = 0;
    bool bSkillImmune = false;
    int nSkillID[3] = {};
    int nPendingSkillID = 0;
    int nPendingSkillType = 0;
    float fPendingSkillRate = 0.f;
    int nTurnInterval = 0;
    int nTurnCount = 0;
    float fDisplay[5] = {};  // anchor x, anchor y, head height, unused, middle height
    StampedField<SpriteAnim*, BattleStamps::place> pSprite;
    StampedField<int, BattleStamps::place> nTileX;
    StampedField<int, BattleStamps::place> nTileY;
    int nDestX = 0;
    int nDestY = 0;
    char szDirection[4] = {};                       // "ne", "wn", "es" or "sw"
    StampedField<int, BattleStamps::roster> nTeam;  // 1 player side, 2 enemy side
    int nClass = 0;
    int nAttackType = 0;  // 3 arrow, 4 magic, others melee
    int nPrevState = 0;
    StampedState nState;
    int nNextState = 0;
    float fStateTime = 0.f;
    float fKnockback = 0.f;
    int nSkill1UseCount = 0;
    float fSkillCoolTime[3] = {};
    float fLiveTime = 0.f;
    ICreature* pTarget = nullptr;
    float fDestDistance = 0.f;
    int nProvokerSeq = 0;
    engine::ProgressTimer* pHpBar = nullptr;
    engine::Node* pSkillTurnLabel = nullptr;
    int nDirectionIndex = 0;  // 0 ne, 1 wn, 2 es, 3 sw
    bool bPause = false;
    engine::Node* pNoSkillImage = nullptr;
    // The can't-act notice: play time (seconds) when it ends and its kind (1 stun, 2 panic,
    // 3 silence); written by the battle layer, read by the 2x overlay's panels.
    float fNoSkillEndTime = 0.f;
    int nNoSkillSubState = 0;
    // Masked.
    int nBasicMaxHP = 0;
    int nBasicATT = 0;
    int nBasicDEF = 0;
    int nMaxHP = 0;
    int nCurHP = 0;
    int nATT = 0;
    int nDEF = 0;

    void setBasicMaxHP(int v) { nBasicMaxHP = Common::getFakeKey(v); }
    int getBasicMaxHP() const { return Common::getFakeKey(nBasicMaxHP); }
    void setBasicATT(int v) { nBasicATT = Common::getFakeKey(v); }
    int getBasicATT() const { return Common::getFakeKey(nBasicATT); }
    void setBasicDEF(int v) { nBasicDEF = Common::getFakeKey(v); }
    int getBasicDEF() const { return Common::getFakeKey(nBasicDEF); }
    void setMaxHP(int v) { nMaxHP = Common::getFakeKey(v); }
    int getMaxHP() const { return Common::getFakeKey(nMaxHP); }
    void setCurHP(int v) {
        if ((v >= 1) != (getCurHP() >= 1)) ++BattleStamps::life;
        nCurHP = Common::getFakeKey(v);
    }
    int getCurHP() const { return Common::getFakeKey(nCurHP); }
    void setATT(int v) { nATT = Common::getFakeKey(v); }
    int getATT() const { return Common::getFakeKey(nATT); }
    void setDEF(int v) { nDEF = Common::getFakeKey(v); }
    int getDEF() const { return Common::getFakeKey(nDEF); }
};

// Battle totals of one unit; entry 0 of the summary list (no unit) holds the totals of team 1.
struct stSummary {
    ICreature* pCreature = nullptr;  // not owned
    int nDamage = 0;                 // dealt
    int nDamaged = 0;                // taken
    int nHealed = 0;                 // received
    int nHeal = 0;                   // done
    float fLiveTime = 0.f;           // seconds alive
};

// The battle's reward record: slot 0 the rewarded hero's sequence id; 5, 6, 7 the gold, premium
// currency and summed drop value of the battle.
struct stRewardInfo {
    int nValue[8] = {};
};

// A battle's outcome, fixed in the game state the moment the battle enters its end state. The end
// request, the popups and the result screen read it; late hits, count-ups and later writes of the
// defeat flag do not change it. A granted continue discards it and the next end state makes it anew.
struct stBattleOutcome {
    bool bFixed = false;
    bool bWin = false;
    int nScore = 0;        // the game score at entry
    int nBonus = 0;        // time bonus (story) or floor-clear bonus (tower), decided at entry
    int nTotal = 0;        // score + bonus; the tower's run total
    int nGrade = 0;        // 0..3 from the total
    int nPlaySeconds = 0;  // whole seconds
    static constexpr int kMaxItems = 5;
    int nItems[kMaxItems] = {};
    int nItemCount = 0;
    int nGold = 0;
    int nPremium = 0;
    int nDropSum = 0;
};

// One reward card of the result screen.
struct st_ShowRewardInfo {
    int nType = 0;
    int nValue = 0;
};
