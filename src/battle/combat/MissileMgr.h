#pragma once
// Flies the projectiles of ranged hits from the attacker to the target and finishes the hit when
// the projectile lands. Basic attacks of attack type 3 fly an arrow, of type 4 a magic missile;
// skills with the missile flag fly the projectile entry of their effect row. The aim is corrected
// for the target's walking speed. Stateless singleton, never destroyed.
//
// A flight keeps its units by battle id and looks them up on arrival: a unit that left the battle
// meanwhile is not touched.

#include "engine/Types.h"

class Creature;
struct stCreature;
namespace engine {
class Action;
class Node;
}  // namespace engine

// The hit a projectile carries until it lands. Units by battle id (Creature::getBattleID); no
// target means the attacker's target at arrival (basic attacks).
struct stMissileHit {
    int nAttackerID = 0;
    int nTargetID = 0;
    int nCount = 1;
    float fRate = 1.f;
};

class MissileMgr {
public:
    static constexpr float kArrowSpeed = 500.f;  // points per second

    static MissileMgr* getInstance();

    // A basic ranged attack on the attacker's target.
    void missileAnimation(Creature* attacker, float rate);
    // A skill projectile; `count` is not used.
    void missileAnimation(Creature* attacker, Creature* target, int count, int skillId, float rate);
    // Arrival: finishes the hit and removes the projectile.
    void actHitMissile(engine::Node* node, const stMissileHit& hit);

    engine::Action* getArrowAnimate(float duration, int angle);
    int getDirectIndex(int angle);
    engine::Action* getMagicAnimate(float duration);
    engine::Action* getSkillAnimate(int fxId);
    engine::Point getTagetMoveCorrection(float angle, float shift);

    // The launch and aim point of a unit.
    engine::Point getMissileStartPos(const stCreature* record);
    engine::Point getMissileTargetPos(const stCreature* record);
    // Flight time of a basic ranged attack over a distance in points.
    static float arrowFlightTime(float distance) { return distance / kArrowSpeed; }

private:
    MissileMgr() = default;
};
