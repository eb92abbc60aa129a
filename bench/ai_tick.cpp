// The side-view fight's AI tick in melee, 8 against 8 and 16 against 16, fixed seed. A block is one
// fight of 600 ticks of 0.1 s from the same start; each iteration plays an 8 v 8 block and a 16 v 16
// block back to back (their order alternating), so that a shift of the machine's speed moves both
// alike, and the ratio printed is the median of the per-iteration ratios of the mean tick. Two
// fights: units without sprites, every one within reach of every enemy (no walking, no pushes, no
// drawing order), and units with sprites on a battlefield node that walk to the enemy, push each
// other off taken cells and re-sort the field's children as they move (one frame of the engine runs
// their moves after each tick). The sprites play their creature's animations from the development
// animation row, through the project's asset manifest, as a battle's units do. Counters: the mean
// main-thread CPU time of one tick at each size (us_per_tick_8v8, us_per_tick_16v16) and the median
// ratio (ratio_16v16_8v8). Goal: the 16 v 16 tick at most 2.5x the 8 v 8 one.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <vector>

#include "../tests/battle/FightScenario.h"
#include "battle/combat/CreatureAI.h"
#include "core/TableRecords.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/GLView.h"
#include "engine/Layer.h"
#include "support/BenchRun.h"

using benchrun::median;
using benchrun::threadSeconds;

namespace {

constexpr int kTicks = 600;
constexpr float kTick = 0.1f;
// Iterations, each a pair of blocks: a block without sprites takes a few milliseconds, one with
// sprites some tens.
constexpr int kPairs = 41;
constexpr int kPairsWithSprites = 15;
constexpr double kGoal = 2.5;

struct Result {
    double perTick8 = 0, perTick16 = 0, ratio = 0;
};
// By "with sprites": the last repetition of each.
std::map<bool, Result> g_results;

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

// Plays one block: a fresh fight of `perSide` a side, kTicks ticks; the ticks' CPU seconds.
double playBlock(bool sprites, int perSide) {
    if (!sprites) {
        battletest::setUpMeleeFight({.perSide = perSide});
        const double start = threadSeconds();
        for (int t = 0; t < kTicks; ++t) CreatureAI::update(kTick);
        return threadSeconds() - start;
    }
    engine::Director* director = engine::Director::getInstance();
    static const TB_ANIMATION animation = heroAnimation();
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
    double seconds = 0;
    for (int t = 0; t < kTicks; ++t) {
        const double start = threadSeconds();
        CreatureAI::update(kTick);
        seconds += threadSeconds() - start;
        director->mainLoop(kTick);
    }
    GameDataMgr::getInstance()->releaseCreatureData();
    return seconds;
}

void setUpDirector() {
    static engine::GLView view(engine::Size(720, 1280));
    view.setDesignResolutionSize(720, 1280, engine::ResolutionPolicy::NoBorder);
    engine::Director::getInstance()->setOpenGLView(&view);
    // The project's manifest stands in for the creature sheets and the damage numbers' font, which
    // are then read as in a game with its assets.
    engine::FileUtils::getInstance()->setAssetRoot(VQ_ASSET_DIR);
}

// Range 0: 1 with sprites. The benchmark's own time is that of both blocks, set-ups included.
void BM_AiTickInterleaved(benchmark::State& state) {
    const bool sprites = state.range(0) != 0;
    if (sprites) setUpDirector();
    std::vector<double> ratios;
    double small = 0, big = 0;
    for (auto _ : state) {
        double t8, t16;
        if (ratios.size() % 2 == 0) {
            t8 = playBlock(sprites, 8);
            t16 = playBlock(sprites, 16);
        } else {
            t16 = playBlock(sprites, 16);
            t8 = playBlock(sprites, 8);
        }
        small += t8;
        big += t16;
        ratios.push_back(t8 > 0 ? t16 / t8 : 0.0);
    }
    const double blocks = static_cast<double>(ratios.size());
    Result& out = g_results[sprites];
    out.perTick8 = blocks > 0 ? small * 1e6 / (blocks * kTicks) : 0.0;
    out.perTick16 = blocks > 0 ? big * 1e6 / (blocks * kTicks) : 0.0;
    out.ratio = median(ratios);
    state.counters["us_per_tick_8v8"] = out.perTick8;
    state.counters["us_per_tick_16v16"] = out.perTick16;
    state.counters["ratio_16v16_8v8"] = out.ratio;
}
BENCHMARK(BM_AiTickInterleaved)
    ->ArgName("sprites")
    ->Arg(0)
    ->Iterations(kPairs)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AiTickInterleaved)
    ->ArgName("sprites")
    ->Arg(1)
    ->Iterations(kPairsWithSprites)
    ->Unit(benchmark::kMillisecond);

void printRatios() {
    for (const auto& [sprites, r] : g_results)
        std::printf("AI tick %s: 8 v 8 %.2f us, 16 v 16 %.2f us, median ratio %.2fx (goal <= %.1fx)\n",
                    sprites ? "with sprites" : "without sprites", r.perTick8, r.perTick16, r.ratio, kGoal);
}

}  // namespace

int main(int argc, char** argv) {
    if (!benchrun::runBenchmarks(argc, argv)) return 2;
    printRatios();
    return 0;
}
