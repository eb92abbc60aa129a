// The side-view fight's AI tick in melee, 8 against 8 and 16 against 16, fixed seed; each iteration
// runs 600 ticks of 0.1 s from the same start. Two fights: units without sprites, every one within
// reach of every enemy (no walking, no pushes, no drawing order), and units with sprites on a
// battlefield node that walk to the enemy, push each other off taken cells and re-sort the field's
// children as they move (one frame of the engine runs their moves after each tick). The sprites
// play their creature's animations from the development animation row, through the project's
// asset manifest, as a battle's units do. Prints the mean time of one tick (counter us_per_tick)
// (counter us_per_tick: main-thread CPU time) and, measured in the same run, the 16 v 16 tick
// against the 8 v 8 one. Goal: at most 2.5x.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

#include "../tests/battle/FightScenario.h"
#include "battle/combat/CreatureAI.h"
#include "core/TableRecords.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/GLView.h"
#include "engine/Layer.h"
#include "support/BenchRun.h"

using benchrun::threadSeconds;

namespace {

constexpr int kTicks = 600;
constexpr float kTick = 0.1f;
constexpr double kGoal = 2.5;

// us_per_tick by (with sprites, units a side).
std::map<std::pair<bool, int>, double> g_perTick;

// Hero 101's row of the development animation table: one file is an action's sheet and its list.
TB_ANIMATION heroAnimation() {
    TB_ANIMATION row{};
    auto set = [](char(&f)[128], const char* t) { std::snprintf(f, sizeof f, "%s", t); };
    set(row.szIdleSheet, "anim/hero_101_idle");
    set(row.szIdleList, "anim/hero_101_idle.plist");
    set(row.szWalkSheet, "anim/hero_101_walk");
    set(row.szWalkList, "anim/hero_101_walk.plist");
    set(row.szAttackSheet, "anim/hero_101_attack");
    set(row.szAttackList, "anim/hero_101_attack.plist");
    set(row.szHurtSheet, "anim/hero_101_hurt");
    set(row.szHurtList, "anim/hero_101_hurt.plist");
    set(row.szMagicSheet, "NULL");
    set(row.szMagicList, "NULL");
    return row;
}

void BM_AiTick(benchmark::State& state) {
    const int perSide = static_cast<int>(state.range(0));
    double seconds = 0;
    long long ticks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        battletest::setUpMeleeFight({.perSide = perSide});
        state.ResumeTiming();
        const double start = threadSeconds();
        for (int t = 0; t < kTicks; ++t) CreatureAI::update(kTick);
        seconds += threadSeconds() - start;
        ticks += kTicks;
    }
    const double perTick = ticks ? seconds * 1e6 / static_cast<double>(ticks) : 0.0;
    state.counters["us_per_tick"] = perTick;
    g_perTick[{false, perSide}] = perTick;
}
BENCHMARK(BM_AiTick)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_AiTickWithSprites(benchmark::State& state) {
    const int perSide = static_cast<int>(state.range(0));
    engine::Director* director = engine::Director::getInstance();
    static engine::GLView view(engine::Size(720, 1280));
    view.setDesignResolutionSize(720, 1280, engine::ResolutionPolicy::NoBorder);
    director->setOpenGLView(&view);
    // The project's manifest stands in for the creature sheets and the damage numbers' font, which
    // are then read as in a game with its assets.
    engine::FileUtils::getInstance()->setAssetRoot(VQ_ASSET_DIR);
    static const TB_ANIMATION animation = heroAnimation();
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
        battletest::setUpMeleeFight(
            {.perSide = perSide, .reach = 5.f, .stagger = 4, .field = field, .animation = &animation});
        // No hit sparks: their sheet is not in the manifest, and each would be looked for on disk.
        GameDataMgr::getInstance()->m_bGameSetup[0] = false;
        for (int t = 0; t < kTicks; ++t) {
            state.ResumeTiming();
            const double start = threadSeconds();
            CreatureAI::update(kTick);
            seconds += threadSeconds() - start;
            state.PauseTiming();
            director->mainLoop(kTick);
        }
        ticks += kTicks;
        GameDataMgr::getInstance()->releaseCreatureData();
        state.ResumeTiming();
    }
    const double perTick = ticks ? seconds * 1e6 / static_cast<double>(ticks) : 0.0;
    state.counters["us_per_tick"] = perTick;
    g_perTick[{true, perSide}] = perTick;
}
BENCHMARK(BM_AiTickWithSprites)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);

void printRatios() {
    for (bool sprites : {false, true}) {
        const auto small = g_perTick.find({sprites, 8}), big = g_perTick.find({sprites, 16});
        if (small == g_perTick.end() || big == g_perTick.end() || small->second <= 0.0) continue;
        std::printf("AI tick %s: 8 v 8 %.2f us, 16 v 16 %.2f us, ratio %.2fx (goal <= %.1fx)\n",
                    sprites ? "with sprites" : "without sprites", small->second, big->second,
                    big->second / small->second, kGoal);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (!benchrun::runBenchmarks(argc, argv)) return 2;
    printRatios();
    return 0;
}
