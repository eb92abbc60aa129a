#pragma once
// One unit on the battlefield: a party hero, the friend's helper, an enemy, a boss or a statue of
// the lane battle. Wraps the unit's battle record (stCreature, owned) and keeps what the rules add
// per unit: its sprite with shadow, HP bar and badges, timed sub-states, timed stat modifiers,
// over-time effects, an aggro table and an optional restriction of the states it may enter.
// A creature has no timer of its own: the AI tick, skills and hits drive it. The battle scene adds
// the sprite to the battlefield and the unit to the game state's battle list, which owns it from
// then on and deletes it at the battle reset.

#include <map>
#include <vector>

#include "core/BattleRecords.h"
#include "core/ICreature.h"
#include "engine/Types.h"

class SpriteAnim;
struct TB_SKILL;
struct stInvenCharacterInfo;
namespace engine {
class Node;
class Sprite;
}  // namespace engine

enum eSTATE_CREATURE : int {
    eSTATE_CREATURE_NONE = 0,
    eSTATE_CREATURE_IDLE = 1,
    eSTATE_CREATURE_SEARCH = 2,
    eSTATE_CREATURE_WALK = 3,
    eSTATE_CREATURE_PUSHED = 4,
    eSTATE_CREATURE_ATTACK = 6,
    eSTATE_CREATURE_CRITICAL = 7,  // emoticon kind: critical hit
    eSTATE_CREATURE_GUARD = 8,     // emoticon kind: guarded
    eSTATE_CREATURE_EVADE = 9,     // emoticon kind: evaded
    eSTATE_CREATURE_SKILL = 11,
    eSTATE_CREATURE_DIE = 13,
    eSTATE_CREATURE_REVIVE = 14,  // emoticon kind: revived
    eSTATE_CREATURE_WIN = 15,
    eSTATE_CREATURE_LOSE = 16,
};

enum eSUB_STATE_CREATURE : int {
    eSUB_STATE_NONE = 0,
    eSUB_STATE_STUN = 1,
    eSUB_STATE_PANIC = 2,
    eSUB_STATE_SILENCE = 3,
    eSUB_STATE_PROVOCATION = 4,
    eSUB_STATE_KNOCKBACK = 6,
    eSUB_STATE_INVINCIBLE = 8,
    eSUB_STATE_REFLECTION = 9,
    eSUB_STATE_PIERCING = 10,
    eSUB_STATE_HEALCHANGE = 11,
};

struct stCreatureSubState {
    eSUB_STATE_CREATURE eKind = eSUB_STATE_NONE;
    int nSkillID = 0;
    float fElapsed = 0.f;
};

// A timed stat modifier; the changes come from the skill row.
struct stAdditionalStatus {
    int nSkillID = 0;
    float fRemain = 0.f;
};

// A damage-over-time (amount below 0) or heal-over-time effect. The caster is kept by its battle
// id and looked up at every tick: it may have left the battle meanwhile (0: no caster).
struct stDotSkill {
    int nCasterID = 0;  // Creature::getBattleID of the caster, 0 for none
    int nSkillID = 0;
    int nTicksLeft = 0;
    int nAmount = 0;
    float fInterval = 0.f;
    float fNextTick = 0.f;
};

class Creature final : public ICreature {
public:
    // A unit of a TB_CREATURE row at a level (enemies, statues, table-made units).
    static Creature* createCreature(int team, int creatureId, int level);
    // A unit of an owned hero card (party members, the helper, PvP units). The card is read now and
    // not kept.
    static Creature* createCreature(int team, const stInvenCharacterInfo* card);

    // The unit of the game state's battle list with this battle id (alive or dead), or null.
    static Creature* findInBattle(int battleId);
    // The unit of the battle list with this sequence id, or null.
    static Creature* findBySequenceID(int seq);

    ~Creature() override;

    // ---- ICreature ----
    stCreature* getStCreature() override { return m_pStCreature; }
    void removeAdditionalStatus(bool all) override;
    void removeDotSkill(bool all) override;
    void initSubState(bool all) override;
    void removeStCreature() override;

    const stCreature* getStCreature() const { return m_pStCreature; }
    // A number unique among the units of this process; sequence ids repeat between waves.
    int getBattleID() const { return m_nBattleID; }
    bool isDead() const;

    // ---- Position and movement ----
    void setPosition(const engine::Point& tile);
    void syncPosition();
    void adjustCreaturePos(stCreature* record);
    void moveCreature(float speed);
    void attackCreature();
    void knockbackCreature();
    void useSkill();

    // ---- Sub-states ----
    void setSubState(eSUB_STATE_CREATURE kind, int skillId, float elapsed);
    bool checkSubState(eSUB_STATE_CREATURE kind) const;
    stCreatureSubState* getSubState(eSUB_STATE_CREATURE kind) const;
    void removeSubState(eSUB_STATE_CREATURE kind);
    void updateSubState(float dt);
    void manageSubState(bool stopMove, bool second);

    // ---- Stat modifiers ----
    // Takes ownership.
    void setStAdditionalStatus(stAdditionalStatus* status, bool hpFollows);
    void manageAdditionalStatus(const TB_SKILL* row, bool apply, bool hpFollows);
    void refreshAdditionalStatus(float dt);

    // ---- Over-time effects ----
    // Takes ownership.
    void setStDotSkill(stDotSkill* effect);
    void refreshDotSkill(float dt);

    // ---- Aggro ----
    void setAggro(int seqId, float amount);
    void changeAggro(int seqId, float amount);
    void removeAggro(int seqId);
    // Entry i in key order; (0, 0) outside the table.
    std::pair<int, float> getAggro(int i) const;
    void initAggro() { m_mapAggro.clear(); }

    // ---- State restriction ----
    void initUseState();
    void setUseState(eSTATE_CREATURE state) { m_mapUseState[state] = true; }
    bool checkUseState(eSTATE_CREATURE state) const;

    // ---- Badges and emoticons ----
    void setCreatureEmotion(eSTATE_CREATURE kind, eSUB_STATE_CREATURE subState, float duration);
    void callbackRemoveSprite(engine::Node* sender, void* data);
    void addHelpFreindImage(SpriteAnim* sprite);
    void setSkillTurnFont(int n);
    void setSkillTurnFontVisible(bool visible);

    // ---- Filling ----
    void setCreatureStat(int creatureId, int level, int team, const stInvenCharacterInfo* card);
    void setCreatureAnimation(int animationId);

    // The active conditions, for the AI and tests.
    const std::vector<stAdditionalStatus*>& getAdditionalStatus() const { return m_vecAdditionalStatus; }
    const std::vector<stDotSkill*>& getDotSkill() const { return m_vecDotSkill; }
    const std::map<int, float>& getAggroTable() const { return m_mapAggro; }

    stCreature* m_pStCreature = nullptr;
    std::vector<stAdditionalStatus*> m_vecAdditionalStatus;
    std::vector<stDotSkill*> m_vecDotSkill;
    bool m_bUseStateRestrict = false;
    std::map<eSTATE_CREATURE, bool> m_mapUseState;
    engine::Sprite* m_pEmotionSprite = nullptr;
    int m_nBossPhaseID = 0;
    int m_nCurrentBossPhase = 0;
    int m_nDropValue = 0;
    int m_nPushCount = 0;
    // The AI's last nearest-enemy search for this unit and the stamps it ran under (see
    // BattleStamps): while none moved, its answer stands.
    unsigned long long m_nNearestStamp = ~0ull;
    Creature* m_pNearest = nullptr;
    int m_nNearestDistance = 0;
    std::map<int, float> m_mapAggro;
    std::map<eSUB_STATE_CREATURE, stCreatureSubState*> m_mapSubState;
    bool m_bGameEndObject = false;
    // PvP: a team mate's automatic cast set this unit's skill 1 back before its own check of the
    // tick; that check skips its charge, so the spacing holds whatever the list order.
    bool m_bSkill1SetBack = false;

private:
    Creature();
    // The battle runs at double speed (the no-puzzle mode offered and switched on).
    static bool isDoubleSpeed();

    int m_nBattleID = 0;
};
