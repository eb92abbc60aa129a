/*
 * Carries the fight forward one tick at a time. update fills an occupancy grid, sends the losers
 * of shared cells aside, then takes the units in list order through death, pending state,
 * conditions, boss phase, automatic skill and state machine. The steps talk to each other through
 * the unit's stCreature record: a state, next state, target, destination or state time written by
 * one step is acted on by a later one, often on the next tick. The fight's result lives in
 * m_bFightFinish and m_bDefeat of GameDataMgr. Target search and draw order keep earlier results
 * and rely on the BattleStamps counters to know when these are stale.
 */
#include "battle/combat/CreatureAI.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "battle/combat/Creature.h"
#include "battle/combat/RewardMgr.h"
#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/IBattleLayer.h"
#include "core/SndMgr.h"
#include "core/SpriteAnim.h"
#include "core/TableMgr.h"
#include "engine/Actions.h"

using engine::Point;

namespace {

// Marks the action started by moveCreatureTilePos, so it can be told apart from others on the
// sprite.
constexpr int kMoveActionTag = 2;
// Bounds the search in startCollisionCheck, where occupied cells could send it round in circles.
// After the last pass the cell tried last is returned, even if it is taken.
constexpr int kMaxCollisionPasses = 10;
// Provisional distance while findTargetCreature searches; each way out of it writes the final
// value.
constexpr float kFarAway = 10000000.f;
// Indexed by nDirectionIndex and used as the suffix of animation names. The order is shared with
// kTurn, changeDirection and the marching facings 0 and 3, so all of them must change together.
constexpr const char* kFacing[4] = {"ne", "wn", "es", "sw"};

GameDataMgr* gd() { return GameDataMgr::getInstance(); }

// Takes a position from 0. The occupancy grid stores positions from 1, so its values need 1
// subtracted first.
Creature* unitAt(int i) { return static_cast<Creature*>(gd()->getCreatureData(i)); }

// The battle list as it stands; every entry is a Creature. The scans that run for every unit on
// every tick walk it directly: the accessors' checks cost more than the comparisons themselves.
// Only for loops that change no list.
const std::vector<ICreature*>& battleList() { return gd()->m_vecCreature; }

Creature* asUnit(ICreature* c) { return static_cast<Creature*>(c); }

// Folds a missing unit and a unit without a record into one null, so callers need a single test.
stCreature* rec(Creature* c) { return c ? c->getStCreature() : nullptr; }

Point tilePoint(const stCreature* r) { return Common::convertTileToPoint(r->nTileX, r->nTileY); }

// Writes index and text together, as animation names use the text and comparisons the index. The
// index must be 0 to 3.
void setFacing(stCreature* r, int index) {
    r->nDirectionIndex = index;
    std::snprintf(r->szDirection, sizeof(r->szDirection), "%s", kFacing[index]);
}

// A unit's cell of the occupancy grid; division truncates towards zero.
int cellOf(int tile) { return tile / 8; }

}  // namespace

// Uses the same limit of 1 HP as runDeathStep; a null unit or one without a record counts as not
// living.
bool CreatureAI::isLiving(const Creature* unit) {
    const stCreature* r = unit ? unit->getStCreature() : nullptr;
    return r && r->nState != eSTATE_CREATURE_DIE && r->getCurHP() >= 1;
}

// Leaves pTarget as it is when the answer is null; a caller that needs a new target has to run
// findTargetCreature.
Creature* CreatureAI::livingTarget(const Creature* unit) {
    const stCreature* r = unit ? unit->getStCreature() : nullptr;
    if (!r || !r->pTarget) return nullptr;
    // The target pointer is checked against the list before it is read: units leave it between
    // waves.
    if (!gd()->isCreatureListed(r->pTarget)) return nullptr;
    auto* t = static_cast<Creature*>(r->pTarget);
    return isLiving(t) ? t : nullptr;
}

// Both units must have a record. Tiles (10, 4) and (7, 9) give 3 + 5 = 8.
int CreatureAI::tileDistance(const Creature* a, const Creature* b) {
    const stCreature* ra = a->getStCreature();
    const stCreature* rb = b->getStCreature();
    return std::abs(ra->nTileX - rb->nTileX) + std::abs(ra->nTileY - rb->nTileY);
}

// ---------------------------------------------------------------------------------------------
// The tick
// ---------------------------------------------------------------------------------------------

void CreatureAI::update(float dt) {
    GameDataMgr* g = gd();
    // Read once for the whole tick, so a unit appended during the tick is first handled on the
    // next one.
    const int n = g->getCreatureDataSize();

    // 1. Occupancy.
    g->initBattleBoard();
    // Pushes are collected here and carried out after the grid is full, because the search for a
    // free cell reads the grid.
    std::vector<std::pair<Creature*, int>> pushed;
    for (int p = 1; p <= n; ++p) {
        Creature* c = unitAt(p - 1);
        stCreature* r = rec(c);
        // A unit already being pushed claims no cell, so it cannot be pushed again before it
        // arrives.
        if (!r || r->nState == eSTATE_CREATURE_DIE || r->nState == eSTATE_CREATURE_PUSHED) continue;
        const int cx = cellOf(r->nTileX), cy = cellOf(r->nTileY);
        // A result of 1 is taken as a cell already held; q below is then the holder's position,
        // counted from 1.
        if (g->setBattleBoard(cx, cy, p, false) != 1) continue;
        const int q = g->getBattleBoard(cx, cy);
        Creature* o = unitAt(q - 1);
        stCreature* ro = rec(o);
        if (!ro) continue;
        bool newcomerStays;
        // A unit that has completed three or more pushes gets precedence over position, so the
        // same unit does not give way for ever. The higher count stays and starts again from 0; on
        // equal counts the holder stays. With 3 against 1, the unit with 3 keeps the cell.
        if (c->m_nPushCount > 2 || o->m_nPushCount > 2) {
            newcomerStays = c->m_nPushCount > o->m_nPushCount;
            (newcomerStays ? c : o)->m_nPushCount = 0;
        } else if (r->nTeam == 1) {
            // Team 1 keeps the cell when further along in x or lower in y, the other side by the
            // mirrored test. On the very same tile both tests fail and the holder stays.
            newcomerStays = r->nTileX > ro->nTileX || r->nTileY < ro->nTileY;
        } else {
            newcomerStays = r->nTileX < ro->nTileX || r->nTileY > ro->nTileY;
        }
        if (newcomerStays) {
            // Replaces the holder on the grid, so a third unit in this cell is compared with the
            // one that stayed.
            g->setBattleBoard(cx, cy, p, true);
            pushed.emplace_back(o, q);
        } else {
            pushed.emplace_back(c, p);
        }
    }

    // 2. Pushes.
    for (auto& [c, p] : pushed) {
        const stCreature* r = rec(c);
        if (!r) continue;
        // The unit's own cell now shows the one that stayed, which is where the search for a free
        // cell begins.
        moveCollisionCreature(c, p, g->getBattleBoard(cellOf(r->nTileX), cellOf(r->nTileY)));
    }

    // 3. Every unit.
    for (int i = 0; i < n; ++i) {
        // Done inside the loop so that the draw order follows moves made by units handled earlier
        // in this tick.
        setZOrderAllCreature();
        Creature* c = unitAt(i);
        stCreature* r = rec(c);
        if (!r) continue;
        // stopAllAction pauses every unit that has a record, so one paused unit stands for the
        // whole fight.
        if (r->bPause) break;
        r->fLiveTime += dt;
        // Death goes before the pending state: a unit out of HP must enter the dead state first,
        // and runPendingState then leaves it there until it has HP again.
        runDeathStep(c, false);
        runPendingState(c, false);
        if (r->nState != eSTATE_CREATURE_DIE) {
            // Carries only this tick's time. A unit that fell in the death step above no longer
            // adds any.
            stSummary delta;
            delta.fLiveTime = dt;
            g->setSummary(c, delta);
        }
        c->refreshAdditionalStatus(dt);
        c->updateSubState(dt);
        c->refreshDotSkill(dt);
        // Asked of the unit again, because r was fetched before the condition calls; without a
        // record the remaining steps are skipped.
        if (!c->getStCreature()) continue;
        if (c->m_nBossPhaseID != 0) checkBossPhase(c, dt);
        checkAutoSkillTime(c, dt);
        calcDefaultState(c, dt);
    }
}

// Runs once per death, as the dead state it sets turns later calls away.
void CreatureAI::runDeathStep(Creature* c, bool lane) {
    stCreature* r = rec(c);
    if (!r || r->nState == eSTATE_CREATURE_DIE || r->getCurHP() >= 1) return;
    GameDataMgr* g = gd();
    // runDeadState recognises its first pass by a state time of exactly 0, so without this reset
    // the hurt animation and the check for a lost fight would be skipped.
    r->fStateTime = 0.f;
    r->nState = eSTATE_CREATURE_DIE;
    c->initSubState(false);
    g->increaseDeathCreatureInfo(r->nTeam);
    // Enemies forget the fallen unit by its sequence ID, so their aggro tables no longer lead to
    // it.
    for (int i = 0; i < g->getCreatureDataSize(); ++i) {
        Creature* o = unitAt(i);
        if (rec(o) && rec(o)->nTeam != r->nTeam) o->removeAggro(r->nSequenceID);
    }
    c->removeAdditionalStatus(false);
    c->removeDotSkill(true);
    r->pTarget = nullptr;
    IBattleLayer* layer = g->getRefGamemainLayer();
    // The lane battle only tells its layer about the death; the drops below belong to the other
    // fight.
    if (lane) {
        if (layer) layer->startDieCreature(c->getBattleID());
        return;
    }
    // Team 1's own losses bring no reward.
    if (r->nTeam == 1) return;
    const Point at = r->pSprite ? r->pSprite->getPosition() : Point();
    if (g->m_nGameMode == 2) return;
    // Mode 2 has already left without a reward. Mode 1 passes the stage number itself, the
    // remaining modes the step index derived from it.
    if (g->m_nGameMode == 1)
        RewardMgr::getInstance()->calcRewardOfInfinite(g->getCurrentStageNumber(), at, c->m_nDropValue);
    else
        RewardMgr::getInstance()->calcReward(g->getStageStepIndex(g->getCurrentStageNumber()), at,
                                             c->m_nDropValue);
    if (layer) layer->viewReward();
}

// Turns a request in nNextState into the current state. 0 means no request, a won unit ignores
// requests, and a unit without HP keeps its request until it has HP again.
void CreatureAI::runPendingState(Creature* c, bool lane) {
    stCreature* r = rec(c);
    if (!r || r->getCurHP() <= 0 || r->nState == eSTATE_CREATURE_WIN || r->nNextState == 0) return;
    r->fStateTime = 0.f;
    r->nPrevState = r->nState;
    r->nState = r->nNextState;
    r->nNextState = 0;
    // runDeadState hides the sprite of a fallen unit, so a hidden sprite here means the unit is
    // coming back: it is shown again with the revive emotion.
    if (r->pSprite && !r->pSprite->isVisible()) {
        r->pSprite->setVisible(true);
        c->setCreatureEmotion(eSTATE_CREATURE_REVIVE, eSUB_STATE_NONE, 1.0f);
        IBattleLayer* layer = gd()->getRefGamemainLayer();
        if (lane && layer) layer->startReviveCreature(r->nSequenceID);
    }
}

// ---------------------------------------------------------------------------------------------
// Pushes
// ---------------------------------------------------------------------------------------------

void CreatureAI::moveCollisionCreature(Creature* unit, int index, int occupant) {
    (void)index;
    stCreature* r = rec(unit);
    if (!r) return;
    const Point dest =
        startCollisionCheck(Point(static_cast<float>(r->nTileX), static_cast<float>(r->nTileY)), occupant);
    // Cell corners are multiples of 8, so adding 4 aims at the middle of the cell: corner 16 gives
    // 20.
    r->nDestX = static_cast<int>(dest.x) + 4;
    r->nDestY = static_cast<int>(dest.y) + 4;
    // calcDefaultState walks the unit to the destination while this state lasts, and the occupancy
    // step leaves it out meanwhile.
    r->nState = eSTATE_CREATURE_PUSHED;
}

// Follows a chain of neighbours: from the occupant's cell it picks an adjacent one by angle, looks
// up who stands there and repeats until a cell is empty. The first occupant must be a real unit,
// since result holds no cell before the first pass.
Point CreatureAI::startCollisionCheck(const Point& tile, int occupant) {
    Point current = tile;
    Point result(0.f, 0.f);
    for (int pass = 0; pass < kMaxCollisionPasses; ++pass) {
        // Gives up with the unit's own tile, as does an occupant without a record.
        if (occupant == -1) return tile;
        if (occupant == 0) return result;
        const stCreature* b = rec(unitAt(occupant - 1));
        if (!b) return tile;
        // The cast drops the fraction, so anything between -1 and 1 becomes 0 and is handled by
        // the last branch.
        const int angle = static_cast<int>(Common::GetAngleByTwoPoint(
            Common::convertTileToPoint(static_cast<int>(current.x), static_cast<int>(current.y)),
            tilePoint(b)));
        // Integer division first, to get the corner of the occupant's cell: tile 13 gives 1, then
        // 8.
        const float ox = static_cast<float>(b->nTileX / 8 * 8);
        const float oy = static_cast<float>(b->nTileY / 8 * 8);
        // The sign chooses between the cells at oy - 8 and oy + 8, the size decides whether to go
        // sideways instead. For an occupant at (13, 20), with corner (8, 16), angle 10 gives (8,
        // 8), -10 gives (8, 24), 30 gives (0, 16) and 100 gives (16, 16).
        const int band = angle < 0 ? -angle : angle;
        if (angle == -180) {
        } else if (angle >= 1) {
            // 22.5-degree bands from 0 to 180.
            if ((band <= 22) || (band >= 46 && band <= 67) || (band >= 113 && band <= 135) || band >= 158)
                result = Point(ox, oy - 8.f);
            else if ((band >= 23 && band <= 45) || (band >= 68 && band <= 90))
                result = Point(ox - 8.f, oy);
            else
                result = Point(ox + 8.f, oy);
        } else {
            // Some band edges lie one degree lower than for positive angles: 45 goes to ox - 8,
            // but -45 goes to oy + 8. Angle 0 also ends here and gives oy + 8.
            if (band <= 22 || (band >= 45 && band <= 67) || (band >= 113 && band <= 134) || band >= 158)
                result = Point(ox, oy + 8.f);
            else if ((band >= 23 && band <= 44) || (band >= 68 && band <= 89))
                result = Point(ox - 8.f, oy);
            else
                result = Point(ox + 8.f, oy);
        }
        // Multiplying by 0.125 turns tiles into cells, so 24 becomes cell 3. An empty cell ends
        // the search on the next pass.
        occupant =
            gd()->getBattleBoard(static_cast<int>(result.x * 0.125f), static_cast<int>(result.y * 0.125f));
        // The next angle is measured from the edge of the cell just passed, not from the unit's
        // starting tile.
        current = selectDestPos(static_cast<int>(current.x), static_cast<int>(current.y), b->nTileX,
                                b->nTileY, Point());
    }
    return result;
}

// Snaps each axis to the edge of the other unit's 8-tile cell on the side where x or y lies. With
// ox = 13 the cell spans 8 to 15: x = 10 gives 8, x = 20 gives 15, and an equal x also takes the
// upper edge.
Point CreatureAI::selectDestPos(int x, int y, int ox, int oy, const Point& step) {
    (void)step;
    const int ax = x < ox ? (ox & ~7) : (ox | 7);
    const int ay = y < oy ? (oy & ~7) : (oy | 7);
    return Point(static_cast<float>(ax), static_cast<float>(ay));
}

// ---------------------------------------------------------------------------------------------
// The state machine
// ---------------------------------------------------------------------------------------------

void CreatureAI::loopAnimation(Creature* unit, const char* prefix, bool unlessCurrent) {
    stCreature* r = rec(unit);
    if (!r || !r->pSprite) return;
    const std::string name = std::string(prefix) + r->szDirection;
    // Keeps a loop that is already playing from being set anew on every tick. Callers that have
    // just stopped the animation pass false, so it is set even under the same name.
    if (unlessCurrent && name == r->pSprite->GetCurrAnim()) return;
    r->pSprite->setAnimation(name.c_str(), true, true, true);
}

// Services each active condition and returns true when one forbids acting: stun, panic or
// knockback. Silence and provocation are serviced without blocking. The unit must have a record.
bool CreatureAI::upkeepConditions(Creature* unit) {
    stCreature* r = rec(unit);
    bool blocked = false;
    for (eSUB_STATE_CREATURE k :
         {eSUB_STATE_INVINCIBLE, eSUB_STATE_REFLECTION, eSUB_STATE_PIERCING, eSUB_STATE_HEALCHANGE})
        if (unit->checkSubState(k)) unit->manageSubState(false, false);
    if (unit->checkSubState(eSUB_STATE_STUN)) {
        unit->manageSubState(true, false);
        blocked = true;
    }
    if (unit->checkSubState(eSUB_STATE_PANIC)) {
        unit->manageSubState(true, false);
        if (r->pSprite) r->pSprite->StopAnimation();
        // Each tick of panic turns the unit one step through ne, es, sw, wn and back to ne. The
        // mask keeps the index inside the table.
        static constexpr int kTurn[4] = {2, 0, 3, 1};
        setFacing(r, kTurn[r->nDirectionIndex & 3]);
        loopAnimation(unit, "idle_", false);
        blocked = true;
    }
    if (unit->checkSubState(eSUB_STATE_SILENCE)) unit->manageSubState(false, false);
    if (unit->checkSubState(eSUB_STATE_KNOCKBACK)) {
        unit->manageSubState(true, false);
        blocked = true;
    }
    if (unit->checkSubState(eSUB_STATE_PROVOCATION)) unit->manageSubState(false, false);
    return blocked;
}

void CreatureAI::calcDefaultState(Creature* unit, float dt) {
    stCreature* r = rec(unit);
    if (!r) return;
    // A state the unit may not use falls back to idle, and the rest of the tick, conditions
    // included, is skipped.
    if (!unit->checkUseState(static_cast<eSTATE_CREATURE>(static_cast<int>(r->nState)))) {
        r->nState = eSTATE_CREATURE_IDLE;
        return;
    }
    // nState is left alone, so a blocked unit carries on from the same state afterwards.
    if (upkeepConditions(unit)) return;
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
            if (isInSightEnemyCreature(unit)) {
                findTargetCreature(unit);
                Creature* t = livingTarget(unit);
                // Nothing left to aim at: the unit stays in the search state and tries again on
                // the next tick.
                if (!t) break;
                r->nDestX = t->getStCreature()->nTileX;
                r->nDestY = t->getStCreature()->nTileY;
                r->fDestDistance = static_cast<float>(tileDistance(unit, t));
                change(eSTATE_CREATURE_WALK);
                changeDirection(unit);
                loopAnimation(unit, "walk_", true);
                // Already in range, so it need not move; the walk state on the next tick turns
                // this into an attack.
                if (!isAttack(unit)) unit->moveCreature(0.f);
            } else if (isRemainEnemy(r->nTeam)) {
                // Enemies remain but none is in sight, so the unit marches towards the other side:
                // team 1 by (+8, +2) facing ne, the others by (-8, -2) facing sw.
                const bool left = r->nTeam == 1;
                setFacing(r, left ? 0 : 3);
                loopAnimation(unit, "walk_", true);
                r->nDestX = r->nTileX + (left ? 8 : -8);
                r->nDestY = r->nTileY + (left ? 2 : -2);
                r->fDestDistance = 4.f;
                change(eSTATE_CREATURE_WALK);
                unit->moveCreature(8.f);
            } else {
                endFight(unit);
            }
            break;
        case eSTATE_CREATURE_WALK:
            if (isAttack(unit)) {
                change(eSTATE_CREATURE_ATTACK);
                if (r->pSprite) r->pSprite->StopAnimation();
                changeDirection(unit);
                loopAnimation(unit, "idle_", false);
            } else {
                // An advancing unit alternates between the two states: the search tick picks
                // target and destination and starts the move, the walk tick checks the range.
                change(eSTATE_CREATURE_SEARCH);
            }
            break;
        case eSTATE_CREATURE_PUSHED:
            // Within one tile on both axes counts as arrived. Only then does the push count rise,
            // which update later weighs when cells are contested.
            if (std::abs(r->nDestX - r->nTileX) <= 1 && std::abs(r->nDestY - r->nTileY) <= 1) {
                ++unit->m_nPushCount;
                change(eSTATE_CREATURE_IDLE);
            } else {
                // Turns towards the target, not the push destination; without a living target the
                // facing stays.
                changeDirection(unit);
                loopAnimation(unit, "walk_", true);
                r->fDestDistance =
                    static_cast<float>(std::abs(r->nDestX - r->nTileX) + std::abs(r->nDestY - r->nTileY));
                unit->moveCreature(r->fMoveSpeed * 4.f);
            }
            break;
        case eSTATE_CREATURE_ATTACK:
            r->fStateTime += dt;
            if (isAttack(unit)) {
                changeDirection(unit);
                unit->attackCreature();
                // The record is asked for again after the attack. Choosing a target now means the
                // next range check uses the fresh one.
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
            runDeadState(unit, dt, false);
            break;
        case eSTATE_CREATURE_WIN:
            // The unit leaves the winning pose once the finish flag has been cleared; the losing
            // pose waits for the defeat flag in the same way.
            if (!g->m_bFightFinish) change(eSTATE_CREATURE_IDLE);
            break;
        case eSTATE_CREATURE_LOSE:
            if (!g->m_bDefeat) change(eSTATE_CREATURE_IDLE);
            break;
        default:
            break;
    }
}

// Called by a unit that finds no living enemy, so its team is the one still standing and decides
// the result.
void CreatureAI::endFight(Creature* searcher) {
    GameDataMgr* g = gd();
    // From here on findTargetCreature drops targets instead of choosing them, and runDeadState no
    // longer declares a defeat.
    g->m_bFightFinish = true;
    for (int i = 0; i < g->getCreatureDataSize(); ++i)
        if (Creature* c = unitAt(i)) c->removeDotSkill(false);
    clearAggroDataAllCreature();
    const int team = searcher->getStCreature()->nTeam;
    if (team == 1) {
        changeCreatureStateWithTeam(eSTATE_CREATURE_WIN, 1, "idle_es");
        g->m_bDefeat = false;
    } else {
        // The state goes to the surviving team itself: like m_bDefeat, it tells the result from
        // team 1's side.
        changeCreatureStateWithTeam(eSTATE_CREATURE_LOSE, team, "idle_sw");
        g->m_bDefeat = true;
    }
}

void CreatureAI::runDeadState(Creature* unit, float dt, bool lane) {
    stCreature* r = rec(unit);
    GameDataMgr* g = gd();
    // First pass after runDeathStep; the time added below keeps this block from running again.
    if (r->fStateTime == 0.f) {
        if (r->pSprite) {
            r->pSprite->StopAnimation();
            const std::string hurt = std::string("hurt_") + r->szDirection;
            r->pSprite->setAnimation(hurt.c_str(), false, true, true);
        }
        unit->setCreatureEmotion(eSTATE_CREATURE_DIE, eSUB_STATE_NONE, 1.0f);
        SndMgr::getInstance()->PlayEffect(62);
        // Once the fight is over its outcome stands: a late death no longer makes it a defeat.
        bool anyone = g->m_bFightFinish;
        // With nobody alive on either side no unit is left to search and call endFight, so the
        // fight is closed here, as a defeat.
        for (int i = 0; i < g->getCreatureDataSize() && !anyone; ++i) anyone = isLiving(unitAt(i));
        if (!anyone) {
            g->m_bFightFinish = true;
            g->m_bDefeat = true;
        }
    }
    r->fStateTime += dt;
    // The visibility test makes this happen once per death. The hidden sprite is also what
    // runPendingState later takes as the sign of a revival.
    if (r->fStateTime > 0.7f && r->pSprite && r->pSprite->isVisible()) {
        if (r->nTeam == 1) g->pushDeathMyCreatureSequenceID(r->nSequenceID);
        r->pSprite->setVisible(false);
    }
    IBattleLayer* layer = g->getRefGamemainLayer();
    if (!layer) return;
    // The lane battle and mode 2 report on every tick of the dead state, mode 0 only while
    // m_bNonePuzzleOffered is set, mode 1 not at all.
    if (lane) {
        layer->updateDieCreature(r->nSequenceID);
    } else if (g->m_nGameMode == 2) {
        layer->updateDieCreature(r->nSequenceID);
    } else if (g->m_nGameMode == 0 && g->m_bNonePuzzleOffered) {
        layer->updateDieCreature(r->nSequenceID);
    }
}

// ---------------------------------------------------------------------------------------------
// Targets, sight, range, facing
// ---------------------------------------------------------------------------------------------

void CreatureAI::findTargetCreature(Creature* unit) {
    stCreature* r = rec(unit);
    if (!r) return;
    GameDataMgr* g = gd();
    // Tests the raw pointer, so a target that has died still counts and the search emotion is not
    // shown again.
    const bool hadTarget = r->pTarget != nullptr;
    r->fDestDistance = kFarAway;
    if (g->m_bFightFinish) {
        r->pTarget = nullptr;
        r->fDestDistance = 0.f;
        if (!hadTarget) unit->setCreatureEmotion(eSTATE_CREATURE_SEARCH, eSUB_STATE_NONE, 1.0f);
        return;
    }
    Creature* best = nullptr;
    float bestAggro = -1.f;
    int bestDistance = 0;
    for (const auto& [seq, aggro] : unit->getAggroTable()) {
        Creature* o = seq == 0 ? nullptr : Creature::findBySequenceID(seq);
        if (!o) break;
        if (!isLiving(o)) continue;
        const int d = tileDistance(unit, o);
        if (d > r->nSight || aggro < -1.f) continue;
        // Highest aggro wins, then the shorter distance. Of aggro 5 at 12 tiles, 5 at 8 and 3 at
        // 2, the second is chosen.
        if (!best || aggro > bestAggro || (aggro == bestAggro && d < bestDistance)) {
            best = o;
            bestAggro = aggro;
            bestDistance = d;
        }
    }
    if (!best) {
        // The nearest living enemy, the earliest listed of equals. Every unit asks on every tick:
        // the last answer stands while no unit's place, life or the list changed.
        const unsigned long long stamp = BattleStamps::roster + BattleStamps::place + BattleStamps::life;
        if (unit->m_nNearestStamp != stamp) {
            const int team = r->nTeam, x = r->nTileX, y = r->nTileY;
            for (ICreature* listed : battleList()) {
                Creature* o = asUnit(listed);
                const stCreature* ro = o->getStCreature();
                if (!ro || ro->nTeam == team) continue;
                const int d = std::abs(x - ro->nTileX) + std::abs(y - ro->nTileY);
                // The distance is compared before the life check, which is then needed only for
                // nearer units. Using >= keeps the earlier of two equals.
                if (best && d >= bestDistance) continue;
                if (isLiving(o)) {
                    best = o;
                    bestDistance = d;
                }
            }
            unit->m_nNearestStamp = stamp;
            // A null answer is stored as well. The pointer may be kept because a change of the
            // unit list alters the stamp and forces a new scan. Sight plays no part in this
            // fallback.
            unit->m_pNearest = best;
            unit->m_nNearestDistance = bestDistance;
        }
        best = unit->m_pNearest;
        bestDistance = unit->m_nNearestDistance;
    }
    if (!hadTarget) unit->setCreatureEmotion(eSTATE_CREATURE_SEARCH, eSUB_STATE_NONE, 1.0f);
    r->pTarget = best;
    r->fDestDistance = best ? static_cast<float>(bestDistance) : 0.f;
}

bool CreatureAI::isInSightEnemyCreature(Creature* unit) {
    const stCreature* r = rec(unit);
    if (!r) return false;
    for (ICreature* listed : battleList()) {
        Creature* o = asUnit(listed);
        if (!isLiving(o)) continue;
        const stCreature* ro = o->getStCreature();
        if (ro->nTeam != r->nTeam && tileDistance(unit, o) <= r->nSight) return true;
        // One ally with a living target alerts the whole team, even those whose own sight reaches
        // no enemy.
        if (ro->nTeam == r->nTeam && livingTarget(o)) return true;
    }
    // The unit itself counts even when not living.
    return livingTarget(unit) != nullptr;
}

// The range limit itself still counts as in range; without a living target the answer is false.
bool CreatureAI::isAttack(Creature* unit) {
    Creature* t = livingTarget(unit);
    return t && static_cast<float>(tileDistance(unit, t)) <= unit->getStCreature()->fAttackRange;
}

bool CreatureAI::isRemainEnemy(int team) {
    for (ICreature* listed : battleList()) {
        Creature* o = asUnit(listed);
        if (isLiving(o) && o->getStCreature()->nTeam != team) return true;
    }
    return false;
}

// Returns true only when the facing was changed. On the target's own tile there is no direction to
// take, so the old facing stays.
bool CreatureAI::changeDirection(Creature* unit) {
    stCreature* r = rec(unit);
    Creature* t = livingTarget(unit);
    if (!r || !t) return false;
    const stCreature* rt = t->getStCreature();
    if (r->nTileX == rt->nTileX && r->nTileY == rt->nTileY) return false;
    const int angle = static_cast<int>(Common::GetAngleByTwoPoint(tilePoint(r), tilePoint(rt)));
    int facing;
    // 1 to 90 gives ne, 91 and above wn, -89 to 0 es, -90 and below sw. The fraction is already
    // cut off, so 0.7 counts as 0 and gives es.
    if (angle >= 1 && angle <= 90)
        facing = 0;
    else if (angle >= 91)
        facing = 1;
    else if (angle >= -89)
        facing = 2;
    else
        facing = 3;
    // An empty direction text is filled in even when the index already matches, since animation
    // names are built from it.
    if (facing == r->nDirectionIndex && r->szDirection[0]) return false;
    setFacing(r, facing);
    return true;
}

bool CreatureAI::checkAllowUseSkillState(Creature* unit) {
    return !unit->checkSubState(eSUB_STATE_STUN) && !unit->checkSubState(eSUB_STATE_PANIC) &&
           !unit->checkSubState(eSUB_STATE_SILENCE);
}

// ---------------------------------------------------------------------------------------------
// Team operations
// ---------------------------------------------------------------------------------------------

void CreatureAI::changeCreatureStateWithTeam(int state, int team, const char* animation) {
    GameDataMgr* g = gd();
    for (int i = 0; i < g->getCreatureDataSize(); ++i) {
        stCreature* r = rec(unitAt(i));
        if (!r) continue;
        // Only a request: the state changes when runPendingState next handles the unit. The
        // animation below is set on both teams, not just this one.
        if (r->nTeam == team) r->nNextState = state;
        if (animation && r->pSprite) {
            r->pSprite->StopAnimation();
            r->pSprite->setAnimation(animation, true, true, true);
        }
    }
}

void CreatureAI::moveCreatureTilePosWithTeam(const Point& tile, int spare, int team) {
    (void)spare;
    GameDataMgr* g = gd();
    // Counts only living units of the team, so the survivors fill the formation from its first
    // place without gaps.
    int slot = 0;
    for (int i = 0; i < g->getCreatureDataSize(); ++i) {
        Creature* c = unitAt(i);
        if (!isLiving(c) || c->getStCreature()->nTeam != team) continue;
        const Point at = tile + g->getMyBattleFormationPos(slot++);
        moveCreatureTilePos(1.5f, at, c, "ne", nullptr);
    }
}

void CreatureAI::moveCreatureTilePos(float duration, const Point& tile, Creature* unit, const char* facing,
                                     std::function<void(engine::Node*)> callback) {
    stCreature* r = rec(unit);
    if (!r) return;
    if (r->pSprite) {
        // Clears what still runs on the sprite, so an earlier move does not pull against the new
        // one.
        r->pSprite->stopAllActions();
        const std::string walk = std::string("walk_") + (facing ? facing : "");
        r->pSprite->setAnimation(walk.c_str(), true, true, true);
    }
    // The tile changes at once while the sprite takes the whole duration to get there, so distance
    // and range checks already use the destination.
    r->nTileX = static_cast<int>(tile.x);
    r->nTileY = static_cast<int>(tile.y);
    if (!r->pSprite) {
        // Without a sprite there is nothing to wait for, so the callback runs immediately and must
        // accept null.
        if (callback) callback(nullptr);
        return;
    }
    // The end point is computed from the record, so the new tile has to be stored before this
    // line.
    engine::FiniteTimeAction* move = engine::MoveTo::create(duration, tilePoint(r));
    engine::FiniteTimeAction* action = move;
    if (callback) action = engine::Sequence::create(move, engine::CallFuncN::create(callback));
    action->setTag(kMoveActionTag);
    r->pSprite->runAction(action);
}

void CreatureAI::clearAggroDataAllCreature() {
    for (int i = 0; i < gd()->getCreatureDataSize(); ++i)
        if (Creature* c = unitAt(i)) c->initAggro();
}

void CreatureAI::stopAllAction(bool pause) {
    for (int i = 0; i < gd()->getCreatureDataSize(); ++i) {
        Creature* c = unitAt(i);
        stCreature* r = rec(c);
        if (!r) continue;
        r->bPause = pause;
        // Pausing abandons an attack, skill or push under way; after resuming, the unit starts
        // again from idle. Dead units keep their state.
        if (pause && r->nState != eSTATE_CREATURE_DIE) r->nState = eSTATE_CREATURE_IDLE;
        if (!r->pSprite) continue;
        if (pause)
            r->pSprite->pauseSchedulerAndActions();
        else
            r->pSprite->resumeSchedulerAndActions();
    }
}

void CreatureAI::setZOrderAllCreature() {
    // A unit's order is 1 + the number of units standing higher, or as high and further right: its
    // rank among the units sorted from the top right, units on one tile sharing a rank. It runs
    // once per unit and tick, so it sorts instead of comparing every pair, and an unchanged order
    // costs the sprite's parent nothing. While no unit's tile or sprite nor the unit list changed
    // since the last full pass (the stamps say so at once) and no sprite's order was changed from
    // outside, the result is the same and nothing is redone.
    // The buffers are reused: the AI runs on the main thread only.
    struct Place {
        int y, x;
        SpriteAnim* sprite;
        int z;  // what the sprite was given; 0 without a sprite
    };
    static std::vector<Place> places;
    static bool drewLast = false;  // whether the last full pass ordered any sprite
    static unsigned long long orderedAt = ~0ull;
    // Life is left out of this sum, as a death alone changes neither tile nor sprite.
    const unsigned long long stamp = BattleStamps::roster + BattleStamps::place;
    // The stamp must be compared first: the stored sprite pointers may be read only if no change
    // to list or sprites was counted since they were taken.
    if (stamp == orderedAt && (!drewLast || std::none_of(places.begin(), places.end(), [](const Place& p) {
            return p.sprite && p.sprite->getZOrder() != p.z;
        })))
        return;
    orderedAt = stamp;

    places.clear();
    bool drawn = false;
    for (ICreature* listed : battleList()) {
        if (const stCreature* r = asUnit(listed)->m_pStCreature) {
            // Units without a sprite are stored too, because they still count in the ranks of the
            // others.
            places.push_back({r->nTileY, r->nTileX, r->pSprite, 0});
            drawn = drawn || r->pSprite;
        }
    }
    drewLast = drawn;
    if (!drawn) return;
    // The order of the last pass, sorted again by insertion: between two passes only the units
    // that stepped move in it.
    static std::vector<size_t> order;
    // With an unchanged size the old order is still a valid permutation, even if other units now
    // fill the places; a different size needs a fresh one.
    if (order.size() != places.size()) {
        order.resize(places.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    }
    const auto higher = [](const Place& a, const Place& b) { return a.y != b.y ? a.y > b.y : a.x > b.x; };
    for (size_t j = 1; j < order.size(); ++j) {
        const size_t moving = order[j];
        size_t k = j;
        // Units on the same tile are not higher than one another, so the shift stops there and
        // they keep their relative order.
        for (; k > 0 && higher(places[moving], places[order[k - 1]]); --k) order[k] = order[k - 1];
        order[k] = moving;
    }
    size_t rank = 0;
    for (size_t j = 0; j < order.size(); ++j) {
        Place& p = places[order[j]];
        const Place& before = places[order[j == 0 ? 0 : j - 1]];
        // Rank jumps to the position of the first unit on a new tile. Sorted (x, y) tiles (5, 9),
        // (3, 9), (3, 9), (1, 4) get ranks 0, 1, 1, 3 and so orders 1, 2, 2, 4.
        if (j > 0 && (p.y != before.y || p.x != before.x)) rank = j;
        if (!p.sprite) continue;
        p.z = 1 + static_cast<int>(rank);
        if (p.sprite->getZOrder() != p.z) p.sprite->setZOrder(p.z);
    }
}
