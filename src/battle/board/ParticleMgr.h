#pragma once
// The flying trails of the combos: a particle trail from the board to a unit, the team HP gauge or
// a skill card, with a callback on arrival. A layer used only as a lazily created singleton (never
// destroyed, never on screen) and as the target of the arrival callbacks. Trails fly on the
// running scene at z 101; each carries its TrailData. The manager keeps the trails it made and
// flies a landed one again (from its first frame, as a new one would), so a move's trails make
// no new particle systems.

#include <vector>

#include "engine/Layer.h"

class Creature;
class CustomParticle;
class TrailData;

class ParticleMgr : public engine::Layer {
public:
    static constexpr int kZOrder = 101;

    static ParticleMgr* getInstance();

    // A trail towards a unit: distance / 800 s, at most 0.8 s; with a creature the image spins on
    // it and `callback` (a callfuncN selector of this manager) runs on arrival with the particle.
    // Null without a creature, a running scene or a particle.
    CustomParticle* SetMoveAttackSprite(const engine::Point& start, const engine::Point& end,
                                        engine::SEL_CallFuncN callback, const char* texture, bool curved,
                                        const engine::Color3B& colour, int skillId, int value, float rate,
                                        Creature* creature, const char* image);
    // A trail towards a point: distance / 1000 s, at most 0.6 s; `callback` runs on `target` with
    // the particle, whose getTrailData() is `data` (may be null).
    CustomParticle* SetMoveSprite(engine::Ref* target, const engine::Point& start, const engine::Point& end,
                                  engine::SEL_CallFuncN callback, TrailData* data, const char* texture,
                                  bool curved, const engine::Color3B& colour, const char* image);

    static float attackDuration(const engine::Point& start, const engine::Point& end);
    static float moveDuration(const engine::Point& start, const engine::Point& end);
    // The curved path's control points.
    static void MakeBezierPoint(const engine::Point& start, const engine::Point& end, engine::Point* c1,
                                engine::Point* c2);

    // Arrivals: cast the trail's skill on its unit (attack) or for the party (heal), then remove
    // the particle with its data.
    void callBackFinish_MoveSprite(engine::Node* particle);
    void callBackFinish_HealMoveSprite(engine::Node* particle);

private:
    ParticleMgr() = default;
    ~ParticleMgr() override;
    CustomParticle* makeTrail(const engine::Point& start, const char* texture, const engine::Color3B& colour);
    // A kept trail that nothing else holds any more, made as new; else a new one, kept.
    CustomParticle* freeTrail();

    std::vector<CustomParticle*> m_vecTrails;  // one reference each
};
