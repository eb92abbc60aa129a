/*
 * Sends particle trails across the running scene and applies their effect when they land. Both
 * senders take a particle from makeTrail, attach the data it carries and run a path followed by an
 * arrival action. The two arrival methods read that data back, cast the skill and remove the
 * particle from the scene. This removal is also what lets freeTrail hand the particle out again,
 * so an arrival callback that left its particle on the scene would keep it from being reused.
 */
#include "battle/board/ParticleMgr.h"

#include <algorithm>

#include "battle/board/CustomParticle.h"
#include "battle/combat/Creature.h"
#include "battle/combat/SkillMgr.h"
#include "core/SndMgr.h"
#include "core/TableMgr.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Lifetime.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

using namespace engine;

namespace {

constexpr int kArrivalEffect = 60;

// `start` only shapes the curve. The actions begin wherever the node stands, so the particle must
// already be at `start`, as makeTrail leaves it.
FiniteTimeAction* path(const Point& start, const Point& end, float duration, bool curved) {
    if (!curved) return MoveTo::create(duration, end);
    BezierConfig bezier;
    bezier.endPosition = end;
    ParticleMgr::MakeBezierPoint(start, end, &bezier.controlPoint_1, &bezier.controlPoint_2);
    return BezierTo::create(duration, bezier);
}

bool skillExists(int id) { return findInIntMap(TableMgr::getInstance()->m_mapSkill, id) != nullptr; }

}  // namespace

ParticleMgr* ParticleMgr::getInstance() {
    static ParticleMgr* instance = nullptr;
    return engine::lifetime::singleRef(instance, [] {
        auto* m = new ParticleMgr();
        m->init();
        return m;
    });
}

ParticleMgr::~ParticleMgr() {
    for (CustomParticle* trail : m_vecTrails) trail->release();
}

// Takes the first idle trail and makes a new one only when none is idle. The list does not shrink
// while the manager lives.
CustomParticle* ParticleMgr::freeTrail() {
    for (CustomParticle* trail : m_vecTrails) {
        // Landed and let go by the scene, its actions and its timers: only this list holds it.
        if (trail->getParent() || trail->getReferenceCount() != 1) continue;
        trail->restart();
        return trail;
    }
    CustomParticle* trail = CustomParticle::create();
    if (!trail) return nullptr;
    // This is the list's single reference, released in the destructor. The test for a count of 1
    // above relies on there being exactly one.
    trail->retain();
    m_vecTrails.push_back(trail);
    return trail;
}

// 400 units take 0.5 s; from 640 units on the flight stays at 0.8 s, so distant targets get faster
// trails.
float ParticleMgr::attackDuration(const Point& start, const Point& end) {
    return std::min(start.getDistance(end) / 800.f, 0.8f);
}

// 300 units take 0.3 s; from 600 units on it stays at 0.6 s.
float ParticleMgr::moveDuration(const Point& start, const Point& end) {
    return std::min(start.getDistance(end) / 1000.f, 0.6f);
}

// The trail leaves along y and arrives along x. From (0, 0) to (100, 200) the control points are
// (0, 100) and (50, 200).
void ParticleMgr::MakeBezierPoint(const Point& start, const Point& end, Point* c1, Point* c2) {
    *c1 = Point(start.x, start.y + (end.y - start.y) * 0.5f);
    *c2 = Point(start.x + (end.x - start.x) * 0.5f, end.y);
}

CustomParticle* ParticleMgr::makeTrail(const Point& start, const char* texture, const Color3B& colour) {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    CustomParticle* particle = freeTrail();
    if (!particle) return nullptr;
    // Having a parent marks the trail as in use, so the next freeTrail call cannot pick it again.
    scene->addChild(particle, kZOrder);
    particle->setTrailColour(colour);
    particle->setPosition(start);
    if (texture) particle->setTexture(TextureCache::getInstance()->addImage(texture));
    return particle;
}

CustomParticle* ParticleMgr::SetMoveAttackSprite(const Point& start, const Point& end, SEL_CallFuncN callback,
                                                 const char* texture, bool curved, const Color3B& colour,
                                                 int skillId, int value, float rate, Creature* creature,
                                                 const char* image) {
    // A trail without a unit would never land; it is not made.
    if (!creature) return nullptr;
    CustomParticle* particle = makeTrail(start, texture, colour);
    if (!particle) return nullptr;
    // Only the battle id travels with the trail, not the creature pointer, since the unit may be
    // gone on landing.
    particle->setUserObject(TrailData::create(creature->getBattleID(), value, skillId, rate));
    if (image && *image) {
        if (Sprite* picture = Sprite::create(image)) {
            picture->setScale(2.5f);
            // Ten turns of 0.2 s last 2 s, longer than the longest flight of 0.8 s, so the picture
            // spins all the way.
            particle->addChild(picture);
            picture->runAction(Repeat::create(RotateBy::create(0.2f, 360.f), 10));
        }
    }
    particle->runAction(Sequence::create(path(start, end, attackDuration(start, end), curved),
                                         CallFuncN::create(this, callback)));
    return particle;
}

CustomParticle* ParticleMgr::SetMoveSprite(Ref* target, const Point& start, const Point& end,
                                           SEL_CallFuncN callback, TrailData* data, const char* texture,
                                           bool curved, const Color3B& colour, const char* image) {
    CustomParticle* particle = makeTrail(start, texture, colour);
    if (!particle) return nullptr;
    if (data) particle->setUserObject(data);
    if (image && *image) {
        if (Sprite* picture = Sprite::create(image)) {
            picture->setScale(2.5f);
            picture->setOpacity(140);
            particle->addChild(picture);
            picture->runAction(Repeat::create(RotateBy::create(0.2f, 360.f), 10));
        }
    }
    // Without a target and callback the trail removes itself. With them, the callback has to
    // remove the particle.
    FiniteTimeAction* arrive = target && callback
                                   ? static_cast<FiniteTimeAction*>(CallFuncN::create(target, callback))
                                   : RemoveSelf::create();
    particle->runAction(Sequence::create(path(start, end, moveDuration(start, end), curved), arrive));
    return particle;
}

// Sound and skill need a unit that is still in battle and a value or rate other than zero; the
// particle is removed in any case.
void ParticleMgr::callBackFinish_MoveSprite(Node* node) {
    auto* particle = dynamic_cast<CustomParticle*>(node);
    TrailData* data = particle ? particle->getTrailData() : nullptr;
    // The unit may have gone while the trail flew: it is looked up again by its battle id.
    Creature* target = data ? Creature::findInBattle(data->nBattleID) : nullptr;
    if (target && (data->nValue != 0 || data->fRate != 0.f)) {
        SndMgr::getInstance()->PlayEffect(kArrivalEffect);
        if (skillExists(data->nSkillID))
            SkillMgr::getInstance()->useSkillWithTarget(target, 1, data->nSkillID, data->nValue, data->fRate);
    }
    // Comes last because `data` belongs to the particle.
    if (node) node->removeFromParentAndCleanup(true);
}

// Looks up no unit, as the skill is cast for the party. Heal trails carry value 0 and pass the
// test through their rate.
void ParticleMgr::callBackFinish_HealMoveSprite(Node* node) {
    auto* particle = dynamic_cast<CustomParticle*>(node);
    TrailData* data = particle ? particle->getTrailData() : nullptr;
    if (data && (data->nValue != 0 || data->fRate != 0.f)) {
        SndMgr::getInstance()->PlayEffect(kArrivalEffect);
        if (skillExists(data->nSkillID))
            SkillMgr::getInstance()->useSkillDirect(1, data->nSkillID, data->nValue, data->fRate);
    }
    if (node) node->removeFromParentAndCleanup(true);
}
