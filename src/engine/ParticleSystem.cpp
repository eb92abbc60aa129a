/*
 * Runs a capped pool of particles: update() emits new ones, moves and ages the living, drops the
 * dead, and at the end may take a finished system out of its parent. Random draws happen only at
 * birth in addParticle(), which also turns start and end values into per-second rates, so a step
 * afterwards is plain arithmetic. Positions are stored relative to the emission origin at birth,
 * and getParticlePosition() corrects for how far the emitter has moved since. The galaxy is the
 * same machine with a preset of emitter values.
 */
#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/Texture2D.h"

namespace engine {

namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.f;
// GL_SRC_ALPHA, GL_ONE and GL_ONE_MINUS_SRC_ALPHA.
constexpr unsigned kSrcAlpha = 0x0302;
constexpr unsigned kOne = 1;
constexpr unsigned kOneMinusSrcAlpha = 0x0303;

// NaN needs its own case because every comparison with it is false, so std::clamp would hand it
// back unchanged.
float clamp01(float v) { return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f); }

}  // namespace

ParticleSystem* ParticleSystem::createWithTotalParticles(unsigned count) {
    auto* p = new ParticleSystem();
    if (!p->initWithTotalParticles(count)) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

ParticleSystem::ParticleSystem() = default;

ParticleSystem::~ParticleSystem() {
    if (texture_) texture_->release();
}

bool ParticleSystem::initWithTotalParticles(unsigned count) {
    if (count == 0 || count > kMaxParticles) return false;
    totalParticles_ = count;
    // The reserve lets emission fill the pool up to this count without reallocating.
    particles_.clear();
    particles_.reserve(count);
    active_ = true;
    elapsed_ = 0.f;
    emitCounter_ = 0.f;
    return true;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // Here rather than in init, so a system taken out with cleanup and added again still runs.
    scheduleUpdate();
}

void ParticleSystem::setTotalParticles(unsigned count) {
    totalParticles_ = std::clamp(count, 1u, kMaxParticles);
    // Dropping from the back does not mean dropping the youngest, since update() fills gaps with
    // the last particle.
    if (particles_.size() > totalParticles_) particles_.resize(totalParticles_);
}

void ParticleSystem::setTexture(Texture2D* texture) {
    if (texture == texture_) return;
    // The new texture is retained before the old one is released, so it survives even if the old
    // one was what kept it alive.
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
}

void ParticleSystem::setBlendAdditive(bool additive) {
    // Additive adds colour times alpha to what is already there. The other mode adds colour
    // unscaled and dims the background by one minus alpha, which suits colours already multiplied
    // by alpha.
    blend_ = additive ? BlendFunc{kSrcAlpha, kOne} : BlendFunc{kOne, kOneMinusSrcAlpha};
}

bool ParticleSystem::isBlendAdditive() const { return blend_.src == kSrcAlpha && blend_.dst == kOne; }

void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = duration_;
    emitCounter_ = 0.f;
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0.f;
    emitCounter_ = 0.f;
    particles_.clear();
}

// Measured in world space for Free, in the parent's space for Relative, and as zero for Grouped,
// whose particles need no correction because they move with the node.
Point ParticleSystem::emissionOrigin() const {
    switch (positionType_) {
        case PositionType::Free:
            return convertToWorldSpace(Point());
        case PositionType::Relative:
            return getPosition();
        case PositionType::Grouped:
            break;
    }
    return Point();
}

Point ParticleSystem::getParticlePosition(size_t index) const {
    if (index >= particles_.size()) return Point();
    const Particle& p = particles_[index];
    if (positionType_ == PositionType::Grouped) return p.pos;
    // Subtracts the emitter's movement since birth. A particle born with the origin at (10, 0) and
    // now at offset (3, 0) reads as (-12, 0) once the origin has moved to (25, 0).
    return p.pos + (p.startPos - emissionOrigin());
}

void ParticleSystem::addParticle() {
    Random& r = random_;
    Particle p;
    p.timeToLive = std::max(0.f, life_ + lifeVar_ * r.nextMinus1To1());
    // Every draw happens even for a particle that is born dead, so the sequence of numbers does
    // not depend on the outcome.
    p.pos = Point(sourcePosition_.x + posVar_.x * r.nextMinus1To1(),
                  sourcePosition_.y + posVar_.y * r.nextMinus1To1());
    // The order of the draws is part of the result for a given seed, so adding, removing or moving
    // one changes every particle after it. The braces below evaluate left to right: red, green,
    // blue, alpha.
    auto channel = [&](float base, float var) { return clamp01(base + var * r.nextMinus1To1()); };
    const Color4F start{channel(startColor_.r, startColorVar_.r), channel(startColor_.g, startColorVar_.g),
                        channel(startColor_.b, startColorVar_.b), channel(startColor_.a, startColorVar_.a)};
    const Color4F end{channel(endColor_.r, endColorVar_.r), channel(endColor_.g, endColorVar_.g),
                      channel(endColor_.b, endColorVar_.b), channel(endColor_.a, endColorVar_.a)};
    const float startSize = std::max(0.f, startSize_ + startSizeVar_ * r.nextMinus1To1());
    const float endSizeRoll = endSize_ + endSizeVar_ * r.nextMinus1To1();
    // The sentinel is tested on the configured size, not on the rolled one, so variance cannot
    // switch it on or off.
    const float endSize = endSize_ == kStartSizeEqualToEndSize ? startSize : std::max(0.f, endSizeRoll);
    const float startSpin = startSpin_ + startSpinVar_ * r.nextMinus1To1();
    const float endSpin = endSpin_ + endSpinVar_ * r.nextMinus1To1();
    const float angle = (angle_ + angleVar_ * r.nextMinus1To1()) * kDegToRad;
    const float speed = speed_ + speedVar_ * r.nextMinus1To1();
    p.radialAccel = radialAccel_ + radialAccelVar_ * r.nextMinus1To1();
    p.tangentialAccel = tangentialAccel_ + tangentialAccelVar_ * r.nextMinus1To1();
    // The rates below divide by the life, so it must be above zero. The caller still spends one
    // emission interval on a particle dropped here.
    if (!(p.timeToLive > 0.f)) return;

    const float life = p.timeToLive;
    p.color = start;
    // Change per second: alpha going from 1 to 0 over a life of 2 seconds gives -0.5.
    p.deltaColor = Color4F{(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                           (end.a - start.a) / life};
    p.size = startSize;
    p.deltaSize = (endSize - startSize) / life;
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / life;
    p.dir = Point(std::cos(angle) * speed, std::sin(angle) * speed);
    p.startPos = emissionOrigin();
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    // Written as a negated comparison so that NaN is refused together with zero and negative
    // steps.
    if (!(dt > 0.f) || !std::isfinite(dt)) return;
    // Spans the whole call because the removal at the end can drop the parent's reference to this
    // node.
    RefGuard hold(this);
    if (active_ && emissionRate_ > 0.f) {
        const float rate = 1.f / emissionRate_;
        // Time is saved up only while there is room, so a full system does not burst when
        // particles die. At 10 a second the interval is 0.1: a step of 0.25 emits two and carries
        // 0.05 over.
        if (particles_.size() < totalParticles_) emitCounter_ += dt;
        while (particles_.size() < totalParticles_ && emitCounter_ > rate) {
            addParticle();
            emitCounter_ -= rate;
        }
        elapsed_ += dt;
        // Checked after emitting, so the step that passes the duration still gives its particles.
        if (duration_ != kDurationInfinity && duration_ < elapsed_) stopSystem();
    }

    // Particles emitted above are aged by this same step too. The index advances only past a
    // survivor, so the particle moved into a dead one's slot is examined next.
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive > 0.f) {
            Point radial;
            const float len = p.pos.getLength();
            if (len > 0.f) radial = Point(p.pos.x / len, p.pos.y / len);
            // The radial direction turned a quarter counter-clockwise: at (3, 4) it is (0.6, 0.8)
            // and this is (-0.8, 0.6). It must be taken before the radial vector is scaled below.
            // At the origin itself both are zero.
            const Point tangential(-radial.y * p.tangentialAccel, radial.x * p.tangentialAccel);
            radial = radial * p.radialAccel;
            const Point accel = radial + tangential + gravity_;
            // Velocity changes first and the position then uses the new velocity; swapping the two
            // lines alters the paths.
            p.dir += accel * dt;
            p.pos += p.dir * dt;
            p.color.r += p.deltaColor.r * dt;
            p.color.g += p.deltaColor.g * dt;
            p.color.b += p.deltaColor.b * dt;
            p.color.a += p.deltaColor.a * dt;
            p.size = std::max(0.f, p.size + p.deltaSize * dt);
            p.rotation += p.deltaRotation * dt;
            ++i;
        } else {
            // Order is not kept: the last particle takes the dead one's place.
            particles_[i] = particles_.back();
            particles_.pop_back();
        }
    }

    if (!active_ && particles_.empty() && autoRemoveOnFinish_) {
        unscheduleUpdate();
        removeFromParentAndCleanup(true);
    }
}

// --- galaxy ---

ParticleGalaxy* ParticleGalaxy::create() { return createWithTotalParticles(kDefaultParticles); }

ParticleGalaxy* ParticleGalaxy::createWithTotalParticles(unsigned count) {
    auto* p = new ParticleGalaxy();
    if (!p->initWithTotalParticles(count)) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

bool ParticleGalaxy::initWithTotalParticles(unsigned count) {
    // Comes first because it checks the count and sets totalParticles_, which the emission rate
    // below is derived from.
    if (!ParticleSystem::initWithTotalParticles(count)) return false;
    duration_ = kDurationInfinity;
    positionType_ = PositionType::Free;
    gravity_ = Point();
    speed_ = 55.f;
    speedVar_ = 10.f;
    radialAccel_ = -75.f;
    radialAccelVar_ = 0.f;
    tangentialAccel_ = 85.f;
    tangentialAccelVar_ = 0.f;
    angle_ = 90.f;
    // A variance of 360 degrees around any base angle covers the full circle.
    angleVar_ = 360.f;
    life_ = 3.5f;
    lifeVar_ = 1.f;
    startSize_ = 36.f;
    startSizeVar_ = 10.f;
    endSize_ = kStartSizeEqualToEndSize;
    startColor_ = Color4F{0.15f, 0.3f, 0.8f, 1.f};
    startColorVar_ = Color4F{};
    // Under additive blending black adds nothing, so particles fade out although their alpha stays
    // 1.
    endColor_ = Color4F{0.f, 0.f, 0.f, 1.f};
    endColorVar_ = Color4F{};
    // One pool's worth per average life: 200 particles over 3.5 seconds is about 57 a second.
    emissionRate_ = static_cast<float>(totalParticles_) / life_;
    setBlendAdditive(true);
    return true;
}

}  // namespace engine
