// The scripted two-wave stage of the stage battle tests, on the same scenario (the login's player in
// the lobby, the loopback server, units with sprites, the project's asset manifest): from the lobby's
// fade into the battle to the end request. Each frame is one 1/60 s step of the manual clock. The
// floor, measured in the same run, is an idle frame of the same scene once the battle has ended and
// its end reply is in. Reports both through Google Benchmark (one run each; manual time: the main
// thread's CPU time per simulated second; --benchmark_out writes them) and prints their ratio.
// Goal: the battle at most 2.5x its idle frame.

#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdio>

#include "../tests/battle/scene/StageKit.h"
#include "support/BenchRun.h"

using benchrun::median;
using benchrun::threadSeconds;

namespace {

struct Timing {
    double cpu = 0.0;
    long frames = 0;
    // CPU seconds per simulated second.
    double perSecond() const { return frames ? cpu / (static_cast<double>(frames) / 60.0) : 0.0; }
};

constexpr double kGoal = 2.5;
Timing g_battle, g_idle;
bool g_played = false;

// The battle and, after it, as many idle frames of the same scene: one fixture per process.
bool play() {
    if (g_played) return g_battle.frames > 0;
    g_played = true;
    static vqtest::Served<stagetest::StageFixture> s;
    GameMainLayer* l = s.start();
    if (!l) return false;
    int moved = -1;
    while (s.gd()->m_strBattleEndTag.empty() && g_battle.frames < 60L * 180) {
        const int wave = s.gd()->getCurrentStageNumber();
        if (l->getGameState() == 3 && moved != wave) {
            moved = wave;
            s.loadBoard({"2311414", "1315355", "5245353", "1251443", "5235113"});
            s.slideUp(0);
        }
        const double t0 = threadSeconds();
        s.h.step();
        g_battle.cpu += threadSeconds() - t0;
        ++g_battle.frames;
    }
    s.pump([] { return HttpMgr::getInstance()->getOutstandingCount() == 0; });
    for (long i = 0; i < g_battle.frames; ++i) {
        const double t0 = threadSeconds();
        s.h.step();
        g_idle.cpu += threadSeconds() - t0;
        ++g_idle.frames;
    }
    return true;
}

void report(benchmark::State& state, const Timing& t) {
    for (auto _ : state) {
        if (!play()) {
            state.SkipWithError("the battle did not start");
            return;
        }
        state.SetIterationTime(t.perSecond());
    }
    state.counters["frames"] = static_cast<double>(t.frames);
    state.counters["ms_cpu_per_sim_s"] = t.perSecond() * 1e3;
}

void BM_StageBattle(benchmark::State& state) { report(state, g_battle); }
void BM_StageBattleIdleFloor(benchmark::State& state) { report(state, g_idle); }
BENCHMARK(BM_StageBattle)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StageBattleIdleFloor)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!benchrun::runBenchmarks(argc, argv)) return 2;
    if (!g_played || g_battle.frames == 0) {
        std::printf("the battle did not start\n");
        return 1;
    }
    std::printf("stage battle: %ld frames (%.1f s simulated), %.3f ms CPU per simulated second\n",
                g_battle.frames, g_battle.frames / 60.0, g_battle.perSecond() * 1e3);
    std::printf("idle frame of the same scene (floor): %.3f ms CPU per simulated second\n",
                g_idle.perSecond() * 1e3);
    std::printf("ratio: %.2fx (goal <= %.1fx)\n",
                g_idle.perSecond() > 0.0 ? g_battle.perSecond() / g_idle.perSecond() : 0.0, kGoal);
    return 0;
}
