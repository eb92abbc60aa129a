/*
 * Resolves a skill into targets, conditions and damage, then follows its link to the next skill
 * until the chain ends. The three ways to use a skill all lead to runChain, which stores caster,
 * forced target, side and row in members; parseSkillTargetWithType then rolls for activation and
 * lets one apply method fill the shared target list. Conditions are attached during that step,
 * before DamageMgr receives the targets. The apply methods therefore depend on the members of the
 * current link being set. Board skills leave the target list empty and change puzzle gems instead.
 */
#include "battle/combat/SkillMgr.h"

#include <cstring>
#include <set>

#include "battle/combat/Creature.h"
#include "battle/combat/DamageMgr.h"
#include "battle/hud/SkillUIManager.h"
#include "battle/puzzle/CalcLaneGemBoard.h"
#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/IBattleLayer.h"
#include "core/Rand48.h"
#include "core/SpriteAnim.h"
#include "core/TableMgr.h"
#include "engine/Lifetime.h"
#include "ui/widgets/CommonUI.h"

namespace {

bool alive(const Creature* c) { return c && c->getStCreature() && !c->isDead(); }

int teamOf(const Creature* c) { return c && c->getStCreature() ? c->getStCreature()->nTeam : 0; }

// The unit must have a record. A maximum of zero or less gives 0 rather than a division by zero.
float hpRatio(const Creature* c) {
    const stCreature* r = c->getStCreature();
    const int maxHp = r->getMaxHP();
    return maxHp > 0 ? static_cast<float>(r->getCurHP()) / static_cast<float>(maxHp) : 0.f;
}

// Amount of a tick; the number of ticks is at least 1 whatever the row holds.
int dotTicks(const TB_SKILL* row, float rate) {
    // Counts the ticks that follow the first share: a duration of 10, an interval of 2 and rate 1
    // give 10 / 2 - 1 = 4. The negated comparisons also turn away NaN, and the cap comes before
    // the cast because a float beyond the int range cannot be converted.
    if (!(row->fInterval > 0.f)) return 0;
    const float n = rate * row->fDuration / row->fInterval - 1.f;
    if (!(n > 0.f)) return 0;
    if (n > 1e6f) return 1000000;
    return static_cast<int>(n);
}

}  // namespace

SkillMgr* SkillMgr::getInstance() {
    static SkillMgr* instance = nullptr;
    return engine::lifetime::single(instance, [] { return new SkillMgr(); });
}

void SkillMgr::initData() {
    m_pCaster = nullptr;
    m_pTarget = nullptr;
    m_pSkill = nullptr;
    m_nSide = 0;
    m_nSkillID = 0;
    m_vecTarget.clear();
}

// An unknown id leaves the row null and returns false, which ends the chain in runChain.
bool SkillMgr::loadSkillData(int skillId) {
    m_pSkill = findInIntMap(TableMgr::getInstance()->m_mapSkill, skillId);
    return m_pSkill != nullptr;
}

// Without a caster, the side number decides who counts as an ally, and most target rules switch to
// choosing by stats.
void SkillMgr::useSkillDirect(int side, int skillId, int value, float rate) {
    runChain(nullptr, nullptr, side, skillId, value, rate);
}

void SkillMgr::useSkillWithTarget(Creature* target, int side, int skillId, int value, float rate) {
    runChain(nullptr, target, side, skillId, value, rate);
}

// Uses the skill id waiting in the caster's record and the caster's own team as the side; the
// amount of 0 leaves it to the skill row.
void SkillMgr::receiveCreatueData(Creature* caster, float rate) {
    if (!caster || !caster->getStCreature()) return;
    const stCreature* rec = caster->getStCreature();
    runChain(caster, nullptr, rec->nTeam, rec->nPendingSkillID, 0, rate);
}

// Value and rate apply unchanged to each link of the chain, while targets are chosen anew for
// each. A chain of 10, 11 and back to 10 runs two skills and stops at the repeated id.
void SkillMgr::runChain(Creature* caster, Creature* target, int side, int skillId, int value, float rate) {
    m_pCaster = caster;
    // A forced target without a record is dropped here, and the skill then chooses as if none had
    // been given.
    m_pTarget = target && target->getStCreature() ? target : nullptr;
    m_nSide = side;
    m_nSkillID = skillId;
    std::set<int> resolved;
    while (m_nSkillID != 0) {
        // A next-skill link back to a skill of this chain would repeat forever.
        if (!resolved.insert(m_nSkillID).second || static_cast<int>(resolved.size()) > kMaxChainLinks) break;
        if (!loadSkillData(m_nSkillID)) {
            m_nSkillID = 0;
            break;
        }
        const TB_SKILL* row = m_pSkill;
        parseSkillTargetWithType(row->nKind, rate);
        // Kinds above 24 are finished by their apply method; no button state and no damage call
        // follow.
        if (row->nKind <= 24) {
            sendSubStateToSkillUIMgr();
            // The damage step gets its own copy, so a change to the shared list during the hits
            // cannot disturb the loop over them.
            const std::vector<Creature*> targets = m_vecTarget;
            DamageMgr::getInstance()->calcDamageStart(m_pCaster, m_nSkillID, targets, value, rate);
        }
        m_vecTarget.clear();
        // Reached after a failed activation roll too, so a link that does not fire still passes
        // control to the next one.
        m_nSkillID = row->nNextSkill;
    }
    m_nSkillID = 0;
    m_vecTarget.clear();
}

// Rolls whether the skill fires, announces it and runs the apply method of its kind. A failed roll
// returns with the target list still empty, since runChain clears it after each link.
void SkillMgr::parseSkillTargetWithType(int kind, float rate) {
    const TB_SKILL* row = m_pSkill;
    if (!row) return;
    // The draw runs from 0 to 999, so an activation rate of 999 or more always fires.
    const long r = Rand48::lrand48() % 1000;
    if (row->nActivateRate < r) return;

    const TB_SKILL_TEXT* text = Common::SkillText(row->nID);
    // The text table's announcement takes precedence over the one in the skill row; the word null
    // in the chosen one means that nothing is announced.
    const char* announce = text ? text->szAnnounce : row->szAnnounce;
    if (std::strcmp(announce, "null") != 0) GameDataMgr::getInstance()->pushQueSkillMessage(m_nSide, row);

    switch (kind) {
        case eSKILL_TYPE_ATTACK:
        case eSKILL_TYPE_ATTACK_MAXHP:
            applyAttackSkill(rate);
            break;
        case eSKILL_TYPE_HEAL:
        case eSKILL_TYPE_HEAL_MAXHP:
            applyHealSkill(rate);
            break;
        case eSKILL_TYPE_STUN:
            applyStunSkill(rate);
            break;
        case eSKILL_TYPE_BUFF:
            applyBuffSkill(rate);
            break;
        case eSKILL_TYPE_DEBUFF:
            applyDebuffSkill(rate);
            break;
        case eSKILL_TYPE_REVIVE:
            applyReviveSkill(rate);
            break;
        case eSKILL_TYPE_DOT_DEAL:
        case eSKILL_TYPE_DOT_DEAL_CURHP:
            applyDotDealSkill(rate);
            break;
        case eSKILL_TYPE_DOT_HEAL:
        case eSKILL_TYPE_DOT_HEAL_MAXHP:
            applyDotHealSkill(rate);
            break;
        case eSKILL_TYPE_NUCKBACK:
            applyNuckbackSkill(rate);
            break;
        case eSKILL_TYPE_PANIC:
            applyPanicSkill(rate);
            break;
        case eSKILL_TYPE_SILENCE:
            applySilenceSkill(rate);
            break;
        case eSKILL_TYPE_INVINCIBLE:
            applyInvincibleSkill(rate);
            break;
        case eSKILL_TYPE_PROVOCATION:
            applyProvocationSkill(rate);
            break;
        case eSKILL_TYPE_REFLECTION:
            applyDamageReflectionSkill(rate);
            break;
        case eSKILL_TYPE_PIERCING:
            applyPiercingAttackSkill(rate);
            break;
        case eSKILL_TYPE_HEAL_UP:
            applyIncreaseHealSkill(rate);
            break;
        case eSKILL_TYPE_HEAL_DOWN:
            applyDecreaseHealSkill(rate);
            break;
        case eSKILL_TYPE_GELLY:
            applyGellySkill(rate);
            break;
        case eSKILL_TYPE_CHANGEDROP:
            applyChangeDropSkill(rate);
            break;
        case eSKILL_TYPE_BOOM:
            applyBoomSkill(rate);
            break;
        default:
            break;
    }

    // Removes immune units before the damage step. This comes after the apply methods, so
    // setAdditionalStatus, setDotSkill and setProvocationSkill each test immunity themselves.
    for (auto it = m_vecTarget.begin(); it != m_vecTarget.end();) {
        const stCreature* rec = (*it)->getStCreature();
        if (!rec || rec->bSkillImmune)
            it = m_vecTarget.erase(it);
        else
            ++it;
    }
}

// ---------------------------------------------------------------------------------------------
// Target rules
// ---------------------------------------------------------------------------------------------

int SkillMgr::allyTeam() const { return m_pCaster ? teamOf(m_pCaster) : m_nSide; }

// Returns units in battle list order, which is what settles ties in the pickers below. With false
// it returns the living units of any other team.
std::vector<Creature*> SkillMgr::livingUnits(bool ofAllyTeam) const {
    std::vector<Creature*> out;
    GameDataMgr* gd = GameDataMgr::getInstance();
    const int team = allyTeam();
    for (int i = 0; i < gd->getCreatureDataSize(); ++i) {
        auto* c = static_cast<Creature*>(gd->getCreatureData(i));
        if (!alive(c)) continue;
        if ((teamOf(c) == team) == ofAllyTeam) out.push_back(c);
    }
    return out;
}

// The target may belong to any team; callers that need an enemy compare the teams themselves.
Creature* SkillMgr::casterTarget() const {
    if (!m_pCaster || !m_pCaster->getStCreature()) return nullptr;
    auto* t = static_cast<Creature*>(m_pCaster->getStCreature()->pTarget);
    return alive(t) ? t : nullptr;
}

// Compares shares, not points: 80 of 200 HP is 0.4 and is chosen over 50 of 100, although 80 is
// the larger number. Null for an empty list.
Creature* SkillMgr::lowestHpRatio(const std::vector<Creature*>& units) const {
    Creature* best = nullptr;
    for (Creature* c : units)
        if (!best || hpRatio(c) < hpRatio(best)) best = c;
    return best;
}

// Compares plain HP, so a unit with a small maximum can be picked at full health.
Creature* SkillMgr::lowestCurrentHp(const std::vector<Creature*>& units) const {
    Creature* best = nullptr;
    for (Creature* c : units)
        if (!best || c->getStCreature()->getCurHP() < best->getStCreature()->getCurHP()) best = c;
    return best;
}

// The best value starts at 0, so a unit without attack is never chosen and the result can be null
// for a list that is not empty.
Creature* SkillMgr::highestAtt(const std::vector<Creature*>& units) const {
    Creature* best = nullptr;
    int bestAtt = 0;
    for (Creature* c : units) {
        const int att = c->getStCreature()->getATT();
        if (att > bestAtt) {
            best = c;
            bestAtt = att;
        }
    }
    return best;
}

// A forced target beats everything, even a skill meant for an area, and its team and life are not
// looked at. After that, range 2 takes the whole area, and otherwise the single choice is used if
// there is one.
void SkillMgr::pickTargets(const std::vector<Creature*>& area, Creature* single) {
    m_vecTarget.clear();
    if (m_pTarget) {
        m_vecTarget.push_back(m_pTarget);
    } else if (m_pSkill && m_pSkill->nTargetRange == 2) {
        m_vecTarget = area;
    } else if (single) {
        m_vecTarget.push_back(single);
    }
}

// Puts the condition that belongs to the kind on the current targets, so the target list must be
// filled first. Kinds not listed change nothing.
void SkillMgr::putSubState(int kind) {
    eSUB_STATE_CREATURE sub = eSUB_STATE_NONE;
    switch (kind) {
        case eSKILL_TYPE_STUN:
            sub = eSUB_STATE_STUN;
            break;
        case eSKILL_TYPE_PANIC:
            sub = eSUB_STATE_PANIC;
            break;
        case eSKILL_TYPE_SILENCE:
            sub = eSUB_STATE_SILENCE;
            break;
        case eSKILL_TYPE_INVINCIBLE:
            sub = eSUB_STATE_INVINCIBLE;
            break;
        case eSKILL_TYPE_REFLECTION:
            sub = eSUB_STATE_REFLECTION;
            break;
        case eSKILL_TYPE_PIERCING:
            sub = eSUB_STATE_PIERCING;
            break;
        case eSKILL_TYPE_HEAL_UP:
        case eSKILL_TYPE_HEAL_DOWN:
            sub = eSUB_STATE_HEALCHANGE;
            break;
        default:
            return;
    }
    for (Creature* c : m_vecTarget) c->setSubState(sub, m_nSkillID, 0.f);
}

// A caster strikes the unit it is already fighting; a skill without a caster goes for the enemy
// with the least HP. Only targets are chosen here, and the damage follows in runChain.
void SkillMgr::applyAttackSkill(float) {
    const auto enemies = livingUnits(false);
    pickTargets(enemies, m_pCaster ? casterTarget() : lowestCurrentHp(enemies));
}

// The caster's own target plays no part: the ally with the smallest share of HP left is healed,
// which can be the caster.
void SkillMgr::applyHealSkill(float) {
    const auto allies = livingUnits(true);
    pickTargets(allies, lowestHpRatio(allies));
}

// Without a caster the stun goes to the enemy with the highest attack. Panic and silence below
// choose in the same way and differ only in the condition.
void SkillMgr::applyStunSkill(float) {
    const auto enemies = livingUnits(false);
    pickTargets(enemies, m_pCaster ? casterTarget() : highestAtt(enemies));
    putSubState(eSKILL_TYPE_STUN);
}

void SkillMgr::applyPanicSkill(float) {
    const auto enemies = livingUnits(false);
    pickTargets(enemies, m_pCaster ? casterTarget() : highestAtt(enemies));
    putSubState(eSKILL_TYPE_PANIC);
}

void SkillMgr::applySilenceSkill(float) {
    const auto enemies = livingUnits(false);
    pickTargets(enemies, m_pCaster ? casterTarget() : highestAtt(enemies));
    putSubState(eSKILL_TYPE_SILENCE);
}

// A caster buffs itself unless the row covers an area. Without one, the ally with the lowest value
// in the raised stat is chosen, and the first positive column decides: a row raising both attack
// and defence looks at attack alone. Maximum HP is the fallback.
void SkillMgr::applyBuffSkill(float rate) {
    const auto allies = livingUnits(true);
    Creature* single = nullptr;
    if (m_pCaster) {
        single = alive(m_pCaster) ? m_pCaster : nullptr;
    } else {
        // The stat the buff raises decides who needs it most.
        const TB_SKILL* s = m_pSkill;
        // Works for whichever stat reader is passed in; the strict comparison keeps the first ally
        // on a tie, and an empty list gives null.
        auto pick = [&allies](auto value) {
            Creature* best = nullptr;
            for (Creature* c : allies)
                if (!best || value(c->getStCreature()) < value(best->getStCreature())) best = c;
            return best;
        };
        if (s->nATTPercent > 0)
            single = pick([](const stCreature* r) { return static_cast<float>(r->getATT()); });
        else if (s->nDEFPercent > 0)
            single = pick([](const stCreature* r) { return static_cast<float>(r->getDEF()); });
        else if (s->fAttackSpeedPercent > 0.f)
            single = pick([](const stCreature* r) { return r->fAttackSpeed; });
        else if (s->fAttackRangePercent > 0.f)
            single = pick([](const stCreature* r) { return r->fAttackRange; });
        else if (s->fCritical > 0.f)
            single = pick([](const stCreature* r) { return r->fCritical; });
        else
            single = pick([](const stCreature* r) { return static_cast<float>(r->getMaxHP()); });
    }
    pickTargets(allies, single);
    for (Creature* c : m_vecTarget) setAdditionalStatus(c, rate);
}

// Mirrors the buff rule with signs reversed: the first negative column names the stat, and the
// enemy highest in it is taken. A caster uses its current target instead.
void SkillMgr::applyDebuffSkill(float rate) {
    const auto enemies = livingUnits(false);
    Creature* single = nullptr;
    if (m_pCaster) {
        single = casterTarget();
    } else {
        // The enemy strongest in the stat the debuff lowers.
        const TB_SKILL* s = m_pSkill;
        auto pick = [&enemies](auto value) {
            Creature* best = nullptr;
            for (Creature* c : enemies)
                if (!best || value(c->getStCreature()) > value(best->getStCreature())) best = c;
            return best;
        };
        if (s->nATTPercent < 0)
            single = pick([](const stCreature* r) { return static_cast<float>(r->getATT()); });
        else if (s->nDEFPercent < 0)
            single = pick([](const stCreature* r) { return static_cast<float>(r->getDEF()); });
        else if (s->fAttackSpeedPercent < 0.f)
            single = pick([](const stCreature* r) { return r->fAttackSpeed; });
        else if (s->fAttackRangePercent < 0.f)
            single = pick([](const stCreature* r) { return r->fAttackRange; });
        else if (s->fCritical < 0.f)
            single = pick([](const stCreature* r) { return r->fCritical; });
        else
            single = pick([](const stCreature* r) { return static_cast<float>(r->getMaxHP()); });
    }
    pickTargets(enemies, single);
    for (Creature* c : m_vecTarget) setAdditionalStatus(c, rate);
}

// Builds its own list of the dead, because livingUnits leaves them out. Units brought back are
// added to the target list, so the damage step also receives them.
void SkillMgr::applyReviveSkill(float) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    const int team = allyTeam();
    m_vecTarget.clear();
    auto revive = [this, gd](Creature* c) {
        stCreature* rec = c->getStCreature();
        // Only the next state is requested here; the unit still counts as dead until that request
        // is carried out.
        rec->nNextState = eSTATE_CREATURE_IDLE;
        m_vecTarget.push_back(c);
        // Revived units of the side that used the skill are also queued by sequence id. The battle
        // layer is told only in modes 2 and 3, or in mode 0 when no puzzle is offered.
        if (rec->nTeam == m_nSide) gd->pushReviveMyCreatureSequenceID(rec->nSequenceID);
        IBattleLayer* layer = gd->getRefGamemainLayer();
        if (!layer) return;
        if (gd->m_nGameMode == 2 || gd->m_nGameMode == 3 ||
            (gd->m_nGameMode == 0 && gd->m_bNonePuzzleOffered))
            layer->updateReviveCreature(rec->nSequenceID);
    };
    // A forced target that is still alive is passed over, and the search through the dead of the
    // ally team goes ahead.
    if (m_pTarget && m_pTarget->isDead()) {
        revive(m_pTarget);
        gd->decreaseDeathCreatureInfo(teamOf(m_pTarget));
        return;
    }
    std::vector<Creature*> dead;
    for (int i = 0; i < gd->getCreatureDataSize(); ++i) {
        auto* c = static_cast<Creature*>(gd->getCreatureData(i));
        if (c && c->getStCreature() && c->isDead() && teamOf(c) == team) dead.push_back(c);
    }
    if (m_pSkill->nTargetRange == 2) {
        for (Creature* c : dead) {
            revive(c);
            // Called once for each unit brought back, which keeps the team's death count in step
            // with the revivals.
            gd->decreaseDeathCreatureInfo(team);
        }
        return;
    }
    gd->decreaseDeathCreatureInfo(team);
    if (!dead.empty()) revive(dead.front());
}

// A caster whose target is on its own team gets no single target, so damage over time cannot land
// on an ally that way; an area row still takes all living enemies.
void SkillMgr::applyDotDealSkill(float rate) {
    const auto enemies = livingUnits(false);
    Creature* single = nullptr;
    if (m_pCaster) {
        Creature* t = casterTarget();
        if (t && teamOf(t) != teamOf(m_pCaster)) single = t;
    } else {
        single = lowestCurrentHp(enemies);
    }
    pickTargets(enemies, single);
    for (Creature* c : m_vecTarget) setDotSkill(c, rate);
}

// The row's kind, not this method, makes the amount positive: setDotSkill negates only the two
// damage kinds.
void SkillMgr::applyDotHealSkill(float rate) {
    const auto allies = livingUnits(true);
    pickTargets(allies, lowestHpRatio(allies));
    for (Creature* c : m_vecTarget) setDotSkill(c, rate);
}

// Chooses as damage over time does for a caster, but without one it pushes the enemy with the
// highest attack. The targets get both the condition and the actual push.
void SkillMgr::applyNuckbackSkill(float) {
    const auto enemies = livingUnits(false);
    Creature* single = nullptr;
    if (m_pCaster) {
        Creature* t = casterTarget();
        if (t && teamOf(t) != teamOf(m_pCaster)) single = t;
    } else {
        single = highestAtt(enemies);
    }
    pickTargets(enemies, single);
    for (Creature* c : m_vecTarget) {
        c->setSubState(eSUB_STATE_KNOCKBACK, m_nSkillID, 0.f);
        c->knockbackCreature();
    }
}

// Protects the ally with the smallest share of HP, even when another unit casts the skill.
void SkillMgr::applyInvincibleSkill(float) {
    const auto allies = livingUnits(true);
    pickTargets(allies, lowestHpRatio(allies));
    putSubState(eSKILL_TYPE_INVINCIBLE);
}

// Needs a caster, since the provoked units must have someone to turn on. The list is cleared first
// so that an early return leaves no targets behind.
void SkillMgr::applyProvocationSkill(float rate) {
    m_vecTarget.clear();
    if (!m_pCaster) return;
    std::vector<Creature*> others;
    GameDataMgr* gd = GameDataMgr::getInstance();
    for (int i = 0; i < gd->getCreatureDataSize(); ++i) {
        auto* c = static_cast<Creature*>(gd->getCreatureData(i));
        if (alive(c) && teamOf(c) != m_nSide) others.push_back(c);
    }
    Creature* single = nullptr;
    int bestAtt = 0;
    for (Creature* c : others) {
        // A unit already fighting the caster is not worth a single provocation, but an area row
        // still includes it through the full list.
        if (c->getStCreature()->pTarget == m_pCaster) continue;
        const int att = c->getStCreature()->getATT();
        // Testing for an empty choice first lets a unit with zero attack be picked, which
        // highestAtt would refuse.
        if (!single || att > bestAtt) {
            single = c;
            bestAtt = att;
        }
    }
    pickTargets(others, single);
    for (Creature* c : m_vecTarget) setProvocationSkill(c, rate);
}

// Goes to the living caster, or to its whole team when the row covers an area. Piercing and
// increased healing below follow the same rule, and none of the three does anything without a
// caster.
void SkillMgr::applyDamageReflectionSkill(float) {
    m_vecTarget.clear();
    if (!m_pCaster) return;
    pickTargets(livingUnits(true), alive(m_pCaster) ? m_pCaster : nullptr);
    putSubState(eSKILL_TYPE_REFLECTION);
}

void SkillMgr::applyPiercingAttackSkill(float) {
    m_vecTarget.clear();
    if (!m_pCaster) return;
    pickTargets(livingUnits(true), alive(m_pCaster) ? m_pCaster : nullptr);
    putSubState(eSKILL_TYPE_PIERCING);
}

void SkillMgr::applyIncreaseHealSkill(float) {
    m_vecTarget.clear();
    if (!m_pCaster) return;
    pickTargets(livingUnits(true), alive(m_pCaster) ? m_pCaster : nullptr);
    putSubState(eSKILL_TYPE_HEAL_UP);
}

// Picks the enemy with the highest entry in the caster's aggro table. Enemies without an entry are
// skipped, so a caster with an empty table has no single target.
void SkillMgr::applyDecreaseHealSkill(float) {
    m_vecTarget.clear();
    if (!m_pCaster) return;
    // Walk the battle list, not the table, so equal aggro goes to the unit met first in the list.
    const auto enemies = livingUnits(false);
    const auto& aggro = m_pCaster->getAggroTable();
    Creature* single = nullptr;
    float best = 0.f;
    for (Creature* c : enemies) {
        auto it = aggro.find(c->getStCreature()->nSequenceID);
        if (it == aggro.end()) continue;
        // The first entry is accepted whatever its value; later ones must be strictly higher, so
        // of 40, 70 and 70 the second unit is taken.
        if (!single || it->second > best) {
            single = c;
            best = it->second;
        }
    }
    pickTargets(enemies, single);
    putSubState(eSKILL_TYPE_HEAL_DOWN);
}

// ---------------------------------------------------------------------------------------------
// Conditions
// ---------------------------------------------------------------------------------------------

void SkillMgr::setAdditionalStatus(Creature* unit, float rate) {
    if (!unit || !unit->getStCreature() || unit->getStCreature()->bSkillImmune || !m_pSkill) return;
    // The rate stretches the time, not the strength: a duration of 10 at rate 1.5 lasts 15. The
    // new object is handed to the unit, and no pointer to it is kept here.
    auto* status = new stAdditionalStatus{m_nSkillID, m_pSkill->fDuration * rate};
    unit->setStAdditionalStatus(status, m_pSkill->fCooldown == 0.f);
}

// Fixes interval, tick count and amount when the skill is cast, so later changes to the caster's
// attack do not alter the ticks.
void SkillMgr::setDotSkill(Creature* unit, float rate) {
    if (!unit || !unit->getStCreature() || unit->getStCreature()->bSkillImmune || !m_pSkill) return;
    const TB_SKILL* row = m_pSkill;
    auto* dot = new stDotSkill();
    dot->nCasterID = m_pCaster ? m_pCaster->getBattleID() : 0;
    dot->nSkillID = m_nSkillID;
    // Both fields start equal, so the first tick comes after a full interval. A negative interval
    // in the row counts as 0.
    dot->fInterval = dot->fNextTick = row->fInterval > 0.f ? row->fInterval : 0.f;
    dot->nTicksLeft = dotTicks(row, rate);
    // The total is split over the remaining ticks plus one, which also keeps the divisor at 1 or
    // more. With 4 ticks left, a value of 100 gives 20 per hit; a caster with attack 200 at 50
    // percent adds 200 * 50 / 100 / 5 = 20, making 40. Fractions are dropped.
    const int hits = dot->nTicksLeft + 1;
    int amount = row->nValue / hits;
    if (m_pCaster && m_pCaster->getStCreature())
        amount += static_cast<int>(static_cast<float>(m_pCaster->getStCreature()->getATT()) * row->fPercent /
                                   100.f / static_cast<float>(hits));
    // Damage is stored as a negative amount and healing as a positive one.
    if (row->nKind == eSKILL_TYPE_DOT_DEAL || row->nKind == eSKILL_TYPE_DOT_DEAL_CURHP) amount = -amount;
    dot->nAmount = amount;
    unit->setStDotSkill(dot);
}

void SkillMgr::setProvocationSkill(Creature* unit, float rate) {
    if (!m_pCaster || !m_pCaster->getStCreature() || !unit || !unit->getStCreature() ||
        unit->getStCreature()->bSkillImmune)
        return;
    float m = -1.f;
    bool any = false;
    for (const auto& [seq, amount] : unit->getAggroTable()) {
        // The flag makes the first entry count even if it lies below the starting value, so a
        // table of negative amounts still yields its true maximum.
        if (!any || amount > m) m = amount;
        any = true;
    }
    const int casterSeq = m_pCaster->getStCreature()->nSequenceID;
    // Puts the caster ahead of the highest amount found: with a top of 100 and rate 1, the amount
    // passed on is 130.
    unit->changeAggro(casterSeq, m * 1.3f * rate);
    unit->getStCreature()->nProvokerSeq = casterSeq;
    unit->setSubState(eSUB_STATE_PROVOCATION, m_nSkillID, 0.f);
}

// Reports only stun, panic and silence, the conditions the skill buttons show, and returns early
// for other kinds.
void SkillMgr::sendSubStateToSkillUIMgr() {
    if (!m_pSkill) return;
    int sub = 0;
    switch (m_pSkill->nKind) {
        case eSKILL_TYPE_STUN:
            sub = 1;
            break;
        case eSKILL_TYPE_PANIC:
            sub = 2;
            break;
        case eSKILL_TYPE_SILENCE:
            sub = 3;
            break;
        default:
            return;
    }
    for (Creature* c : m_vecTarget) {
        NoSkillImageInfo info;
        // The record can be read without a check because parseSkillTargetWithType has just removed
        // targets that have none.
        info.nSequenceID = c->getStCreature()->nSequenceID;
        info.fDuration = m_pSkill->fDuration;
        info.nSubState = sub;
        SkillUIManager::getInstance()->setNoSkillState(info);
    }
}

// ---------------------------------------------------------------------------------------------
// Board skills
// ---------------------------------------------------------------------------------------------

void SkillMgr::flyOrb(float column, float row) {
    // The changed gems are queued in the game state either way; the orb only shows them arriving.
    if (!m_pCaster) return;
    const stCreature* rec = m_pCaster->getStCreature();
    IBattleLayer* layer = GameDataMgr::getInstance()->getRefGamemainLayer();
    if (!layer || !rec || !rec->pSprite) return;
    // Both ends are converted by the battle layer, one from the sprite's position and one from the
    // gem's column and row. The call below takes the destination first and the start second.
    const engine::Point from = layer->convertBattleLayer(rec->pSprite->getPosition());
    const engine::Point to = layer->convertGemboard_PuzzlePos(engine::Point(column, row));
    CommonUI::changeGemAnimation(to, from, "Images/fx/ui_fx/nurture_orblooping.plist", "orbfx_", 16, 0.05f);
}

void SkillMgr::applyGellySkill(float) {
    m_vecTarget.clear();
    const engine::Point p = CalcLaneGemBoard::getInstance()->changeGemWithSpecialType(
        ePUZZLETYPE_ICE, m_pSkill->nValue, m_pSkill->nValue2);
    // A negative x means that no gem was changed, so there is nothing for an orb to fly to.
    if (p.x >= 0.f) flyOrb(p.x, p.y);
}

void SkillMgr::applyChangeDropSkill(float) {
    m_vecTarget.clear();
    const int low = m_pSkill->nValue, high = m_pSkill->nValue2;
    // A range that no draw can meet recolours nothing.
    if (high < 0 || low > high) return;
    // Computed in 64 bits because adding 1 to the largest int would overflow.
    const long long modulus = static_cast<long long>(high) + 1;
    long long n = -1;
    // Draws from 0 to the upper bound and rejects results below the lower one: with 2 and 4, draws
    // of 0 and 1 are repeated, which leaves 2, 3 and 4 equally likely. The limit on draws keeps a
    // narrow range high up from looping for long; if it runs out, no gem changes.
    for (int i = 0; i < kMaxCountDraws; ++i) {
        n = Rand48::lrand48() % modulus;
        if (n >= low) break;
    }
    if (n < low) return;
    for (long long i = 0; i < n; ++i) {
        const engine::Point p =
            CalcLaneGemBoard::getInstance()->changeGemWithSpecialType(ePUZZLETYPE_CHANGEDROP, low, high);
        // Once the board has no gem left to change, further attempts are pointless.
        if (p.x < 0.f) break;
        flyOrb(p.x, p.y);
    }
}

void SkillMgr::applyBoomSkill(float) {
    m_vecTarget.clear();
    // The second value is the number of gems to change, and zero or less changes none. The loop
    // ends early when the board returns no position.
    for (int i = 0; i < m_pSkill->nValue2; ++i) {
        const engine::Point p = CalcLaneGemBoard::getInstance()->changeGemWithSpecialType(
            ePUZZLETYPE_BOOM, m_pSkill->nValue, m_pSkill->nValue2);
        if (p.x < 0.f) break;
        flyOrb(p.x, p.y);
    }
}
