/*
 * Advances a lane battle by one time step: update walks the battle list, settles each unit's death
 * and pending states, ages its conditions and timers, then lets calcDefaultState move it between
 * idle, search, walk and attack. The chosen enemy is kept in the unit's own record, so
 * findTargetCreature has to run before the range, facing and movement steps that read it. When a
 * unit marked as a game-end object dies, checkGameEndObj raises the shared finish and defeat
 * flags, and the win and lose states last for as long as those flags stay set.
 */
#include "battle/combat/GraveAI.h"

#include <cstdio>
#include <cstdlib>

#include "battle/combat/Creature.h"
#include "battle/combat/CreatureAI.h"
#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/SpriteAnim.h"

namespace {

constexpr float kFarAway = 10000000.f;

GameDataMgr* gd() { return GameDataMgr::getInstance(); }

Creature* unitAt(int i) { return static_cast<Creature*>(gd()->getCreatureData(i)); }

// Whole tiles along x, never negative: units on tiles 12 and 5 are 7 apart. Both units must have a
// record, as neither is checked here.
int laneDistance(const Creature* a, const Creature* b) {
    return std::abs(a->getStCreature()->nTileX - b->getStCreature()->nTileX);
}

// Keeps the numeric facing and its text in step; changeDirection tests both to decide whether
// anything has changed.
void setFacing(stCreature* r, int index) {
    r->nDirectionIndex = index;
    std::snprintf(r->szDirection, sizeof(r->szDirection), "%s", index == 2 ? "es" : "sw");
}

}  // namespace

void GraveAI::update(float dt) {
    GameDataMgr* g = gd();
    const int n = g->getCreatureDataSize();
    for (int i = 0; i < n; ++i) {
        Creature* c = unitAt(i);
        stCreature* r = c ? c->getStCreature() : nullptr;
        if (!r) continue;
        // A paused unit ends the pass, so it and the units behind it in the list get no time in
        // this tick.
        if (r->bPause) break;
        r->fLiveTime += dt;
        // Taken before the death step so that only the change to dead ends the fight. Without it a
        // fallen game-end object would trigger the ending again on each later tick.
        const bool wasDead = r->nState == eSTATE_CREATURE_DIE;
        CreatureAI::runDeathStep(c, true);
        if (!wasDead && r->nState == eSTATE_CREATURE_DIE && c->m_bGameEndObject) checkGameEndObj(r->nTeam);
        CreatureAI::runPendingState(c, true);
        // The summary takes this tick's time as a delta, and only while the unit is not dead.
        if (r->nState != eSTATE_CREATURE_DIE) {
            stSummary delta;
            delta.fLiveTime = dt;
            g->setSummary(c, delta);
        }
        c->refreshAdditionalStatus(dt);
        c->updateSubState(dt);
        c->refreshDotSkill(dt);
        // The condition and damage-over-time steps above can leave the unit without a record, so
        // it is fetched again rather than read through r, which could be stale by now.
        if (!c->getStCreature()) continue;
        if (c->m_nBossPhaseID != 0) checkBossPhase(c, dt);
        checkAutoSkillTime(c, dt);
        calcDefaultState(c, dt);
    }
}

void GraveAI::calcDefaultState(Creature* unit, float dt) {
    stCreature* r = unit ? unit->getStCreature() : nullptr;
    if (!r) return;
    // A state the unit may not use now costs it this tick: it drops to idle and starts over with a
    // search on a later tick.
    if (!unit->checkUseState(static_cast<eSTATE_CREATURE>(static_cast<int>(r->nState)))) {
        r->nState = eSTATE_CREATURE_IDLE;
        return;
    }
    // When the upkeep reports true, the unit's turn ends before the state machine runs.
    if (CreatureAI::upkeepConditions(unit)) return;
    GameDataMgr* g = gd();
    auto change = [r](int state) {
        r->nPrevState = r->nState;
        r->nState = state;
    };
    switch (r->nState) {
        case eSTATE_CREATURE_IDLE:
            change(eSTATE_CREATURE_SEARCH);
            break;
        case eSTATE_CREATURE_SEARCH:
            // The sight test only opens the search. The search itself takes the nearest enemy on
            // the whole lane, which may stand beyond this unit's own sight.
            if (isInSightEnemyCreature(unit)) {
                findTargetCreature(unit);
                Creature* t = CreatureAI::livingTarget(unit);
                if (!t) break;
                // The goal takes the enemy's x but the unit's own y, so a unit never leaves its
                // row to reach a target.
                r->nDestX = t->getStCreature()->nTileX;
                r->nDestY = r->nTileY;
                r->fDestDistance = static_cast<float>(laneDistance(unit, t));
                change(eSTATE_CREATURE_WALK);
                changeDirection(unit);
                CreatureAI::loopAnimation(unit, "walk_", true);
                // A unit already in range stays put but is still in the walk state; the walk case
                // turns that into an attack on the next tick.
                if (!isAttack(unit)) unit->moveCreature(0.f);
            } else if (isRemainEnemy(r->nTeam)) {
                // Enemies remain but none is noticed, so the unit marches towards the other side
                // in steps of four tiles: from tile 10, team 1 heads for 14 and the other team for
                // 6.
                const bool left = r->nTeam == 1;
                setFacing(r, left ? 2 : 3);
                CreatureAI::loopAnimation(unit, "walk_", true);
                r->nDestX = r->nTileX + (left ? 4 : -4);
                r->nDestY = r->nTileY;
                r->fDestDistance = 2.f;
                r->nPrevState = r->nState;
                r->nState = eSTATE_CREATURE_WALK;
                unit->moveCreature(8.f);
            } else {
                CreatureAI::endFight(unit);
            }
            break;
        case eSTATE_CREATURE_WALK:
            // Walking lasts one tick at a time. Out of range, the unit returns to search, which
            // picks the nearest enemy afresh and renews the movement.
            if (isAttack(unit)) {
                change(eSTATE_CREATURE_ATTACK);
                if (r->pSprite) r->pSprite->StopAnimation();
                changeDirection(unit);
                CreatureAI::loopAnimation(unit, "idle_", false);
            } else {
                change(eSTATE_CREATURE_SEARCH);
            }
            break;
        case eSTATE_CREATURE_ATTACK:
            r->fStateTime += dt;
            if (isAttack(unit)) {
                changeDirection(unit);
                unit->attackCreature();
                // The attack may cost the unit its record, hence the check. Searching again
                // afterwards replaces a target that this blow has killed.
                if (unit->getStCreature()) findTargetCreature(unit);
            } else {
                change(eSTATE_CREATURE_IDLE);
            }
            break;
        case eSTATE_CREATURE_SKILL:
            unit->useSkill();
            if (!unit->getStCreature()) return;
            unit->setCreatureEmotion(eSTATE_CREATURE_SKILL, eSUB_STATE_NONE, 1.0f);
            findTargetCreature(unit);
            break;
        case eSTATE_CREATURE_DIE:
            CreatureAI::runDeadState(unit, dt, true);
            break;
        case eSTATE_CREATURE_WIN:
            // The pose ends only when the shared flag is cleared; until then the unit neither
            // searches nor attacks.
            if (!g->m_bFightFinish) change(eSTATE_CREATURE_IDLE);
            break;
        case eSTATE_CREATURE_LOSE:
            if (!g->m_bDefeat) change(eSTATE_CREATURE_IDLE);
            break;
        default:
            break;
    }
}

// Stores the nearest living enemy and its distance in the record, or null and 0 when there is
// none. Once the fight is finished it only clears the target.
void GraveAI::findTargetCreature(Creature* unit) {
    stCreature* r = unit ? unit->getStCreature() : nullptr;
    if (!r) return;
    GameDataMgr* g = gd();
    // Read before the target is overwritten: the search emotion is meant for a unit that had no
    // target, not for one that switches.
    const bool hadTarget = r->pTarget != nullptr;
    r->fDestDistance = kFarAway;
    if (g->m_bFightFinish) {
        r->pTarget = nullptr;
        r->fDestDistance = 0.f;
        if (!hadTarget) unit->setCreatureEmotion(eSTATE_CREATURE_SEARCH, eSUB_STATE_NONE, 1.0f);
        return;
    }
    Creature* best = nullptr;
    int bestDistance = 0;
    for (int i = 0; i < g->getCreatureDataSize(); ++i) {
        Creature* o = unitAt(i);
        if (!CreatureAI::isLiving(o) || o->getStCreature()->nTeam == r->nTeam) continue;
        const int d = laneDistance(unit, o);
        // The strict comparison lets the unit met first win a tie: with distances 5, 3 and 3, the
        // second one is taken.
        if (!best || d < bestDistance) {
            best = o;
            bestDistance = d;
        }
    }
    if (!hadTarget) unit->setCreatureEmotion(eSTATE_CREATURE_SEARCH, eSUB_STATE_NONE, 1.0f);
    r->pTarget = best;
    r->fDestDistance = best ? static_cast<float>(bestDistance) : 0.f;
}

// Sight is shared within a team: one ally with a living target is enough to alert this unit,
// however far away the enemy is.
bool GraveAI::isInSightEnemyCreature(Creature* unit) {
    const stCreature* r = unit ? unit->getStCreature() : nullptr;
    if (!r) return false;
    GameDataMgr* g = gd();
    for (int i = 0; i < g->getCreatureDataSize(); ++i) {
        Creature* o = unitAt(i);
        if (!CreatureAI::isLiving(o)) continue;
        const stCreature* ro = o->getStCreature();
        if (ro->nTeam != r->nTeam && laneDistance(unit, o) <= r->nSight) return true;
        if (ro->nTeam == r->nTeam && CreatureAI::livingTarget(o)) return true;
    }
    return CreatureAI::livingTarget(unit) != nullptr;
}

// Reach is a third of the record's attack range but at least 10 tiles: a range of 45 reaches 15
// tiles, while 24 would give 8 and is raised to 10.
bool GraveAI::isAttack(Creature* unit) {
    Creature* t = CreatureAI::livingTarget(unit);
    if (!t) return false;
    const float range = unit->getStCreature()->fAttackRange / 3.f;
    return static_cast<float>(laneDistance(unit, t)) <= (range > 10.f ? range : 10.f);
}

bool GraveAI::isRemainEnemy(int team) { return CreatureAI::isRemainEnemy(team); }

// Returns true only when the facing really changed. Without a living target, or with both units on
// the same tile, the old facing stays.
bool GraveAI::changeDirection(Creature* unit) {
    stCreature* r = unit ? unit->getStCreature() : nullptr;
    Creature* t = CreatureAI::livingTarget(unit);
    if (!r || !t) return false;
    const stCreature* rt = t->getStCreature();
    if (r->nTileX == rt->nTileX && r->nTileY == rt->nTileY) return false;
    const int angle =
        static_cast<int>(Common::GetAngleByTwoPoint(Common::convertTileToPoint(r->nTileX, r->nTileY),
                                                    Common::convertTileToPoint(rt->nTileX, rt->nTileY)));
    // Whole degrees from -89 to 90 face one way and the rest the other, so 90 gives index 2, while
    // 91 and -90 give 3.
    const int facing = angle >= -89 && angle <= 90 ? 2 : 3;
    if (facing == r->nDirectionIndex && r->szDirection[0]) return false;
    setFacing(r, facing);
    return true;
}

bool GraveAI::checkAllowUseSkillState(Creature* unit) { return CreatureAI::checkAllowUseSkillState(unit); }

void GraveAI::changeCreatureStateWithTeam(int state, int team, const char* animation) {
    CreatureAI::changeCreatureStateWithTeam(state, team, animation);
}

void GraveAI::clearAggroDataAllCreature() { CreatureAI::clearAggroDataAllCreature(); }

// Ends the fight after a game-end object of the given team has fallen; a loss by team 1 counts as
// the defeat.
void GraveAI::checkGameEndObj(int team) {
    GameDataMgr* g = gd();
    // Raised before the poses are handed out, because a unit in the win state falls back to idle
    // as soon as it finds this flag unset.
    g->m_bFightFinish = true;
    for (int i = 0; i < g->getCreatureDataSize(); ++i)
        if (Creature* c = unitAt(i)) c->removeDotSkill(false);
    clearAggroDataAllCreature();
    g->m_bDefeat = team == 1;
    // Every unit holds an end pose while its flag stays set, so the losing line stops fighting too.
    if (team == 1) {
        changeCreatureStateWithTeam(eSTATE_CREATURE_LOSE, 2, "idle_sw");
        changeCreatureStateWithTeam(eSTATE_CREATURE_LOSE, 1, nullptr);
    } else {
        changeCreatureStateWithTeam(eSTATE_CREATURE_WIN, 1, "idle_es");
        changeCreatureStateWithTeam(eSTATE_CREATURE_WIN, 2, nullptr);
    }
}

void GraveAI::checkAutoSkillTime(Creature* unit, float dt) { CreatureAI::checkAutoSkillTime(unit, dt); }

bool GraveAI::setSkillData(int seqId, int team, int skillId, eSKILL_TYPE kind, float rate) {
    return CreatureAI::setSkillData(seqId, team, skillId, kind, rate);
}

void GraveAI::checkBossPhase(Creature* unit, float dt) { CreatureAI::checkBossPhase(unit, dt); }

void GraveAI::changeBossPhase(Creature* unit, const TB_PHASE* row, int phase) {
    CreatureAI::changeBossPhase(unit, row, phase);
}
