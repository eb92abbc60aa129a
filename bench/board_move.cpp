// One whole move on the battle board: a drag that slides a lane, the release, and the combos
// until the board is still again (breaks, falls and refills, a chain, the attack trails flying to
// three enemies with sprites), on the board tests' scenario with the project's asset manifest.
// Each frame is one 1/60 s step of the manual clock. The floor, measured in the same run, is an
// idle frame of the same scene tree. Reports both through Google Benchmark (one run each; manual
// time: the mean wall time per frame; --benchmark_out writes them) and prints their ratio.
// Goal: a move's frame at most 3x the idle frame.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "../tests/battle/board/BoardKit.h"
#include "battle/combat/Creature.h"
#include "support/BenchRun.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Timing {
    double seconds = 0.0;
    long frames = 0;
    double mean() const { return frames ? seconds / static_cast<double>(frames) : 0.0; }
};

void timedFrame(boardtest::BoardScenario& s, Timing& t) {
    const auto t0 = Clock::now();
    s.frame();
    t.seconds += std::chrono::duration<double>(Clock::now() - t0).count();
    ++t.frames;
}

// Drag column 0 up one cell, lift, and run until the combos, the trails and the break delay end.
void oneMove(boardtest::BoardScenario& s, Timing& t) {
    s.loadBoard(boardtest::kChain);
    s.h.touchDown(s.cell(0, 0));
    timedFrame(s, t);
    s.h.touchMove(s.cell(0, 1));
    for (int i = 0; i < 6; ++i) timedFrame(s, t);
    s.h.touchUp(s.cell(0, 1));
    for (int i = 0;
         i < 600 && (s.board->getComboPuzzle()->isBlocking() || !s.h.byType("CustomParticle").empty()); ++i)
        timedFrame(s, t);
}

constexpr double kGoal = 3.0;
constexpr int kMoves = 1000;
Timing g_move, g_idle;
bool g_played = false;

// The moves and, after each, as many idle frames on the same tree: one scenario per process.
void play() {
    if (g_played) return;
    g_played = true;
    static boardtest::BoardScenario s;
    boardtest::putBoardSounds();
    battletest::addUnit(1, 1, {.att = 900})->getStCreature()->nAttribute = 2;
    battletest::addUnit(1, 2, {.att = 900})->getStCreature()->nAttribute = 1;
    for (int i = 0; i < 3; ++i) {
        Creature* enemy = battletest::addUnit(2, 0, {.hp = 2000000000});
        SpriteAnim* sprite = aitest::giveSprite(enemy);
        sprite->setPosition(engine::Point(250.f + 150.f * i, 1000.f));
        s.root->addChild(sprite);
    }
    for (int m = 0; m < kMoves; ++m) {
        const long before = g_move.frames;
        oneMove(s, g_move);
        for (long i = before; i < g_move.frames; ++i) timedFrame(s, g_idle);
    }
}

void report(benchmark::State& state, const Timing& t) {
    for (auto _ : state) {
        play();
        state.SetIterationTime(t.mean());
    }
    state.counters["frames"] = static_cast<double>(t.frames);
    state.counters["us_per_frame"] = t.mean() * 1e6;
}

void BM_BoardMove(benchmark::State& state) { report(state, g_move); }
void BM_BoardMoveIdleFloor(benchmark::State& state) { report(state, g_idle); }
BENCHMARK(BM_BoardMove)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoardMoveIdleFloor)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (!benchrun::runBenchmarks(argc, argv)) return 2;
    const double ratio = g_idle.mean() > 0.0 ? g_move.mean() / g_idle.mean() : 0.0;
    std::printf("board move: %ld frames over %d moves, %.2f us per frame\n", g_move.frames, kMoves,
                g_move.mean() * 1e6);
    std::printf("idle frame (floor): %.2f us per frame\n", g_idle.mean() * 1e6);
    std::printf("ratio: %.2fx (goal <= %.1fx)\n", ratio, kGoal);
    return 0;
}
