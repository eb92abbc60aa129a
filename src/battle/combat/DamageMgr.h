#pragma once
// Turns a hit into HP: plays the skill's cast and hit effects, sends projectiles for ranged hits,
// computes the amount by the skill's kind with the affinity bonus, rolls critical hits, guard and
// evasion, applies defence, piercing, heal modifiers and the PvP heal rule, keeps the target's HP
// within 0..max, feeds aggro, summaries and team HP totals, shows the damage number, tells the
// running battle layer and reflects damage back to the attacker. Negative amounts are damage,
// positive ones heal. Basic attacks are skill 0. Stateless singleton, never destroyed.

#include <vector>

#include "engine/Types.h"

class Creature;
struct stCreature;
struct TB_FX;
struct TB_SKILL;
namespace engine {
class LabelAtlas;
class Node;
class Sprite;
}  // namespace engine

// The three entries of an effect row.
enum eORDER_FX : int {
    eORDER_FX_CAST = 0,
    eORDER_FX_MISSILE = 1,
    eORDER_FX_HIT = 2,
};

class DamageMgr {
public:
    static DamageMgr* getInstance();

    // Starts a hit on each target: cast effect, area hit effect, then a projectile or the hit at
    // once. `attacker` may be null (casts without a caster); `value` 0 takes the row's amount.
    void calcDamageStart(Creature* attacker, int skillId, const std::vector<Creature*>& targets, int value,
                         float rate);
    // Finishes one hit on `target`; `count` is the number of targets of the hit.
    void calcDamageEnd(Creature* attacker, Creature* target, int count, int skillId, int value, float rate);
    // The amount before chance rolls and defence.
    int calcDamage(Creature* attacker, Creature* target, const TB_SKILL* row, int value, float rate);
    // Rolls, defence, HP change, displays, aggro and reflection.
    void applyHPdata(Creature* attacker, Creature* target, int count, int skillId, int value, float rate);
    void setDamageAggro(Creature* attacker, Creature* target, float amount);
    void setHealAggro(Creature* healer, float amount);

    void applyFx(stCreature* record, int fxId, eORDER_FX order, const engine::Point& offset);
    void applyFx(const std::vector<Creature*>& units, int fxId, eORDER_FX order);
    engine::Point getFxPos(stCreature* record, const engine::Point& offset, const TB_FX* fxRow,
                           eORDER_FX order);
    void addHitFx(stCreature* record, engine::Sprite* sprite, bool critical);
    void CreateDamageFont(stCreature* record, int skillId, int amount, bool critical, bool guard, bool evade);
    int defineFontType(engine::LabelAtlas* label, int skillId, int amount, bool critical);
    void callbackRemoveFx(engine::Node* node);
    void callback_DamageFontRemove(engine::Node* node);

    // The defence ratio of a DEF at a level; 0 when the sum it divides by is not positive.
    static double defenceRatio(int def, int level);

private:
    DamageMgr() = default;
    // Step 13 of a hit: the running battle layer hears of an HP change, by game mode.
    void tellBattleLayer(Creature* unit, int before, int maxHp, int change, const TB_SKILL* row,
                         bool critical);
};
