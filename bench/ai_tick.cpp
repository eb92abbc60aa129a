// The side-view fight's AI tick, 8 against 8 in melee, fixed seed; each iteration runs 600 ticks of
// 0.1 s from the same start. Two fights: units without sprites, every one within reach of every
// enemy (no walking, no pushes, no drawing order), and units with sprites on a battlefield node
// that walk to the enemy, push each other off taken cells and re-sort the field's children as they
// move (one frame of the engine runs their moves after each tick). Prints the mean time of one tick
// (counter us_per_tick). Targets: under 50 microseconds without sprites, under 20 with them.

#include <benchmark/benchmark.h>

#include <chrono>

#include "../tests/battle/FightScenario.h"
#include "battle/combat/CreatureAI.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/GLView.h"
#include "engine/Layer.h"

namespace {

constexpr int kTicks = 600;
constexpr float kTick = 0.1f;

void BM_AiTick(benchmark::State& state) {
    double seconds = 0;
    long long ticks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        battletest::setUpMeleeFight();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (int t = 0; t < kTicks; ++t) CreatureAI::update(kTick);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ticks += kTicks;
    }
    state.counters["us_per_tick"] = ticks ? seconds * 1e6 / static_cast<double>(ticks) : 0.0;
}
BENCHMARK(BM_AiTick)->Unit(benchmark::kMillisecond);

void BM_AiTickWithSprites(benchmark::State& state) {
    engine::Director* director = engine::Director::getInstance();
    static engine::GLView view(engine::Size(720, 1280));
    view.setDesignResolutionSize(720, 1280, engine::ResolutionPolicy::NoBorder);
    director->setOpenGLView(&view);
    // The project's manifest stands in for the damage numbers' font, which is then cached as in a
    // game with its assets.
    engine::FileUtils::getInstance()->setAssetRoot(VQ_ASSET_DIR);
    double seconds = 0;
    long long ticks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::Scene* scene = engine::Scene::create();
        engine::Layer* field = engine::Layer::create();
        scene->addChild(field);
        if (director->getRunningScene())
            director->replaceScene(scene);
        else
            director->runWithScene(scene);
        director->mainLoop(kTick);
        battletest::setUpMeleeFight({.reach = 5.f, .stagger = 4, .field = field});
        // No hit sparks: their sheet is not in the manifest, and each would be looked for on disk.
        GameDataMgr::getInstance()->m_bGameSetup[0] = false;
        for (int t = 0; t < kTicks; ++t) {
            state.ResumeTiming();
            const auto start = std::chrono::steady_clock::now();
            CreatureAI::update(kTick);
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            state.PauseTiming();
            director->mainLoop(kTick);
        }
        ticks += kTicks;
        GameDataMgr::getInstance()->releaseCreatureData();
        state.ResumeTiming();
    }
    state.counters["us_per_tick"] = ticks ? seconds * 1e6 / static_cast<double>(ticks) : 0.0;
}
BENCHMARK(BM_AiTickWithSprites)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
