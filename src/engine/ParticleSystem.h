#pragma once
// Particle systems: an emitter node stepped by its own per-frame update (scheduled while it is in
// the running tree), drawing nothing headless; the particles are readable. Randomness comes from
// the system's own engine::Random, seeded with a fixed value unless setRandomSeed is called, so a
// system stepped with the same frames gives the same particles on every run.
//
// Emission: while active, `emissionRate` particles a second up to the total count; after
// `duration` seconds (kDurationInfinity: never) the system stops emitting and, with auto-remove,
// removes itself from its parent once its last particle has died.
//
// Motion (gravity mode): each particle starts at the source position (plus variance) with a speed
// along its angle, and accelerates by gravity, a radial part (towards -, away from + the emission
// origin) and a tangential part; colour, size and spin go linearly from their start to their end
// values over its life.
//
// Position types: Free particles stay where they were emitted in the world when the emitter moves
// (moving the node by actions leaves a trail); Relative ones follow the node's parent but not the
// node itself; Grouped ones move with the node.

#include <cstdint>
#include <vector>

#include "engine/Node.h"
#include "engine/Random.h"

namespace engine {

class Texture2D;

class ParticleSystem : public Node {
public:
    enum class PositionType { Free, Relative, Grouped };
    static constexpr float kDurationInfinity = -1.f;
    static constexpr float kStartSizeEqualToEndSize = -1.f;
    static constexpr unsigned kMaxParticles = 10000;

    struct Particle {
        Point pos;       // relative to the emission origin
        Point startPos;  // the emission origin (world, parent or node space by position type)
        Color4F color;
        Color4F deltaColor;
        float size = 0.f;
        float deltaSize = 0.f;
        float rotation = 0.f;
        float deltaRotation = 0.f;
        float timeToLive = 0.f;
        Point dir;
        float radialAccel = 0.f;
        float tangentialAccel = 0.f;
    };

    // Returned autoreleased; null for 0 or more than kMaxParticles.
    static ParticleSystem* createWithTotalParticles(unsigned count);
    ParticleSystem();
    ~ParticleSystem() override;
    virtual bool initWithTotalParticles(unsigned count);

    const char* getTypeName() const override { return "ParticleSystem"; }
    void onEnter() override;
    void update(float dt) override;

    // --- state ---
    bool isActive() const { return active_; }
    // Stops emitting; living particles run out their lives.
    void stopSystem();
    // Starts emitting again from time 0, with no particle alive.
    void resetSystem();
    bool isFull() const { return particles_.size() >= totalParticles_; }
    unsigned getParticleCount() const { return static_cast<unsigned>(particles_.size()); }
    const std::vector<Particle>& getParticles() const { return particles_; }
    // Where particle `index` is drawn, in the node's space; (0, 0) out of range.
    Point getParticlePosition(size_t index) const;
    void setAutoRemoveOnFinish(bool on) { autoRemoveOnFinish_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }
    void setRandomSeed(uint64_t seed) { random_.seed(seed); }
    float getElapsed() const { return elapsed_; }

    // --- emitter ---
    // Clamped to [1, kMaxParticles]; particles over a lowered count are dropped.
    void setTotalParticles(unsigned count);
    unsigned getTotalParticles() const { return totalParticles_; }
    void setEmissionRate(float perSecond) { emissionRate_ = perSecond > 0.f ? perSecond : 0.f; }
    float getEmissionRate() const { return emissionRate_; }
    void setDuration(float seconds) { duration_ = seconds; }
    float getDuration() const { return duration_; }
    void setLife(float seconds) { life_ = seconds; }
    float getLife() const { return life_; }
    void setLifeVar(float seconds) { lifeVar_ = seconds; }
    float getLifeVar() const { return lifeVar_; }
    void setAngle(float degrees) { angle_ = degrees; }
    float getAngle() const { return angle_; }
    void setAngleVar(float degrees) { angleVar_ = degrees; }
    float getAngleVar() const { return angleVar_; }
    void setSpeed(float v) { speed_ = v; }
    float getSpeed() const { return speed_; }
    void setSpeedVar(float v) { speedVar_ = v; }
    float getSpeedVar() const { return speedVar_; }
    void setGravity(const Point& g) { gravity_ = g; }
    const Point& getGravity() const { return gravity_; }
    void setRadialAccel(float v) { radialAccel_ = v; }
    float getRadialAccel() const { return radialAccel_; }
    void setRadialAccelVar(float v) { radialAccelVar_ = v; }
    void setTangentialAccel(float v) { tangentialAccel_ = v; }
    float getTangentialAccel() const { return tangentialAccel_; }
    void setTangentialAccelVar(float v) { tangentialAccelVar_ = v; }
    void setStartSize(float v) { startSize_ = v; }
    float getStartSize() const { return startSize_; }
    void setStartSizeVar(float v) { startSizeVar_ = v; }
    // kStartSizeEqualToEndSize keeps each particle at its start size.
    void setEndSize(float v) { endSize_ = v; }
    float getEndSize() const { return endSize_; }
    void setEndSizeVar(float v) { endSizeVar_ = v; }
    void setStartSpin(float degrees) { startSpin_ = degrees; }
    void setStartSpinVar(float degrees) { startSpinVar_ = degrees; }
    void setEndSpin(float degrees) { endSpin_ = degrees; }
    void setEndSpinVar(float degrees) { endSpinVar_ = degrees; }
    // Colour channels are taken as given; each particle's channels are clamped to [0, 1].
    void setStartColor(const Color4F& c) { startColor_ = c; }
    const Color4F& getStartColor() const { return startColor_; }
    void setStartColorVar(const Color4F& c) { startColorVar_ = c; }
    const Color4F& getStartColorVar() const { return startColorVar_; }
    void setEndColor(const Color4F& c) { endColor_ = c; }
    const Color4F& getEndColor() const { return endColor_; }
    void setEndColorVar(const Color4F& c) { endColorVar_ = c; }
    const Color4F& getEndColorVar() const { return endColorVar_; }
    // The emission centre in the node's space, and the spread around it.
    void setSourcePosition(const Point& p) { sourcePosition_ = p; }
    const Point& getSourcePosition() const { return sourcePosition_; }
    void setPosVar(const Point& v) { posVar_ = v; }
    const Point& getPosVar() const { return posVar_; }
    void setPositionType(PositionType t) { positionType_ = t; }
    PositionType getPositionType() const { return positionType_; }

    // Retains the new texture and releases the old one; null for none.
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_; }
    void setBlendFunc(const BlendFunc& f) { blend_ = f; }
    const BlendFunc& getBlendFunc() const { return blend_; }
    // Additive (source alpha, one) or the normal blend.
    void setBlendAdditive(bool additive);
    bool isBlendAdditive() const;

protected:
    void addParticle();
    // The emission origin for the position type, at this moment.
    Point emissionOrigin() const;

    std::vector<Particle> particles_;
    unsigned totalParticles_ = 0;
    Random random_;
    bool active_ = true;
    bool autoRemoveOnFinish_ = false;
    float elapsed_ = 0.f;
    float emitCounter_ = 0.f;

    float emissionRate_ = 0.f;
    float duration_ = kDurationInfinity;
    float life_ = 1.f, lifeVar_ = 0.f;
    float angle_ = 0.f, angleVar_ = 0.f;
    float speed_ = 0.f, speedVar_ = 0.f;
    Point gravity_;
    float radialAccel_ = 0.f, radialAccelVar_ = 0.f;
    float tangentialAccel_ = 0.f, tangentialAccelVar_ = 0.f;
    float startSize_ = 0.f, startSizeVar_ = 0.f;
    float endSize_ = kStartSizeEqualToEndSize, endSizeVar_ = 0.f;
    float startSpin_ = 0.f, startSpinVar_ = 0.f, endSpin_ = 0.f, endSpinVar_ = 0.f;
    Color4F startColor_{1.f, 1.f, 1.f, 1.f}, startColorVar_;
    Color4F endColor_{1.f, 1.f, 1.f, 1.f}, endColorVar_;
    Point sourcePosition_;
    Point posVar_;
    PositionType positionType_ = PositionType::Free;
    Texture2D* texture_ = nullptr;
    BlendFunc blend_;
};

// A swirl pulled into its centre: particles leave in every direction and curl inwards (radial pull
// and tangential push), blue fading to black, emitted forever at the count's worth per life, drawn
// additively. No texture until one is set.
class ParticleGalaxy : public ParticleSystem {
public:
    static constexpr unsigned kDefaultParticles = 200;

    // Returned autoreleased.
    static ParticleGalaxy* create();
    static ParticleGalaxy* createWithTotalParticles(unsigned count);
    bool initWithTotalParticles(unsigned count) override;
    const char* getTypeName() const override { return "ParticleGalaxy"; }
};

}  // namespace engine
