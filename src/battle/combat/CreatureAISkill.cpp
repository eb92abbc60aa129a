// Automatic skill casting and boss phases of the AI tick, shared by the side-view and lane fights.

#include <vector>

#include "battle/combat/Creature.h"
#include "battle/combat/CreatureAI.h"
#include "battle/combat/SkillMgr.h"
#include "core/GameDataMgr.h"
#include "core/TableMgr.h"

namespace {

// Seconds of charge kept between the first skills of team mates in mode 2, used both to decide who
// waits and to push mates back.
constexpr float kPvpSpacing = 1.5f;
constexpr float kHeldBackCharge = 0.5f;

GameDataMgr* gd() { return GameDataMgr::getInstance(); }

const TB_SKILL* skillRow(int id) { return findInIntMap(TableMgr::getInstance()->m_mapSkill, id); }

bool doubleSpeed() { return gd()->m_bNonePuzzleOffered && gd()->m_bNonePuzzleActive; }

// A cooldown of zero marks a skill that is never ready here, rather than one that is ready on
// every tick.
bool ready(const TB_SKILL* row, float timer) { return row->fCooldown != 0.f && timer >= row->fCooldown; }

bool reviveWithNobodyDead(const TB_SKILL* row, int team) {
    return row->nKind == eSKILL_TYPE_REVIVE && gd()->getDeathCreatureInfo(team) <= 0;
}

// Slots 2 and 3: they fire through the unit's skill state whatever the battle mode.
void autoSlot(Creature* unit, int slot, float charge, bool holdRevive) {
    // The caller must have checked that the unit still has a record, since it is used here without
    // a test.
    stCreature* r = unit->getStCreature();
    // A unit that is casting or about to cast gains no charge either. When slot 1 has just queued
    // its skill, the call for slot 2 in the same tick therefore stops here.
    if (r->nSkillID[slot] == 0 || r->nState == eSTATE_CREATURE_SKILL ||
        r->nNextState == eSTATE_CREATURE_SKILL)
        return;
    // Charge builds only while the unit has a target, but a skill that is already charged may fire
    // without one.
    if (r->pTarget) r->fSkillCoolTime[slot] += charge;
    const TB_SKILL* row = skillRow(r->nSkillID[slot]);
    if (!row || (holdRevive && reviveWithNobodyDead(row, r->nTeam))) return;
    if (!CreatureAI::checkAllowUseSkillState(unit) || !ready(row, r->fSkillCoolTime[slot])) return;
    // The timer is cleared only when the request was accepted. On refusal setSkillData may already
    // have written its own value there, which must stay.
    if (CreatureAI::setSkillData(r->nSequenceID, r->nTeam, r->nSkillID[slot],
                                 static_cast<eSKILL_TYPE>(row->nKind), 1.0f))
        r->fSkillCoolTime[slot] = 0.f;
}

}  // namespace

void CreatureAI::checkAutoSkillTime(Creature* unit, float dt) {
    stCreature* r = unit ? unit->getStCreature() : nullptr;
    if (!r) return;
    GameDataMgr* g = gd();
    const float charge = doubleSpeed() ? dt * 2.f : dt;
    // The mark is read and cleared before anything else, so it holds back the charge of exactly
    // one check.
    const bool setBack = unit->m_bSkill1SetBack;
    unit->m_bSkill1SetBack = false;

    if (g->m_nGameMode == 2 && r->nSkillID[0] != 0) {
        if (r->pTarget && !setBack) r->fSkillCoolTime[0] += charge;
        const TB_SKILL* row = skillRow(r->nSkillID[0]);
        if (row && !reviveWithNobodyDead(row, r->nTeam)) {
            bool yield = false;
            // The unit gives way to a living mate that has used its first skill less often and
            // will be ready within the spacing. With a cooldown of 10 and a timer of 9 the mate
            // needs 1 more, which is under 1.5, so this unit waits.
            for (int i = 0; i < g->getCreatureDataSize() && !yield; ++i) {
                auto* o = static_cast<Creature*>(g->getCreatureData(i));
                const stCreature* ro = o ? o->getStCreature() : nullptr;
                if (!ro || o == unit || ro->nTeam != r->nTeam || !isLiving(o)) continue;
                // Only a strictly lower count wins the turn, so two units can't both wait for each
                // other.
                if (ro->nSkill1UseCount >= r->nSkill1UseCount) continue;
                const TB_SKILL* theirs = skillRow(ro->nSkillID[0]);
                // Revive skills are left out of the turn taking, as they may be held for as long
                // as nobody is dead.
                if (!theirs || theirs->nKind == eSKILL_TYPE_REVIVE) continue;
                yield = theirs->fCooldown - ro->fSkillCoolTime[0] < kPvpSpacing;
            }
            if (!yield && checkAllowUseSkillState(unit) && r->pTarget && ready(row, r->fSkillCoolTime[0])) {
                bool cast = true;
                if (row->nCastMode == 1) {
                    cast = setSkillData(r->nSequenceID, r->nTeam, r->nSkillID[0],
                                        static_cast<eSKILL_TYPE>(row->nKind), 1.0f);
                    if (cast) r->fSkillCoolTime[0] = 0.f;
                } else {
                    // Rows with another cast mode go straight to the skill manager instead of
                    // through the unit's skill state. The record is fetched again afterwards,
                    // because the cast may have changed or dropped it.
                    SkillMgr::getInstance()->useSkillDirect(r->nTeam, r->nSkillID[0], 0, 1.0f);
                    r = unit->getStCreature();
                    if (!r) return;
                    r->fSkillCoolTime[0] = 0.f;
                }
                ++r->nSkill1UseCount;
                (void)cast;
                // Mates after this unit in the list have their check of this tick still to come.
                bool later = false;
                // Mates that would be ready within the spacing, or already are, get exactly 1.5
                // left to charge. A mate with a cooldown of 8 and a timer of 7 goes back to 6.5.
                for (int i = 0; i < g->getCreatureDataSize(); ++i) {
                    auto* o = static_cast<Creature*>(g->getCreatureData(i));
                    stCreature* ro = o ? o->getStCreature() : nullptr;
                    if (o == unit) later = true;
                    if (!ro || o == unit || ro->nTeam != r->nTeam) continue;
                    const TB_SKILL* theirs = skillRow(ro->nSkillID[0]);
                    if (theirs && theirs->fCooldown - ro->fSkillCoolTime[0] < kPvpSpacing) {
                        ro->fSkillCoolTime[0] = theirs->fCooldown - kPvpSpacing;
                        // Without this mark a mate checked later in the same tick would add its
                        // charge at once and shorten the gap.
                        if (later) o->m_bSkill1SetBack = true;
                    }
                }
            }
        }
    }
    // The slots run after the first skill, so a cast it queued in the skill state blocks both of
    // them for this tick.
    autoSlot(unit, 1, charge, true);
    autoSlot(unit, 2, charge, false);
}

// Queues a skill rather than casting it: the pending fields are filled and the skill state is
// requested as the next state. The first unit matching team and sequence number that is neither
// dying nor in its win state decides the result, and false is also returned when there is none.
bool CreatureAI::setSkillData(int seqId, int team, int skillId, eSKILL_TYPE kind, float rate) {
    GameDataMgr* g = gd();
    for (int i = 0; i < g->getCreatureDataSize(); ++i) {
        auto* c = static_cast<Creature*>(g->getCreatureData(i));
        stCreature* r = c ? c->getStCreature() : nullptr;
        if (!r || r->nTeam != team || r->nSequenceID != seqId) continue;
        if (r->nState == eSTATE_CREATURE_DIE || r->nState == eSTATE_CREATURE_WIN) continue;
        if (!checkAllowUseSkillState(c)) {
            if (const TB_SKILL* row = skillRow(skillId)) {
                for (int slot = 0; slot < 3; ++slot) {
                    if (r->nSkillID[slot] != skillId) continue;
                    // A refused skill is set to half a second before ready, so it is tried again
                    // soon but not on every tick. A cooldown of 12 leaves the timer at 11.5. Only
                    // the first slot holding the skill is changed.
                    r->fSkillCoolTime[slot] = row->fCooldown - kHeldBackCharge;
                    break;
                }
            }
            return false;
        }
        r->nPendingSkillID = skillId;
        r->nPendingSkillType = kind;
        r->fPendingSkillRate = rate;
        r->nNextState = eSTATE_CREATURE_SKILL;
        return true;
    }
    return false;
}

// Picks the phase from the unit's live time and HP, so the tick length plays no part. The enrage
// is tested first and works even for rows whose phases are disabled.
void CreatureAI::checkBossPhase(Creature* unit, float dt) {
    (void)dt;
    stCreature* r = unit ? unit->getStCreature() : nullptr;
    if (!r) return;
    const TB_PHASE* row = findInIntMap(TableMgr::getInstance()->m_mapPhase, unit->m_nBossPhaseID);
    if (!row) return;
    // Rows beyond three phases are read as three; zero phases leave only the enrage.
    const int n = row->nPhaseCount < 0 ? 0 : row->nPhaseCount > 3 ? 3 : row->nPhaseCount;
    // Enrage is numbered one past the last phase. Comparing with the current phase keeps it from
    // being started again on each tick.
    if (row->fEnrageTime != 0.f && r->fLiveTime > row->fEnrageTime && unit->m_nCurrentBossPhase != n + 1) {
        changeBossPhase(unit, row, n + 1);
        return;
    }
    if (!row->bEnabled || n == 0) return;
    // Phase i runs from bound(i - 1) to bound(i), with the first one starting at zero.
    auto bound = [row](int i) { return i == 0 ? 0.f : row->phase[i - 1].fTimeLimit; };
    if (row->bTimeCycle) {
        const float cycle = bound(n);
        // A cycle of zero or less would make the division below meaningless.
        if (!(cycle > 0.f)) return;
        // Time within the current cycle: with a cycle of 30 and a live time of 65, two full cycles
        // are taken off and 5 remains.
        const float t = r->fLiveTime - cycle * static_cast<float>(static_cast<int>(r->fLiveTime / cycle));
        for (int i = 1; i <= 3; ++i) {
            if (t >= bound(i - 1) && t < bound(i) && unit->m_nCurrentBossPhase < i) {
                changeBossPhase(unit, row, i);
                // The last window is followed by the end-of-cycle return in the same tick.
                if (i < 3) return;
            }
            if (i == 3 && t >= bound(3) - 0.2f) changeBossPhase(unit, row, 1);
        }
        return;
    }
    const int maxHp = r->getMaxHP();
    const float hp = maxHp > 0 ? static_cast<float>(r->getCurHP()) / static_cast<float>(maxHp) * 100.f : 0.f;
    for (int i = 1; i <= 3; ++i) {
        // Phases only move forward in this mode, so healing the boss doesn't bring an earlier one
        // back.
        if (unit->m_nCurrentBossPhase >= i) continue;
        const bool inTime = r->fLiveTime >= bound(i - 1) && r->fLiveTime < bound(i);
        const float upper = i == 1 ? 100.f : row->phase[i - 2].fHPPercent;
        const bool inHp = hp > row->phase[i - 1].fHPPercent && hp <= upper;
        // Either the clock or the HP is enough. With HP limits of 70, 30 and 0, a boss at 50
        // percent enters phase 2, even if the time window of phase 2 hasn't opened yet.
        if (inTime || inHp) {
            changeBossPhase(unit, row, i);
            return;
        }
    }
}

void CreatureAI::changeBossPhase(Creature* unit, const TB_PHASE* row, int phase) {
    stCreature* r = unit ? unit->getStCreature() : nullptr;
    if (!r || !row) return;
    const int n = row->nPhaseCount < 0 ? 0 : row->nPhaseCount > 3 ? 3 : row->nPhaseCount;
    unit->m_nCurrentBossPhase = phase;
    unit->removeAdditionalStatus(true);
    // This test must come before the range check: in a row with two phases, 3 means the enrage and
    // not a third entry. The enrage leaves the skill slots as they are.
    if (phase == n + 1) {
        if (skillRow(row->nEnrageSkill))
            SkillMgr::getInstance()->useSkillWithTarget(unit, r->nTeam, row->nEnrageSkill, 0, 1.0f);
        return;
    }
    if (phase < 1 || phase > 3) return;
    const TB_PHASE_ENTRY& e = row->phase[phase - 1];
    if (skillRow(e.nEntrySkill))
        SkillMgr::getInstance()->useSkillWithTarget(unit, r->nTeam, e.nEntrySkill, 0, 1.0f);
    // The entry skill may have cost the unit its record, so it is fetched again before the slots
    // are written.
    if (!unit->getStCreature()) return;
    // Only the first two skills are swapped. The third one and all charge timers carry over into
    // the new phase.
    unit->getStCreature()->nSkillID[0] = e.nSkill1;
    unit->getStCreature()->nSkillID[1] = e.nSkill2;
}
