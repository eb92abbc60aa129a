#pragma once
// The coloured trail of a combo: the galaxy preset with 100 particles. TrailData rides on the
// trail as its user object, so it goes with the particle on every path (arrival, or the scene
// being torn down first).

#include "engine/ParticleSystem.h"

// What an arriving trail does: the unit it aims at by battle id (0 none; looked up again on
// arrival), the value, the skill and the rate.
class TrailData : public engine::Ref {
public:
    static TrailData* create(int battleId, int value, int skillId, float rate);
    int nBattleID = 0;
    int nValue = 0;
    int nSkillID = 0;
    float fRate = 0.f;
};

class CustomParticle : public engine::ParticleGalaxy {
public:
    static constexpr unsigned kParticles = 100;

    static CustomParticle* create();
    // Out of the tree, back to what create() gives: no picture, data, texture or particle, the
    // preset's settings and the generator's first number.
    void restart();
    const char* getTypeName() const override { return "CustomParticle"; }
    // Start colour (r, g, b, 1.0), end colour (r, g, b, 0.8), the bytes taken as they are.
    void setTrailColour(const engine::Color3B& colour);
    TrailData* getTrailData() const;
};
