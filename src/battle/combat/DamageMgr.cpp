/*
 * Turns basic attacks and skills into HP changes, and shows them as effects, numbers and bars. A
 * hit enters through calcDamageStart, which either launches a missile or goes on to calcDamageEnd;
 * that one fills in a missing base value and calls applyHPdata. There calcDamage gives a signed
 * amount, negative for damage and positive for healing, which then passes the critical, guard,
 * evade and defence steps and is limited to the HP available. Aggro, battle totals and the
 * interface are served from the result before the new HP is stored. A null skill row stands for a
 * basic attack throughout.
 */
#include "battle/combat/DamageMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "battle/combat/Creature.h"
#include "battle/combat/MissileMgr.h"
#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/IBattleLayer.h"
#include "core/Progressbar.h"
#include "core/Rand48.h"
#include "core/SndMgr.h"
#include "core/SpriteAnim.h"
#include "core/TableMgr.h"
#include "engine/Actions.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/LabelAtlas.h"
#include "engine/Lifetime.h"
#include "engine/Sprite.h"
#include "ui/widgets/CommonUI.h"

using engine::Point;

namespace {

constexpr int kCriticalEffect = 60;

// Ids of zero or less mean a basic attack, so they give null without a search.
const TB_SKILL* skillRow(int id) {
    return id > 0 ? findInIntMap(TableMgr::getInstance()->m_mapSkill, id) : nullptr;
}

const TB_FX* fxRow(int id) { return findInIntMap(TableMgr::getInstance()->m_mapFx, id); }

bool hasSheet(const TB_FX_ENTRY& e) { return e.szSheet[0] != 0 && std::string(e.szSheet) != "NULL"; }

// Ticks of an over-time row; a row whose interval is missing or longer than its duration counts
// as one tick rather than dividing by zero.
int tickCount(const TB_SKILL* row) {
    // Written as a negated comparison so that a value that isn't a number also ends up as one
    // tick.
    if (!(row->fInterval > 0.f)) return 1;
    const float n = row->fDuration / row->fInterval;
    if (!(n >= 1.f)) return 1;
    // Converting a float too large for an int is undefined, so the count is capped first.
    if (n > 1e9f) return 1000000000;
    return static_cast<int>(n);
}

// Effects and numbers are hung on the sprite or on its parent, so a unit whose sprite is off the
// layer gets none.
bool spriteOnLayer(const stCreature* rec) { return rec && rec->pSprite && rec->pSprite->getParent(); }

}  // namespace

DamageMgr* DamageMgr::getInstance() {
    static DamageMgr* instance = nullptr;
    return engine::lifetime::single(instance, [] { return new DamageMgr(); });
}

// Share of damage that defence takes away. Defence 500 at level 100 gives 500 / (500 + 1000 +
// 1000) = 0.2. For defence of zero or more the share stays below 1, so defence alone can't absorb
// a whole hit before rounding.
double DamageMgr::defenceRatio(int def, int level) {
    const double denom = static_cast<double>(def) + 1000.0 + std::pow(static_cast<double>(level), 1.5);
    // A strongly negative defence could bring the divisor to zero or below; such a unit is treated
    // as having no defence.
    if (!(denom > 0.0)) return 0.0;
    return static_cast<double>(def) / denom;
}

// ---------------------------------------------------------------------------------------------
// Start and end of a hit
// ---------------------------------------------------------------------------------------------

void DamageMgr::calcDamageStart(Creature* attacker, int skillId, const std::vector<Creature*>& targets,
                                int value, float rate) {
    const TB_SKILL* row = skillRow(skillId);
    if (attacker && row) applyFx(attacker->getStCreature(), row->nEffect, eORDER_FX_CAST, Point(0.f, 0.f));
    if (row) {
        const TB_FX* fx = fxRow(row->nEffect);
        // An area effect is drawn once for the whole group here, and calcDamageEnd leaves it out
        // for the single targets.
        if (fx && fx->entry[eORDER_FX_HIT].bArea) applyFx(targets, row->nEffect, eORDER_FX_HIT);
    }
    // The count includes null entries. It is used later to split the aggro of group heals.
    const int count = static_cast<int>(targets.size());
    for (Creature* target : targets) {
        if (!target) continue;
        if (row && row->nMissile == 1) {
            // With a missile nothing is applied to the target at this point; the skill id and rate
            // travel with it.
            MissileMgr::getInstance()->missileAnimation(attacker, target, 0, skillId, rate);
        } else if (!row && attacker && attacker->getStCreature() &&
                   (attacker->getStCreature()->nAttackType == 3 ||
                    attacker->getStCreature()->nAttackType == 4)) {
            // Basic attackers of types 3 and 4 also shoot, through the overload that takes no
            // target.
            MissileMgr::getInstance()->missileAnimation(attacker, rate);
        } else {
            calcDamageEnd(attacker, target, count, skillId, value, rate);
        }
    }
}

void DamageMgr::calcDamageEnd(Creature* attacker, Creature* target, int count, int skillId, int value,
                              float rate) {
    const TB_SKILL* row = skillRow(skillId);
    if (row && target) {
        const TB_FX* fx = fxRow(row->nEffect);
        if (!fx || !fx->entry[eORDER_FX_HIT].bArea)
            applyFx(target->getStCreature(), row->nEffect, eORDER_FX_HIT, Point(0.f, 0.f));
    }
    // Zero means that the caller has no amount of its own, so the base comes from the skill row,
    // or from the attack value for a basic attack, negated to make it damage.
    if (value == 0) {
        // Over-time damage rows keep their base value positive; the hit takes it as damage, as the
        // ticks do.
        if (row)
            value = row->nKind == 7 ? -row->nValue : row->nValue;
        else
            value = attacker && attacker->getStCreature() ? -attacker->getStCreature()->getATT() : 0;
    }
    applyHPdata(attacker, target, count, skillId, value, rate);
}

// ---------------------------------------------------------------------------------------------
// Amount
// ---------------------------------------------------------------------------------------------

int DamageMgr::calcDamage(Creature* attacker, Creature* target, const TB_SKILL* row, int value, float rate) {
    // Works out the signed amount before critical, guard and defence. Either unit may be missing:
    // its attack or HP then counts as zero, and the parts built on them drop out.
    const stCreature* a = attacker ? attacker->getStCreature() : nullptr;
    const stCreature* t = target ? target->getStCreature() : nullptr;
    const bool invincible = target && target->checkSubState(eSUB_STATE_INVINCIBLE);
    const float P = row ? row->fPercent : 0.f;
    const float att = a ? static_cast<float>(a->getATT()) : 0.f;
    const float maxHp = t ? static_cast<float>(t->getMaxHP()) : 0.f;
    const float curHp = t ? static_cast<float>(t->getCurHP()) : 0.f;
    // Kind 0 also covers basic attacks. Any other kind implies a row, which is why the over-time
    // cases use it without a test.
    const int kind = row ? row->nKind : 0;
    float amount = 0.f;

    switch (kind) {
        case 0:
        case 1:
        case 3:
        case 5:
        case 10:
        case 11:
        case 13:
            // Leaving the switch here keeps the amount at zero, so an invincible target takes
            // nothing while heals still reach it.
            if (invincible) break;
            amount = static_cast<float>(value) * rate;
            // The attack share is subtracted because damage is negative. A value of -50 with
            // attack 200 and 150 percent gives -50 - 300 = -350 at rate 1. Basic attacks have no
            // row and use the value alone.
            if (row && a) amount = amount - att * P / 100.f * rate;
            break;
        case 2:
        case 4:
        case 12:
            amount = static_cast<float>(value) * rate;
            if (a) amount = amount + att * P / 100.f * rate;
            break;
        case 6:
        case 22:
            // The percentage is taken from the target's maximum HP here, so the attacker's
            // strength doesn't matter. Kind 21 is the damaging counterpart.
            amount = static_cast<float>(value) * rate + maxHp * P / 100.f * rate;
            break;
        case 21:
            if (invincible) break;
            amount = static_cast<float>(value) * rate - maxHp * P / 100.f * rate;
            break;
        case 7: {
            if (invincible) break;
            // A given amount is used as it stands, without the rate or the attack share. Only a
            // zero value leads to the share of one tick below.
            if (value != 0) {
                amount = static_cast<float>(value);
                break;
            }
            const int n = tickCount(row);
            // One tick's share: a row value of 100 over 5 ticks gives -20, and attack 200 at 50
            // percent adds another -20. The row value is split in whole numbers, so a remainder is
            // lost.
            amount = static_cast<float>(-(row->nValue / n));
            if (a) amount = amount - att * P / 100.f / static_cast<float>(n);
            break;
        }
        case 8: {
            if (value != 0) {
                amount = static_cast<float>(value);
                break;
            }
            const int n = tickCount(row);
            amount = static_cast<float>(row->nValue / n);
            if (a) amount = amount + att * P / 100.f / static_cast<float>(n);
            break;
        }
        case 23: {
            if (invincible) break;
            const int n = tickCount(row);
            // Based on current HP, so each tick gets weaker as the target loses health. The value
            // passed in is ignored.
            amount = static_cast<float>(-(row->nValue / n)) - curHp * P / 100.f / static_cast<float>(n);
            break;
        }
        case 24: {
            const int n = tickCount(row);
            // A row value of 30 and 20 percent of 1000 maximum HP over 5 ticks heal 6 + 40 = 46
            // per tick.
            amount = static_cast<float>(row->nValue / n) + maxHp * P / 100.f / static_cast<float>(n);
            break;
        }
        default:
            // Kinds not listed change no HP and give zero.
            break;
    }
    int result = static_cast<int>(amount);

    // Affinity: damage by an attacker (and every basic attack) uses the attacker's creature row;
    // heals and casts without an attacker use the skill row's.
    int affinity = 0;
    bool hasAffinity = false;
    if ((result < 0 || !row) && a) {
        if (const TB_CREATURE* cr = findInIntMap(TableMgr::getInstance()->m_mapCreature, a->nCreatureID)) {
            affinity = cr->nAffinity;
            hasAffinity = true;
        }
    } else if (row) {
        affinity = row->nAffinity;
        hasAffinity = true;
    }
    if (hasAffinity && t) {
        const TB_ENEMY* enemy = findInIntMap(TableMgr::getInstance()->m_mapEnemy, affinity);
        // The bonus is chosen by the target's class, numbered from 1, and units outside 1 to 10
        // get none. It works on heals as well as damage: -200 with a bonus of 25 becomes -250.
        if (enemy && t->nClass >= 1 && t->nClass <= 10)
            result += static_cast<int>(static_cast<float>(result) *
                                       static_cast<float>(enemy->nClassBonus[t->nClass - 1]) / 100.f);
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// Applying a hit
// ---------------------------------------------------------------------------------------------

void DamageMgr::applyHPdata(Creature* attacker, Creature* target, int count, int skillId, int value,
                            float rate) {
    stCreature* t = target ? target->getStCreature() : nullptr;
    if (!t) return;
    stCreature* a = attacker ? attacker->getStCreature() : nullptr;
    // An attacker without a record is treated as no attacker, so a non-null attacker further down
    // implies a record.
    if (!a) attacker = nullptr;
    const TB_SKILL* row = skillRow(skillId);
    GameDataMgr* gd = GameDataMgr::getInstance();

    bool critical = false;
    // The roll runs from 0 to 99, so a critical value of 25 succeeds on 0 to 24, one time in four.
    if (a) critical = a->fCritical > static_cast<float>(Rand48::lrand48() % 100);

    // HP before the hit is kept because the limits, the bars and the battle layer all work from
    // it.
    const int before = t->getCurHP();
    int amount = calcDamage(attacker, target, row, value, rate);

    // Mode 2 halves heals before a critical doubles them, so an odd 7 becomes 3 and then 6.
    if (gd->m_nGameMode == 2 && amount > 0) amount >>= 1;
    if (critical) amount *= 2;

    bool guarded = false;
    if (amount > 0) {
        if (const stCreatureSubState* s = target->getSubState(eSUB_STATE_HEALCHANGE)) {
            if (const TB_SKILL* hr = skillRow(s->nSkillID)) {
                const float changed =
                    static_cast<float>(amount) + static_cast<float>(amount) * hr->fPercent / 100.f;
                // A row percentage of -40 turns a heal of 100 into 60. Below -100 the result would
                // change sign, so it stops at zero and a heal never becomes damage.
                amount = std::max(0, static_cast<int>(changed));
            }
        }
    } else if (amount < 0) {
        // Guard is rolled before evade, but its halving is applied only when the hit isn't evaded.
        if (t->fGuard > static_cast<float>(Rand48::lrand48() % 100)) {
            target->setCreatureEmotion(eSTATE_CREATURE_GUARD, eSUB_STATE_NONE, 1.0f);
            guarded = true;
        }
        // Evade is capped at 80, so at least one hit in five gets past it.
        const float evade = std::min(t->fEvade, 80.f);
        if (evade > static_cast<float>(Rand48::lrand48() % 100)) {
            target->setCreatureEmotion(eSTATE_CREATURE_EVADE, eSUB_STATE_NONE, 1.0f);
            amount = 0;
        } else {
            if (guarded) amount /= 2;
            if (amount != 0) {
                double r = defenceRatio(t->getDEF(), t->nLevel);
                if (attacker) {
                    if (const stCreatureSubState* s = attacker->getSubState(eSUB_STATE_PIERCING)) {
                        if (const TB_SKILL* pr = skillRow(s->nSkillID)) {
                            // Piercing works by chance and cuts the defence share, not the damage:
                            // a share of 0.4 with a row value of 50 falls to 0.2. It can't go
                            // below zero.
                            if (pr->fPercent > static_cast<float>(Rand48::lrand48() % 100))
                                r = std::max(0.0, r - r * (pr->nValue / 100.0));
                        }
                    }
                }
                // With a share of 0.2, damage of -300 becomes -240. The fraction is dropped
                // towards zero, so a tiny hit can end up as nothing.
                amount = static_cast<int>(amount - r * amount);
            }
        }
    }

    const int maxHp = t->getMaxHP();
    // The amount stays the full strength of the hit for the floating number, while delta is what
    // the HP really changes by. A hit of -80 on a unit with 50 HP shows 80 but takes 50.
    int delta = amount;
    if (amount < 0 && -amount > before)
        delta = -before;
    else if (amount > 0 && before + amount > maxHp)
        // A heal never lowers HP, even on a unit whose HP is above a lowered maximum.
        delta = std::max(0, maxHp - before);

    if (a) {
        const float absDelta = static_cast<float>(std::abs(delta));
        // Aggro follows the real HP change, so overkill and overhealing earn no extra.
        float aggro = absDelta * a->fAggro;
        if (row && row->fAggro != 0.f) {
            aggro = row->fAggro + absDelta * a->fAggro;
            // Such a heal calls this once per target, so its aggro is divided by the number of
            // targets. With a row aggro of 100, 200 HP healed at factor 1 and 3 targets, each call
            // adds 100. The lower limit of 1 avoids dividing by zero.
            if (delta >= 0 && row->nKind == 2 && row->nTargetRange == 1)
                aggro = aggro / static_cast<float>(std::max(count, 1));
        }
        if (delta < 0)
            setDamageAggro(attacker, target, aggro);
        else
            setHealAggro(attacker, aggro);
    }

    if (delta < 0) addHitFx(t, nullptr, critical);
    // An evaded hit has an amount of zero and shows no number.
    if (amount != 0) CreateDamageFont(t, skillId, amount, critical, guarded, false);
    if (critical && attacker) attacker->setCreatureEmotion(eSTATE_CREATURE_CRITICAL, eSUB_STATE_NONE, 1.0f);

    if (delta != 0) {
        stSummary mine{}, theirs{};
        if (delta > 0) {
            mine.nHeal = delta;
            theirs.nHealed = delta;
        } else {
            mine.nDamage = -delta;
            theirs.nDamaged = -delta;
        }
        // Both sides are credited with the real change, the attacker's part only if there is one.
        if (attacker) gd->setSummary(attacker, mine);
        gd->setSummary(target, theirs);
    }

    Progressbar::updateProgreebar(t->pHpBar, 0.1f, before, delta, maxHp);
    // This must run before the HP is stored below, since the statue bar adds the change to the
    // current HP itself and would otherwise count it twice.
    tellBattleLayer(target, before, maxHp, delta, row, critical);
    gd->setAddCurrentTeamHp(delta, t->nTeam);
    t->setCurHP(t->getCurHP() + delta);

    if (delta < 0 && a && !attacker->isDead()) {
        if (const stCreatureSubState* s = target->getSubState(eSUB_STATE_REFLECTION)) {
            if (const TB_SKILL* rr = skillRow(s->nSkillID)) {
                // Reflected damage comes from the HP really lost: with a row value of 0, a loss of
                // 200 at 30 percent returns -60.
                int v = rr->nValue + static_cast<int>(static_cast<float>(delta) * rr->fPercent / 100.f);
                const int attackerHp = a->getCurHP();
                // The attacker can't lose more than it has left, so its HP stops at zero.
                if (-v > attackerHp) v = -attackerHp;
                if (v < 0) {
                    CreateDamageFont(a, skillId, v, false, false, false);
                    Progressbar::updateProgreebar(a->pHpBar, 0.1f, attackerHp, v, a->getMaxHP());
                    tellBattleLayer(attacker, attackerHp, a->getMaxHP(), v, row, false);
                    gd->setAddCurrentTeamHp(v, a->nTeam);
                    // The loss is written directly instead of through applyHPdata. It therefore
                    // skips defence and aggro, and two units that both reflect can't send damage
                    // back and forth without end.
                    a->setCurHP(attackerHp + v);
                }
            }
        }
    }
}

// Passes one HP change to whichever display the battle mode has. It expects the unit's HP to be
// still the old one, and a unit that isn't null.
void DamageMgr::tellBattleLayer(Creature* unit, int before, int maxHp, int change, const TB_SKILL* row,
                                bool critical) {
    GameDataMgr* gd = GameDataMgr::getInstance();
    IBattleLayer* layer = gd->getRefGamemainLayer();
    const stCreature* rec = unit->getStCreature();
    if (!layer || !rec) return;
    if (gd->m_nGameMode == 2) {
        if (layer->hasCreatureInfoUI())
            layer->updateHpUI(rec->nSequenceID, before, maxHp, change, rec->nTeam, row, critical);
    } else if (gd->m_nGameMode == 3) {
        // Units that decide the end of the game have a bar of their own, which takes the resulting
        // HP rather than the change.
        if (unit->m_bGameEndObject) layer->setStatueHpBar(rec->nTeam, rec->getCurHP() + change, maxHp);
        layer->updateHpUI(rec->nSequenceID, before, maxHp, change, rec->nTeam, row, critical);
    } else if (layer->hasHpGageBar()) {
        layer->updateHpUI(rec->nSequenceID, before, maxHp, change, rec->nTeam, row, critical);
    }
}

void DamageMgr::setDamageAggro(Creature* attacker, Creature* target, float amount) {
    if (amount == 0.f || !attacker || !target || !attacker->getStCreature()) return;
    target->setAggro(attacker->getStCreature()->nSequenceID, amount);
}

// Healing angers the other side: each creature of another team that has a record gets the full
// amount, not a share of it.
void DamageMgr::setHealAggro(Creature* healer, float amount) {
    if (amount == 0.f || !healer || !healer->getStCreature()) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    const stCreature* h = healer->getStCreature();
    for (int i = 0; i < gd->getCreatureDataSize(); ++i) {
        auto* c = static_cast<Creature*>(gd->getCreatureData(i));
        if (!c || !c->getStCreature() || c->getStCreature()->nTeam == h->nTeam) continue;
        c->setAggro(h->nSequenceID, amount);
    }
}

// ---------------------------------------------------------------------------------------------
// Effects and numbers
// ---------------------------------------------------------------------------------------------

namespace {

engine::Animation* fxAnimation(const TB_FX_ENTRY& e) {
    // A missing sheet or frame count means no effect. This also keeps the division by the frame
    // count below from meeting zero.
    if (!hasSheet(e) || e.nFrameCount <= 0) return nullptr;
    engine::Animation* anim = CommonUI::animatebyplist(e.szSheet, e.szPrefix, e.nFrameCount);
    if (!anim) return nullptr;
    // The play time covers one full run, so 0.8 seconds over 16 frames gives 0.05 per frame.
    anim->setDelayPerUnit(e.fPlayTime / static_cast<float>(e.nFrameCount));
    anim->setLoops(e.nLoops > 0 ? static_cast<unsigned>(e.nLoops) : 1u);
    return anim;
}

// The sprite removes itself once the animation has run all its loops, so callers add it to a
// parent and keep no pointer.
void runAndRemove(engine::Sprite* sprite, engine::Animation* anim) {
    sprite->runAction(engine::Sequence::create(
        engine::Animate::create(anim),
        engine::CallFuncN::create([](engine::Node* n) { DamageMgr::getInstance()->callbackRemoveFx(n); })));
}

}  // namespace

// Gives the effect's place relative to the unit's sprite, as the result is used for a child of
// that sprite. The row's anchor picks the base point, and its own offsets are added in the three
// known cases only.
Point DamageMgr::getFxPos(stCreature* record, const Point& offset, const TB_FX* row, eORDER_FX order) {
    if (!record || !record->pSprite || !row || order < 0 || order > 2) return offset;
    const TB_FX_ENTRY& e = row->entry[order];
    const SpriteAnim* s = record->pSprite;
    const float height = s->getContentSize().height * s->getScaleY();
    const Point ap = s->getAnchorPointInPoints();
    const float ex = static_cast<float>(e.nOffsetX), ey = static_cast<float>(e.nOffsetY);
    switch (e.nAnchor) {
        case 0:
            // The height is scaled by one plus a display value: a sprite 100 high with -0.2 puts
            // the effect at 80, before the offsets.
            return Point(offset.x + ap.x + ex, offset.y + height * (record->fDisplay[2] + 1.f) + ey);
        case 1:
            return Point(ap.x + offset.x + ex, offset.y + s->getScaleY() * (record->fDisplay[4] + 20.f) + ey);
        case 2:
            return Point(ap.x + offset.x + ex, ap.y + offset.y + ey);
        default:
            return offset;
    }
}

void DamageMgr::applyFx(stCreature* record, int fxId, eORDER_FX order, const Point& offset) {
    const TB_FX* row = fxRow(fxId);
    if (!row || order < 0 || order > 2 || !spriteOnLayer(record)) return;
    const TB_FX_ENTRY& e = row->entry[order];
    engine::Animation* anim = fxAnimation(e);
    if (!anim) return;
    engine::Sprite* sprite = engine::Sprite::create();
    if (!sprite) return;
    sprite->setScale(2.f * e.fScale);
    sprite->setPosition(getFxPos(record, offset, row, order));
    // As a child of the sprite the effect moves along with the unit. Layer 1 gives it a negative
    // order, below the 58 of the others.
    record->pSprite->addChild(sprite, e.nLayer == 1 ? -2 : 58);
    runAndRemove(sprite, anim);
}

// Draws one effect for a whole group on the layer instead of on a unit, so it stays where it was
// placed.
void DamageMgr::applyFx(const std::vector<Creature*>& units, int fxId, eORDER_FX order) {
    const TB_FX* row = fxRow(fxId);
    if (!row || order < 0 || order > 2) return;
    bool any = false;
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    engine::Node* parent = nullptr;
    for (Creature* c : units) {
        const stCreature* rec = c ? c->getStCreature() : nullptr;
        if (!rec || !rec->pSprite) continue;
        const Point p = rec->pSprite->getPosition();
        if (!any) {
            minX = maxX = p.x;
            minY = maxY = p.y;
            // The first unit with a sprite supplies the parent, so the positions only fit together
            // if the group shares one.
            parent = rec->pSprite->getParent();
            any = true;
        }
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    if (!any || !parent) return;
    const TB_FX_ENTRY& e = row->entry[order];
    engine::Animation* anim = fxAnimation(e);
    if (!anim) return;
    engine::Sprite* sprite = engine::Sprite::create();
    if (!sprite) return;
    sprite->setAnchorPoint(Point(0.5f, 0.3f));
    sprite->setScale(2.f * e.fScale);
    // This is the middle of the area covered, not the average position: units at x 0, 10 and 100
    // put it at 50.
    sprite->setPosition(Point((minX + maxX) / 2.f, (minY + maxY) / 2.f));
    parent->addChild(sprite, e.nLayer == 1 ? -2 : 52);
    runAndRemove(sprite, anim);
}

void DamageMgr::addHitFx(stCreature* record, engine::Sprite* sprite, bool critical) {
    (void)sprite;
    // The setup switch can turn off ordinary sparks, but a critical hit shows one regardless.
    if (!(GameDataMgr::getInstance()->getGameSetupData(0) || critical) || !spriteOnLayer(record)) return;
    const long dx = Rand48::lrand48() % 3;
    const long dy = Rand48::lrand48() % 3;
    engine::Animation* anim = CommonUI::animatebyplist("Images/fx/hit/cattackEffect.plist", "ca", 28);
    if (critical) SndMgr::getInstance()->PlayEffect(kCriticalEffect);
    if (!anim) return;
    // 28 frames at 1/56 second each make the spark last half a second.
    anim->setDelayPerUnit(1.f / 56.f);
    engine::Sprite* spark = engine::Sprite::create();
    if (!spark) return;
    Point p = Common::convertTileToPoint(record->nTileX, record->nTileY);
    // The random step of 0 to 2 moves the spark by -5, 0 or 5 on each axis, so repeated hits don't
    // all land on one spot.
    p.x += 5.f * static_cast<float>(dx) - 5.f;
    p.y += 5.f * static_cast<float>(dy) - 5.f + record->pSprite->getScaleY() * (record->fDisplay[4] + 20.f);
    spark->setPosition(p);
    spark->setScale(2.2f);
    record->pSprite->getParent()->addChild(spark, 53);
    runAndRemove(spark, anim);
}

// Sets the label's colour and returns a type from 0 to 4, which CreateDamageFont uses as an index
// for the draw order and to pick the animation. Types 3 and 4 are critical basic damage and
// critical heals; skill damage is type 2 even when critical.
int DamageMgr::defineFontType(engine::LabelAtlas* label, int skillId, int amount, bool critical) {
    if (amount > 0) {
        if (label) label->setColor(engine::Color3B(0, 255, 0));
        return critical ? 4 : 1;
    }
    if (skillId < 1) {
        if (!critical) return 0;
        if (label) label->setColor(engine::Color3B(255, 255, 0));
        return 3;
    }
    if (const TB_SKILL* row = skillRow(skillId)) {
        if (label)
            label->setColor(engine::Color3B(static_cast<uint8_t>(row->nColor[0]),
                                            static_cast<uint8_t>(row->nColor[1]),
                                            static_cast<uint8_t>(row->nColor[2])));
    }
    return 2;
}

void DamageMgr::CreateDamageFont(stCreature* record, int skillId, int amount, bool critical, bool guard,
                                 bool evade) {
    (void)guard, (void)evade;
    if (!spriteOnLayer(record)) return;
    char text[24];
    // Heals carry a plus sign, while damage is negated and so printed without a sign.
    if (amount > 0)
        std::snprintf(text, sizeof(text), "+%d", amount);
    else
        std::snprintf(text, sizeof(text), "%d", -amount);
    engine::LabelAtlas* label =
        engine::LabelAtlas::create("00/00", "fonts/font_user_gold_002.png", 16, 23, '+');
    if (!label) return;
    label->setString(text);
    label->setAnchorPoint(Point(0.5f, 0.5f));
    label->setScale(0.65f);
    const SpriteAnim* s = record->pSprite;
    const float h = s->getContentSize().height * s->getScaleY();
    Point p = Common::convertTileToPoint(record->nTileX, record->nTileY);
    // For a height of 100, a display value of 0.2 and scale 1 this adds -10 + 100 - 20 + 10 = 80
    // to the tile's position.
    p.y += -10.f + h - h * record->fDisplay[2] + 10.f * s->getScaleY();
    label->setPosition(p);
    const int type = defineFontType(label, skillId, amount, critical);
    // One entry for each type from defineFontType; a new type there needs an entry here.
    static const int kZ[] = {54, 56, 56, 55, 57};
    s->getParent()->addChild(label, kZ[type]);
    auto remove = engine::CallFuncN::create(
        [](engine::Node* n) { DamageMgr::getInstance()->callback_DamageFontRemove(n); });
    if (type == 3 || type == 4) {
        // Critical numbers start smaller, swell to 1.3 and settle at 0.75. Meanwhile the second
        // sequence waits 0.6 seconds and then rises and fades for 0.75, so the label is removed
        // after 1.35 seconds.
        label->setScale(0.5f);
        label->runAction(engine::Spawn::create(
            engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.3f),
                                     engine::ScaleTo::create(0.1f, 0.75f)),
            engine::Sequence::create(engine::DelayTime::create(0.6f),
                                     engine::Spawn::create(engine::MoveBy::create(0.75f, Point(0.f, 70.f)),
                                                           engine::FadeOut::create(0.75f)),
                                     remove)));
    } else {
        label->runAction(
            engine::Sequence::create(engine::DelayTime::create(0.15f),
                                     engine::Spawn::create(engine::MoveBy::create(1.0f, Point(0.f, 50.f)),
                                                           engine::FadeOut::create(1.0f)),
                                     remove));
    }
}

void DamageMgr::callbackRemoveFx(engine::Node* node) {
    if (node) node->removeFromParentAndCleanup(true);
}

// Last step of both number animations. Removal has to come at the end of the sequence, after the
// fade, or the number would vanish early.
void DamageMgr::callback_DamageFontRemove(engine::Node* node) {
    if (node) node->removeFromParentAndCleanup(true);
}
