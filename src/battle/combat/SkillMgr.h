#pragma once
// Resolves skills of TB_SKILL: rolls each link's activation chance, queues its announcement, picks
// its targets by kind and range, puts the kind's condition on them (stun, modifier, over-time
// effect, revive ...), hands them to the damage step and follows the row's chain to the next skill.
// The board skills 100..102 change gems instead of units. Singleton, never destroyed; the working
// state below lives for one chain only, and the battle scenes call initData when they set up.

#include <vector>

class Creature;
struct TB_SKILL;

// The kinds of TB_SKILL (its kind column).
enum eSKILL_TYPE : int {
    eSKILL_TYPE_NONE = 0,
    eSKILL_TYPE_ATTACK = 1,
    eSKILL_TYPE_HEAL = 2,
    eSKILL_TYPE_STUN = 3,
    eSKILL_TYPE_BUFF = 4,
    eSKILL_TYPE_DEBUFF = 5,
    eSKILL_TYPE_REVIVE = 6,
    eSKILL_TYPE_DOT_DEAL = 7,
    eSKILL_TYPE_DOT_HEAL = 8,
    eSKILL_TYPE_NUCKBACK = 9,
    eSKILL_TYPE_PANIC = 10,
    eSKILL_TYPE_SILENCE = 11,
    eSKILL_TYPE_INVINCIBLE = 12,
    eSKILL_TYPE_PROVOCATION = 13,
    eSKILL_TYPE_REFLECTION = 14,
    eSKILL_TYPE_PIERCING = 15,
    eSKILL_TYPE_HEAL_UP = 16,
    eSKILL_TYPE_HEAL_DOWN = 17,
    eSKILL_TYPE_ATTACK_MAXHP = 21,
    eSKILL_TYPE_HEAL_MAXHP = 22,
    eSKILL_TYPE_DOT_DEAL_CURHP = 23,
    eSKILL_TYPE_DOT_HEAL_MAXHP = 24,
    eSKILL_TYPE_GELLY = 100,
    eSKILL_TYPE_CHANGEDROP = 101,
    eSKILL_TYPE_BOOM = 102,
};

class SkillMgr {
public:
    // A chain whose next-skill links come back to a skill already resolved is a cycle; it ends
    // there. This caps a chain without a cycle too.
    static constexpr int kMaxChainLinks = 64;
    // The recolour count draw gives up after this many draws outside its range.
    static constexpr int kMaxCountDraws = 10000;

    static SkillMgr* getInstance();

    void initData();
    // The chain with no caster and no explicit target.
    void useSkillDirect(int side, int skillId, int value, float rate);
    // The chain with no caster, aimed at `target`.
    void useSkillWithTarget(Creature* target, int side, int skillId, int value, float rate);
    // The caster's pending skill chain, side = its team, value 0.
    void receiveCreatueData(Creature* caster, float rate);

    bool loadSkillData(int skillId);
    void parseSkillTargetWithType(int kind, float rate);
    void sendSubStateToSkillUIMgr();
    void setAdditionalStatus(Creature* unit, float rate);
    void setDotSkill(Creature* unit, float rate);
    void setProvocationSkill(Creature* unit, float rate);

    void applyAttackSkill(float rate);
    void applyHealSkill(float rate);
    void applyStunSkill(float rate);
    void applyBuffSkill(float rate);
    void applyDebuffSkill(float rate);
    void applyReviveSkill(float rate);
    void applyDotDealSkill(float rate);
    void applyDotHealSkill(float rate);
    void applyNuckbackSkill(float rate);
    void applyPanicSkill(float rate);
    void applySilenceSkill(float rate);
    void applyInvincibleSkill(float rate);
    void applyProvocationSkill(float rate);
    void applyDamageReflectionSkill(float rate);
    void applyPiercingAttackSkill(float rate);
    void applyIncreaseHealSkill(float rate);
    void applyDecreaseHealSkill(float rate);
    void applyGellySkill(float rate);
    void applyChangeDropSkill(float rate);
    void applyBoomSkill(float rate);

    // The units of the current link (for tests and the HUD).
    const std::vector<Creature*>& getTargets() const { return m_vecTarget; }

private:
    SkillMgr() = default;

    void runChain(Creature* caster, Creature* target, int side, int skillId, int value, float rate);
    // The team allies belong to: the caster's, or the side without a caster.
    int allyTeam() const;
    std::vector<Creature*> livingUnits(bool ofAllyTeam) const;
    Creature* casterTarget() const;
    Creature* lowestHpRatio(const std::vector<Creature*>& units) const;
    Creature* lowestCurrentHp(const std::vector<Creature*>& units) const;
    Creature* highestAtt(const std::vector<Creature*>& units) const;
    // The area or single-target units of a kind whose area is `area` and whose single target is
    // `single`; with an explicit target, that one alone.
    void pickTargets(const std::vector<Creature*>& area, Creature* single);
    void putSubState(int kind);
    void flyOrb(float column, float row);

    Creature* m_pCaster = nullptr;
    Creature* m_pTarget = nullptr;
    const TB_SKILL* m_pSkill = nullptr;
    int m_nSide = 0;
    int m_nSkillID = 0;
    std::vector<Creature*> m_vecTarget;
};
