#pragma once
// The soul dungeon's lane battle on its 0.1 s tick: two lines walk towards each other along one
// lane; only x counts for sight, targets and range; no occupancy, pushes or drops. The fight ends
// when a side is wiped out or a statue (a game-end object) falls. A plain class without data, like
// CreatureAI, whose shared operations it uses.

#include "battle/combat/SkillMgr.h"

class Creature;
struct TB_PHASE;

class GraveAI {
public:
    static void update(float dt);
    static void calcDefaultState(Creature* unit, float dt);
    static void findTargetCreature(Creature* unit);
    static bool isInSightEnemyCreature(Creature* unit);
    static bool isAttack(Creature* unit);
    static bool isRemainEnemy(int team);
    static bool changeDirection(Creature* unit);
    static bool checkAllowUseSkillState(Creature* unit);
    static void changeCreatureStateWithTeam(int state, int team, const char* animation);
    static void clearAggroDataAllCreature();
    static void checkGameEndObj(int team);

    static void checkAutoSkillTime(Creature* unit, float dt);
    static bool setSkillData(int seqId, int team, int skillId, eSKILL_TYPE kind, float rate);
    static void checkBossPhase(Creature* unit, float dt);
    static void changeBossPhase(Creature* unit, const TB_PHASE* row, int phase);
};
