// The gem board model: one resolution is a match pass (flood fill, breaking, gravity and refill)
// over a fixed board holding three groups, one of them with an iced gem; each iteration restores
// the board and drains the queues the pass filled. Prints the resolutions per second of one core.
// Target: 100,000 resolutions per second.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "../tests/battle/BattleFixture.h"

namespace {

const std::vector<std::string> kBoard = {"2545413", "2636113", "2461643", "2545453", "5656565"};
const std::vector<std::vector<int>> kCounts = {{0, 0, 0, 0, 0, 0, 0},
                                               {0, 0, 0, 0, 0, 0, 0},
                                               {0, 0, 0, 0, 0, 0, 1},
                                               {0, 0, 0, 0, 0, 0, 0},
                                               {0, 0, 0, 0, 0, 0, 0}};

void drain(GameDataMgr* gd) {
    while (gd->isSizeBrokenGem()) gd->popBrokenGem();
    while (gd->isSizeMoveGem()) gd->popMovedGem();
    while (gd->isSizeNewGem()) gd->popNewGem();
}

void BM_Resolution(benchmark::State& state) {
    battletest::seedBattle(1700000000);
    GameDataMgr* gd = GameDataMgr::getInstance();
    CalcLaneGemBoard* model = CalcLaneGemBoard::getInstance();
    battletest::setBoard(kBoard, kCounts);
    stGemBoard start[5][7];
    gd->getGemBoard(start);
    gd->setfinishPuzzleIndex(0, 0);
    int groups = 0;
    for (auto _ : state) {
        gd->setGemBoard(start);
        benchmark::DoNotOptimize(model->findBrokenGem());
        groups += gd->isSizeBrokenGem();
        drain(gd);
    }
    benchmark::DoNotOptimize(groups);
    state.counters["resolutions/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Resolution)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The figure on its own line, from a plain timed loop of the same work.
    battletest::seedBattle(1700000000);
    GameDataMgr* gd = GameDataMgr::getInstance();
    battletest::setBoard(kBoard, kCounts);
    stGemBoard start[5][7];
    gd->getGemBoard(start);
    gd->setfinishPuzzleIndex(0, 0);
    const int n = 200000;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) {
        gd->setGemBoard(start);
        CalcLaneGemBoard::getInstance()->findBrokenGem();
        drain(gd);
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("board resolutions: %.0f per second on one core (target 100000)\n", n / s);
    return 0;
}
