/*
 * Sends a sprite from an attacker to an aim point and passes the hit to DamageMgr when the flight
 * ends. Both missileAnimation overloads work out launch point, angle and flight time, shift the
 * aim for the target's walking, and queue a move followed by a callback that holds its own copy of
 * the hit data. The skill id travels as the sprite's tag, 0 for a basic attack, and actHitMissile
 * reads it back on landing. If a skill has no projectile animation to show, its hit is finished at
 * once instead.
 */
#include "battle/combat/MissileMgr.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "battle/combat/Creature.h"
#include "battle/combat/DamageMgr.h"
#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/SndMgr.h"
#include "core/SpriteAnim.h"
#include "core/TableMgr.h"
#include "engine/Actions.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/Lifetime.h"
#include "engine/Sprite.h"
#include "ui/widgets/CommonUI.h"

using engine::Point;

namespace {

constexpr int kArrowEffect = 59;

float length(const Point& p) { return std::sqrt(p.x * p.x + p.y * p.y); }

// The attacker's current target, or null.
Creature* targetOf(Creature* attacker) {
    const stCreature* rec = attacker ? attacker->getStCreature() : nullptr;
    return rec ? static_cast<Creature*>(rec->pTarget) : nullptr;
}

}  // namespace

MissileMgr* MissileMgr::getInstance() {
    static MissileMgr* instance = nullptr;
    return engine::lifetime::single(instance, [] { return new MissileMgr(); });
}

// Starts from the unit's tile and rises along the sprite. With a height of 100, scale 0.5, anchor
// 0.5 and a display offset of 10, y grows by 25 for the anchor and 15 for the scaled offset of 30,
// so by 40. Without a sprite the bare tile point is used, and without a record the origin.
Point MissileMgr::getMissileStartPos(const stCreature* record) {
    if (!record) return Point(0.f, 0.f);
    Point p = Common::convertTileToPoint(record->nTileX, record->nTileY);
    if (const SpriteAnim* s = record->pSprite) {
        const float h = s->getContentSize().height * s->getScaleY();
        p.y += h * s->getAnchorPoint().y + (record->fDisplay[4] + 20.f) * s->getScaleY();
    }
    return p;
}

Point MissileMgr::getMissileTargetPos(const stCreature* record) { return getMissileStartPos(record); }

// Moves the aim against the horizontal direction of flight, as if the target were walking towards
// the shooter. The factor turns degrees into radians: a shift of 30 gives x -30 at angle 0, 30 at
// 180 and about 0 at 90. Height is never corrected.
Point MissileMgr::getTagetMoveCorrection(float angle, float shift) {
    return Point(-(shift * std::cos(angle * 0.0174533f)), 0.f);
}

// Maps whole degrees from -180 to 180 onto the twelve arrow pictures in sectors of unequal width:
// -30 gives 4, 90 gives 12 and 170 gives 9. Values outside that span fall through to 3, the
// picture for level flight at angle 0.
int MissileMgr::getDirectIndex(int angle) {
    if (angle >= -14 && angle <= 15) return 3;
    if (angle >= 16 && angle <= 60) return 2;
    if (angle >= 61 && angle <= 79) return 1;
    if (angle >= 80 && angle <= 100) return 12;
    if (angle >= 101 && angle <= 119) return 11;
    // 160..164 lean toward the 120..159 band.
    if (angle >= 120 && angle <= 164) return 10;
    // 180 is the same direction as -180.
    if ((angle >= 165 && angle <= 180) || (angle >= -180 && angle <= -166)) return 9;
    if (angle >= -165 && angle <= -121) return 8;
    if (angle >= -120 && angle <= -101) return 7;
    if (angle >= -100 && angle <= -80) return 6;
    if (angle >= -79 && angle <= -60) return 5;
    if (angle >= -59 && angle <= -15) return 4;
    return 3;
}

engine::Action* MissileMgr::getArrowAnimate(float duration, int angle) {
    engine::Animation* anim = engine::Animation::create();
    const int dir = getDirectIndex(angle);
    for (int frame = 1; frame <= 2; ++frame) {
        char path[64];
        std::snprintf(path, sizeof(path), "Images/fx/arrow/arrow_%02d%02d.png", dir, frame);
        anim->addSpriteFrameWithFileName(path);
    }
    // Each of the two frames takes half the flight, so the arrow animation ends as it lands: 0.8
    // seconds give 0.4 per frame.
    anim->setDelayPerUnit(duration * 0.5f);
    return engine::Animate::create(anim);
}

engine::Action* MissileMgr::getMagicAnimate(float duration) {
    engine::Animation* anim = CommonUI::animatebyplist("Images/fx/magicmissle/magicmissle.plist", "mm", 9);
    if (!anim) return nullptr;
    // The nine frames share the flight time evenly, so a flight of 1.8 seconds shows each for 0.2.
    anim->setDelayPerUnit(duration / 9.f);
    return engine::Animate::create(anim);
}

engine::Action* MissileMgr::getSkillAnimate(int fxId) {
    const TB_FX* fx = findInIntMap(TableMgr::getInstance()->m_mapFx, fxId);
    if (!fx) return nullptr;
    const TB_FX_ENTRY& e = fx->entry[1];
    // An empty sheet name, the word NULL or no frames means the row has no projectile picture.
    // Callers must expect null and, for a skill, still finish the hit.
    if (!e.szSheet[0] || std::string(e.szSheet) == "NULL" || e.nFrameCount <= 0) return nullptr;
    engine::Animation* anim = CommonUI::animatebyplist(e.szSheet, e.szPrefix, e.nFrameCount);
    if (!anim) return nullptr;
    // The play time covers one pass through the frames, so 0.6 seconds over 6 frames is 0.1 each.
    // A loop count of zero or less still plays once.
    anim->setDelayPerUnit(e.fPlayTime / static_cast<float>(e.nFrameCount));
    anim->setLoops(e.nLoops > 0 ? static_cast<unsigned>(e.nLoops) : 1u);
    return engine::Animate::create(anim);
}

void MissileMgr::missileAnimation(Creature* attacker, float rate) {
    stCreature* a = attacker ? attacker->getStCreature() : nullptr;
    Creature* target = targetOf(attacker);
    if (!a || !a->pSprite || !a->pSprite->getParent() || !target || !target->getStCreature()) return;
    const stCreature* t = target->getStCreature();
    const Point start = getMissileStartPos(a);
    Point aim = getMissileTargetPos(t);
    const float angle = Common::GetAngleByTwoPoint(start, aim);
    // The time comes from the distance before the correction, because the correction itself needs
    // it: 250 points at 500 per second fly for 0.5 seconds.
    const float flight = arrowFlightTime(length(aim - start));
    aim = aim + getTagetMoveCorrection(angle, flight * t->fMoveSpeed);

    engine::Sprite* missile = engine::Sprite::create();
    if (!missile) return;
    // An attack type other than 3 or 4 keeps this null; its sprite flies without an animation and
    // still delivers the hit.
    engine::Action* look = nullptr;
    if (a->nAttackType == 3) {
        look = getArrowAnimate(flight, static_cast<int>(angle));
        SndMgr::getInstance()->PlayEffect(kArrowEffect);
    } else if (a->nAttackType == 4) {
        look = getMagicAnimate(flight);
    }
    if (look) missile->runAction(look);
    missile->setPosition(start);
    missile->setTag(0);
    a->pSprite->getParent()->addChild(missile, 52);
    // The target id stays 0 on purpose: a basic attack strikes whoever the attacker is aiming at
    // when the missile lands.
    const stMissileHit hit{attacker->getBattleID(), 0, 1, rate};
    missile->runAction(engine::Sequence::create(engine::MoveTo::create(flight, aim),
                                                engine::CallFuncN::create([hit](engine::Node* n) {
                                                    MissileMgr::getInstance()->actHitMissile(n, hit);
                                                })));
}

void MissileMgr::missileAnimation(Creature* attacker, Creature* target, int count, int skillId, float rate) {
    (void)count;
    stCreature* a = attacker ? attacker->getStCreature() : nullptr;
    const stCreature* t = target ? target->getStCreature() : nullptr;
    if (!a || !t || !a->pSprite || !a->pSprite->getParent()) return;
    const TB_SKILL* row = findInIntMap(TableMgr::getInstance()->m_mapSkill, skillId);
    const TB_FX* fx = row ? findInIntMap(TableMgr::getInstance()->m_mapFx, row->nEffect) : nullptr;
    if (!fx) return;
    const Point start = getMissileStartPos(a);
    Point aim = getMissileTargetPos(t);
    const float angle = Common::GetAngleByTwoPoint(start, aim);
    // The row's play time is the time needed to cross one frame width, so 320 points on a frame
    // 640 wide with a play time of 1 take 0.5 seconds.
    const float frameWidth = GameDataMgr::getInstance()->m_sizeFrame.width;
    // Without a known frame width the projectile lands at once rather than dividing by zero.
    const float flight = frameWidth > 0.f ? length(aim - start) / frameWidth * fx->entry[1].fPlayTime : 0.f;
    aim = aim + getTagetMoveCorrection(angle, flight * t->fMoveSpeed);

    engine::Action* look = getSkillAnimate(row->nEffect);
    // With nothing to fly, the hit is completed here in the same call, so the damage is not lost
    // with the picture.
    if (!look) {
        DamageMgr::getInstance()->calcDamageEnd(attacker, target ? target : targetOf(attacker), 1, skillId, 0,
                                                rate);
        return;
    }
    engine::Sprite* missile = engine::Sprite::create();
    if (!missile) return;
    missile->runAction(look);
    missile->setPosition(start);
    missile->setTag(skillId);
    missile->setScale(fx->entry[1].fScale);
    a->pSprite->getParent()->addChild(missile, 52);
    const stMissileHit hit{attacker->getBattleID(), target->getBattleID(), 1, rate};
    missile->runAction(engine::Sequence::create(engine::MoveTo::create(flight, aim),
                                                engine::CallFuncN::create([hit](engine::Node* n) {
                                                    MissileMgr::getInstance()->actHitMissile(n, hit);
                                                })));
}

void MissileMgr::actHitMissile(engine::Node* node, const stMissileHit& hit) {
    // The tag has to be read before the node is removed at the end.
    const int skillId = node ? node->getTag() : 0;
    // Either unit may have left the battle during the flight, or the fight may be over (its outcome
    // fixed): then the hit lands on nobody.
    Creature* attacker =
        GameDataMgr::getInstance()->m_bFightFinish ? nullptr : Creature::findInBattle(hit.nAttackerID);
    Creature* target = nullptr;
    // A named target that has left the battle is not replaced by another one; only a hit without a
    // target id asks for the attacker's current target.
    if (attacker) target = hit.nTargetID ? Creature::findInBattle(hit.nTargetID) : targetOf(attacker);
    if (attacker && target)
        DamageMgr::getInstance()->calcDamageEnd(attacker, target, hit.nCount, skillId, 0, hit.fRate);
    // The sprite goes away whether or not anyone was hit.
    if (node) {
        node->removeAllChildrenWithCleanup(true);
        node->removeFromParentAndCleanup(true);
    }
}
