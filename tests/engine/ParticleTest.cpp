// Particle systems: deterministic stepping, emission counts, lifetime and auto-removal, position
// types under moves, and the galaxy preset.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/Actions.h"
#include "engine/Layer.h"
#include "engine/ParticleSystem.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "support/AssetFixtures.h"

using namespace engine;
using vqtest::EngineHarness;

namespace {

struct Frame {
    unsigned count;
    float sumX, sumY, sumR;
    bool operator==(const Frame& o) const {
        return count == o.count && sumX == o.sumX && sumY == o.sumY && sumR == o.sumR;
    }
};

// A trail as the battle flies it: a 100-particle galaxy moved along a path by actions.
std::vector<Frame> flyTrail(EngineHarness& h, Layer* layer, uint64_t seed) {
    ParticleGalaxy* g = ParticleGalaxy::createWithTotalParticles(100);
    g->setRandomSeed(seed);
    g->setStartColor(Color4F{255, 0, 0, 1});
    g->setEndColor(Color4F{255, 0, 0, 0.8f});
    g->setPosition(100, 100);
    layer->addChild(g);
    g->runAction(Sequence::create(MoveTo::create(1.f, Point(600, 900)), DelayTime::create(1.f)));
    std::vector<Frame> frames;
    for (int i = 0; i < 150; ++i) {
        h.step();
        Frame f{g->getParticleCount(), 0, 0, 0};
        for (size_t k = 0; k < g->getParticles().size(); ++k) {
            f.sumX += g->getParticlePosition(k).x;
            f.sumY += g->getParticlePosition(k).y;
            f.sumR += g->getParticles()[k].color.r;
        }
        frames.push_back(f);
    }
    g->removeFromParent();
    return frames;
}

}  // namespace

TEST(ParticleSystem, SameFramesGiveTheSameParticlesAndLeaveTheRulesGeneratorsAlone) {
    EngineHarness h;
    Layer* layer = Layer::create();
    h.runLayer(layer);
    std::srand(7);
    srand48(7);
    const int firstRand = std::rand();
    const long firstLrand = lrand48();

    std::srand(7);
    srand48(7);
    const std::vector<Frame> a = flyTrail(h, layer, 42);
    const std::vector<Frame> b = flyTrail(h, layer, 42);
    EXPECT_EQ(std::rand(), firstRand);
    EXPECT_EQ(lrand48(), firstLrand);

    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(a[i] == b[i]) << "frame " << i;
    EXPECT_GT(a.back().count, 30u);
    EXPECT_LE(a.back().count, 100u);
    ASSERT_GT(a[30].count, 0u);
    EXPECT_FLOAT_EQ(a[30].sumR / static_cast<float>(a[30].count), 1.f);  // 255 taken as full red
    const std::vector<Frame> other = flyTrail(h, layer, 43);
    EXPECT_FALSE(other.back() == a.back());
}

// Emission runs before the particles age, in the frame after the system entered the scene; a
// particle is due each time the time gathered since the last one exceeds 1 / rate.
TEST(ParticleSystem, EmitsAtItsRateUpToTheTotalThenRunsOutAndRemovesItself) {
    EngineHarness h;
    Layer* layer = Layer::create();
    h.runLayer(layer);
    ParticleSystem* steady = ParticleSystem::createWithTotalParticles(5);
    ASSERT_NE(steady, nullptr);
    steady->setEmissionRate(8.f);  // one every 0.125 s
    steady->setLife(10.f);
    layer->addChild(steady);
    for (unsigned expected : {1u, 3u, 5u, 5u}) {
        h.step(0.25f);
        EXPECT_EQ(steady->getParticleCount(), expected);
    }
    EXPECT_TRUE(steady->isFull());
    EXPECT_TRUE(steady->isActive());

    // Short lives and a duration: it stops emitting after 0.5 s and leaves once the last is gone.
    ParticleSystem* burst = ParticleSystem::createWithTotalParticles(50);
    burst->setEmissionRate(8.f);
    burst->setLife(0.3f);
    burst->setDuration(0.5f);
    burst->setAutoRemoveOnFinish(true);
    layer->addChild(burst);
    burst->retain();  // read after it leaves the tree
    struct Step {
        unsigned count;
        bool active;
    } steps[] = {{1, true}, {2, true}, {2, false}, {0, false}};
    for (const Step& s : steps) {
        h.step(0.25f);
        EXPECT_EQ(burst->getParticleCount(), s.count);
        EXPECT_EQ(burst->isActive(), s.active);
    }
    EXPECT_EQ(burst->getParent(), nullptr);
    EXPECT_EQ(layer->getChildrenCount(), 1u);  // removed itself; the steady one stays
    EXPECT_EQ(layer->getChildren().front(), steady);
    burst->release();

    EXPECT_EQ(ParticleSystem::createWithTotalParticles(0), nullptr);
    EXPECT_EQ(ParticleSystem::createWithTotalParticles(ParticleSystem::kMaxParticles + 1), nullptr);
}

TEST(ParticleSystem, StopAndResetSystem) {
    EngineHarness h;
    Layer* layer = Layer::create();
    h.runLayer(layer);
    ParticleGalaxy* g = ParticleGalaxy::create();
    layer->addChild(g);
    h.advance(1.f);
    const unsigned alive = g->getParticleCount();
    ASSERT_GT(alive, 0u);
    g->stopSystem();
    EXPECT_FALSE(g->isActive());
    h.step();
    EXPECT_LE(g->getParticleCount(), alive);  // no new ones
    h.advance(5.f);
    EXPECT_EQ(g->getParticleCount(), 0u);
    EXPECT_EQ(g->getParent(), layer);  // no auto-remove asked
    g->resetSystem();
    EXPECT_TRUE(g->isActive());
    EXPECT_EQ(g->getElapsed(), 0.f);
    h.advance(0.5f);
    EXPECT_GT(g->getParticleCount(), 0u);
}

// Moving the emitter by (100, 0) and its parent by (0, 50): free particles stay where they were in
// the world, relative ones follow the parent, grouped ones follow the emitter.
TEST(ParticleSystem, PositionTypesUnderMoves) {
    EngineHarness h;
    struct Case {
        ParticleSystem::PositionType type;
        Point shift;  // of the first particle in the emitter's space
    } cases[] = {
        {ParticleSystem::PositionType::Free, Point(-100, -50)},
        {ParticleSystem::PositionType::Relative, Point(-100, 0)},
        {ParticleSystem::PositionType::Grouped, Point(0, 0)},
    };
    Layer* layer = Layer::create();
    h.runLayer(layer);
    for (const Case& c : cases) {
        Node* parent = Node::create();
        layer->addChild(parent);
        ParticleSystem* p = ParticleSystem::createWithTotalParticles(10);
        p->setPositionType(c.type);
        p->setEmissionRate(30.f);
        p->setLife(100.f);
        p->setSourcePosition(Point(5, 5));
        parent->addChild(p);
        h.frames(3);
        ASSERT_GT(p->getParticleCount(), 0u);
        const Point before = p->getParticlePosition(0);
        EXPECT_EQ(before, Point(5, 5));  // no speed, gravity or spread
        p->runAction(MoveBy::create(0.1f, Point(100, 0)));
        parent->runAction(MoveBy::create(0.1f, Point(0, 50)));
        h.advance(0.1f);
        const Point after = p->getParticlePosition(0);
        EXPECT_NEAR(after.x - before.x, c.shift.x, 1e-3) << static_cast<int>(c.type);
        EXPECT_NEAR(after.y - before.y, c.shift.y, 1e-3) << static_cast<int>(c.type);
    }
}

TEST(ParticleGalaxy, PresetColoursAndTexture) {
    EngineHarness h;
    ASSERT_TRUE(vqtest::writeManifest(h, "Images/fire.png\timage\t32x32\n"));
    ParticleGalaxy* g = ParticleGalaxy::createWithTotalParticles(100);
    ASSERT_NE(g, nullptr);
    EXPECT_STREQ(g->getTypeName(), "ParticleGalaxy");
    EXPECT_EQ(g->getTotalParticles(), 100u);
    EXPECT_EQ(g->getDuration(), ParticleSystem::kDurationInfinity);
    EXPECT_FLOAT_EQ(g->getEmissionRate(), 100.f / g->getLife());
    EXPECT_TRUE(g->isBlendAdditive());
    EXPECT_LT(g->getRadialAccel(), 0.f);  // pulled inwards
    EXPECT_GT(g->getTangentialAccel(), 0.f);
    EXPECT_EQ(g->getTexture(), nullptr);

    g->setStartColor(Color4F{0, 0, 255, 1});
    g->setEndColor(Color4F{0, 0, 255, 0.8f});
    EXPECT_EQ(g->getStartColor().b, 255.f);
    EXPECT_FLOAT_EQ(g->getEndColor().a, 0.8f);
    Texture2D* fire = TextureCache::getInstance()->addImage("Images/fire.png");
    ASSERT_NE(fire, nullptr);
    g->setTexture(fire);
    TextureCache::getInstance()->removeAllTextures();
    ASSERT_EQ(g->getTexture(), fire);
    EXPECT_EQ(fire->getContentSize(), Size(32, 32));  // still alive: the system holds it

    // Lowering the total drops the particles over it.
    Layer* layer = Layer::create();
    layer->addChild(g);
    h.runLayer(layer);
    h.advance(2.f);
    ASSERT_GT(g->getParticleCount(), 10u);
    g->setTotalParticles(10);
    EXPECT_EQ(g->getParticleCount(), 10u);
}
