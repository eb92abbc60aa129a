// The side-view fight's AI tick: 8 against 8 in melee, every unit in a cell of its own and within
// reach (the units have no sprites to walk with), fixed seed; each iteration runs 600 ticks of
// 0.1 s from the same start. Prints the mean time of one tick. Target: under 50 microseconds.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "../tests/battle/BattleFixture.h"
#include "battle/combat/CreatureAI.h"
#include "battle/combat/RewardMgr.h"

namespace {

constexpr int kTicks = 600;

void setUpFight() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    gd->initGameDataMgr();
    battletest::seedBattle(1700000000);
    for (int team = 1; team <= 2; ++team) {
        for (int i = 0; i < 8; ++i) {
            Creature* c = battletest::addUnit(team, team * 100 + i, {.hp = 1000000, .att = 120, .def = 40});
            stCreature* r = c->getStCreature();
            r->nTileX = (team == 1 ? 10 : 42) + (i / 4) * 8;
            r->nTileY = 4 + (i % 4) * 8;
            r->fAttackRange = 100.f;
            r->nSight = 100;
        }
    }
}

void BM_AiTick(benchmark::State& state) {
    double seconds = 0;
    long long ticks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        setUpFight();
        RewardMgr::getInstance()->initReward();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (int t = 0; t < kTicks; ++t) CreatureAI::update(0.1f);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ticks += kTicks;
    }
    state.counters["us_per_tick"] = ticks ? seconds * 1e6 / static_cast<double>(ticks) : 0.0;
}
BENCHMARK(BM_AiTick)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
