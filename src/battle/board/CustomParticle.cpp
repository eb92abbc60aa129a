#include "battle/board/CustomParticle.h"

using namespace engine;

TrailData* TrailData::create(int battleId, int value, int skillId, float rate) {
    auto* data = new TrailData();
    data->nBattleID = battleId;
    data->nValue = value;
    data->nSkillID = skillId;
    data->fRate = rate;
    data->autorelease();
    return data;
}

CustomParticle* CustomParticle::create() {
    auto* p = new CustomParticle();
    if (!p->initWithTotalParticles(kParticles)) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

void CustomParticle::restart() {
    removeAllChildrenWithCleanup(true);
    setUserObject(nullptr);
    setTexture(nullptr);
    // The particle list keeps its room: nothing is allocated for the next flight.
    initWithTotalParticles(kParticles);
    setRandomSeed(Random::kDefaultSeed);
}

void CustomParticle::setTrailColour(const Color3B& colour) {
    // Not divided by 255: every non-zero component shows at full strength.
    const float r = colour.r, g = colour.g, b = colour.b;
    setStartColor(Color4F{r, g, b, 1.f});
    setEndColor(Color4F{r, g, b, 0.8f});
}

TrailData* CustomParticle::getTrailData() const { return dynamic_cast<TrailData*>(getUserObject()); }
