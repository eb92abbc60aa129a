#pragma once
// The side-view fight on its 0.1 s tick (story stages, the endless tower, the battle tutorials and
// PvP): occupancy and pushes, deaths and drops, pending states, condition ageing, boss phases and
// automatic skills, then each unit's state machine. A plain class without data: every operation is
// static and works on the game state's battle list. The battle layer calls update from its tick.

#include <functional>

#include "battle/combat/SkillMgr.h"
#include "engine/Types.h"

class Creature;
struct TB_PHASE;
namespace engine {
class Node;
}

class CreatureAI {
public:
    // The step-3 loop stops at a paused unit; a position beyond the list is skipped.
    static void update(float dt);
    static void calcDefaultState(Creature* unit, float dt);
    static void findTargetCreature(Creature* unit);
    static bool isInSightEnemyCreature(Creature* unit);
    static bool isAttack(Creature* unit);
    static bool isRemainEnemy(int team);
    static bool changeDirection(Creature* unit);
    static bool checkAllowUseSkillState(Creature* unit);
    static void changeCreatureStateWithTeam(int state, int team, const char* animation);
    static void moveCreatureTilePosWithTeam(const engine::Point& tile, int spare, int team);
    static void moveCreatureTilePos(float duration, const engine::Point& tile, Creature* unit,
                                    const char* facing, std::function<void(engine::Node*)> callback);
    static void clearAggroDataAllCreature();
    static void stopAllAction(bool pause);
    static void setZOrderAllCreature();
    static void moveCollisionCreature(Creature* unit, int index, int occupant);
    static engine::Point startCollisionCheck(const engine::Point& tile, int occupant);
    static engine::Point selectDestPos(int x, int y, int ox, int oy, const engine::Point& step);

    // Automatic skills and boss phases, shared with the lane battle.
    static void checkAutoSkillTime(Creature* unit, float dt);
    static bool setSkillData(int seqId, int team, int skillId, eSKILL_TYPE kind, float rate);
    static void checkBossPhase(Creature* unit, float dt);
    static void changeBossPhase(Creature* unit, const TB_PHASE* row, int phase);

    // Alive for the rules: not in the dead state and with HP left (a unit whose HP ran out this tick
    // counts as fallen before its own death step).
    static bool isLiving(const Creature* unit);
    // The unit's target when it is still in the battle list and alive, else null.
    static Creature* livingTarget(const Creature* unit);
    // Manhattan distance in tiles.
    static int tileDistance(const Creature* a, const Creature* b);
    // The shared state-machine steps of both fights; `lane` selects the lane battle's variants.
    static bool upkeepConditions(Creature* unit);
    static void loopAnimation(Creature* unit, const char* prefix, bool unlessCurrent);
    static void endFight(Creature* searcher);
    static void runDeadState(Creature* unit, float dt, bool lane);
    static void runDeathStep(Creature* unit, bool lane);
    static void runPendingState(Creature* unit, bool lane);
};
