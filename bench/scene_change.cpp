// Growth of the work a scene change and a long hero grid cost, measured in one run.
// - Scene enter and leave: a tree of 500 / 2,000 / 8,000 nodes (panels of rows of items, every
//   fourth node running an action, every tenth with an interval selector, every fiftieth a touch
//   layer) replaces an empty scene (enter: onEnter of every node, the first frame) and is replaced
//   by one (leave: onExit, cleanup and release of every node). The three sizes take turns, one
//   scene of each per round, and each step's figure is the median of its per-round ratios: a change
//   of the machine's speed between sizes would move a ratio of sizes measured seconds apart.
// - Grid scroll: the shared hero grid of 250 / 1,000 / 4,000 heroes built and scrolled to its end
//   again and again until every row is prepared (ten rows at a time, as a player scrolling down
//   does), the three sizes in rounds; each step is the median of its ratios within a round.
// Prints each step's main-thread CPU time against the step before (4x the work). Goal: each step
// at most 4.5x.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../tests/heroes/HeroKit.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/TableView.h"
#include "support/BenchRun.h"
#include "support/EngineHarness.h"

using namespace engine;
using benchrun::median;
using benchrun::threadSeconds;

namespace {

constexpr int kFanOut = 10;
constexpr double kGoal = 4.5;

class TickNode : public Node {
public:
    void tick(float dt) { sum += dt; }
    float sum = 0.f;
};

class TouchLayer : public Layer {
public:
    bool ccTouchBegan(Touch*, Event*) override { return false; }
};

// A scene of `count` nodes laid out breadth-first, built off screen.
Scene* buildScene(int count) {
    Scene* scene = Scene::create();
    std::vector<Node*> nodes;
    nodes.reserve(static_cast<size_t>(count));
    Node* root = Node::create();
    scene->addChild(root);
    nodes.push_back(root);
    for (int i = 1; i < count; ++i) {
        Node* n = nullptr;
        if (i % 50 == 0) {
            auto* layer = new TouchLayer();
            layer->init();
            layer->setTouchEnabled(true);
            n = layer;
        } else if (i % 10 == 0) {
            n = new TickNode();
        } else {
            n = new Node();
        }
        n->autorelease();
        n->setPosition(static_cast<float>(i % 37), static_cast<float>(i % 53));
        nodes[static_cast<size_t>((i - 1) / kFanOut)]->addChild(n, i % 3);
        nodes.push_back(n);
        if (i % 10 == 0 && i % 50 != 0) n->schedule(schedule_selector(TickNode::tick), 0.1f);
        if (i % 4 == 0)
            n->runAction(RepeatForever::create(
                Sequence::create(MoveBy::create(1.f, Point(10, 0)), MoveBy::create(1.f, Point(-10, 0)))));
    }
    return scene;
}

// Seconds by (what, size), one value per repetition.
std::map<std::pair<int, int>, std::vector<double>> g_seconds;
enum What { kEnter, kLeave, kWalk, kScroll };

// Main-thread CPU seconds since t0.
double elapsed(double t0) { return threadSeconds() - t0; }

// Per round: the enter, leave and bare walk step ratios (2,000 / 500 and 8,000 / 2,000).
std::vector<double> g_enterSteps[2], g_leaveSteps[2], g_walkSteps[2];
constexpr int kSceneSizes[] = {500, 2000, 8000};

// The memory's own growth at these sizes: a plain tree of the same shape whose nodes hold as many
// bytes as the engine's, every fourth with blocks the size of its running action's parts, built
// as the scene is and walked depth first reading each byte once. It does no work but the loads, so
// its steps show what the machine's caches alone make of 4x the nodes.
struct PlainTreeNode {
    std::vector<PlainTreeNode*> children;
    std::vector<std::unique_ptr<char[]>> blocks;
    char bytes[sizeof(Node) - sizeof(children) - sizeof(blocks)];
};
constexpr size_t kActionBlocks[] = {sizeof(RepeatForever), sizeof(Sequence), sizeof(MoveBy), sizeof(MoveBy)};

std::vector<std::unique_ptr<PlainTreeNode>> buildPlainTree(int count) {
    std::vector<std::unique_ptr<PlainTreeNode>> nodes;
    nodes.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto n = std::make_unique<PlainTreeNode>();
        std::memset(n->bytes, i & 0xff, sizeof n->bytes);
        if (i % 4 == 0)
            for (size_t size : kActionBlocks) {
                n->blocks.emplace_back(new char[size]);
                std::memset(n->blocks.back().get(), i & 0xff, size);
            }
        if (i > 0) nodes[static_cast<size_t>((i - 1) / kFanOut)]->children.push_back(n.get());
        nodes.push_back(std::move(n));
    }
    return nodes;
}

unsigned walkPlainTree(const PlainTreeNode* n) {
    unsigned sum = 0;
    for (size_t at = 0; at < sizeof n->bytes; at += 64) sum += static_cast<unsigned char>(n->bytes[at]);
    for (const auto& b : n->blocks) sum += static_cast<unsigned char>(b[0]);
    for (const PlainTreeNode* c : n->children) sum += walkPlainTree(c);
    return sum;
}

void BM_SceneEnterLeave(benchmark::State& state) {
    static vqtest::EngineHarness h;
    h.runScene(Scene::create());
    double enterTotal[3] = {}, leaveTotal[3] = {};
    for (auto _ : state) {
        double enter[3] = {}, leave[3] = {}, walk[3] = {};
        for (int k = 0; k < 3; ++k) {
            state.PauseTiming();
            {
                const auto plain = buildPlainTree(kSceneSizes[k]);
                const double t0 = threadSeconds();
                benchmark::DoNotOptimize(walkPlainTree(plain.front().get()));
                walk[k] = elapsed(t0);
            }
            Scene* big = buildScene(kSceneSizes[k]);
            h.director()->replaceScene(big);
            // A scene is built in a frame of its own, whose end lets go of the builder's references.
            AutoreleasePool::getInstance()->clear();
            state.ResumeTiming();
            double t0 = threadSeconds();
            h.step();
            enter[k] = elapsed(t0);
            state.PauseTiming();
            h.director()->replaceScene(Scene::create());
            AutoreleasePool::getInstance()->clear();
            state.ResumeTiming();
            t0 = threadSeconds();
            h.step();
            leave[k] = elapsed(t0);
        }
        for (int k = 0; k < 3; ++k) {
            g_seconds[{kEnter, kSceneSizes[k]}].push_back(enter[k]);
            g_seconds[{kLeave, kSceneSizes[k]}].push_back(leave[k]);
            g_seconds[{kWalk, kSceneSizes[k]}].push_back(walk[k]);
            enterTotal[k] += enter[k];
            leaveTotal[k] += leave[k];
        }
        for (int j = 0; j < 2; ++j) {
            g_enterSteps[j].push_back(enter[j + 1] / enter[j]);
            g_leaveSteps[j].push_back(leave[j + 1] / leave[j]);
            g_walkSteps[j].push_back(walk[j + 1] / walk[j]);
        }
    }
    const double n = static_cast<double>(state.iterations());
    for (int k = 0; k < 3; ++k) {
        const std::string size = std::to_string(kSceneSizes[k]);
        state.counters["enter_ms_" + size] = enterTotal[k] / n * 1e3;
        state.counters["leave_ms_" + size] = leaveTotal[k] / n * 1e3;
    }
}
BENCHMARK(BM_SceneEnterLeave)->Unit(benchmark::kMillisecond)->MinTime(1.5);

constexpr int kGridSizes[] = {250, 1000, 4000};
// Per round: each grid size's seconds over the size before, the two builds run back to back.
std::vector<double> g_gridSteps[2];

// The timed part: the hero tab's grid of the inventory's heroes added to a running layer and
// scrolled to its end until every row is made, every hero's card included. Out of line so that a
// profile shows it apart from the set-up around it.
[[gnu::noinline]] bool growGridToEnd(Layer* holder, int heroes) {
    InventoryMgr* grid = InventoryMgr::getInstance();
    holder->addChild(grid->createInventory(Size(600, 600), false, false, nullptr, nullptr, 0, 10,
                                           InventoryMgr::kInvenNormal, 10, 0),
                     2);
    TableView* table = grid->getTableView();
    const int rows = (heroes + grid->getCardsPerRow() - 1) / grid->getCardsPerRow();
    for (int guard = 0; table && grid->getRowCount() < rows && guard < rows; ++guard)
        table->setContentOffset(table->maxContainerOffset());
    return grid->getRowCount() >= rows && grid->getCardsMade() == heroes;
}

// Main-thread seconds of one grid of `heroes`, negative when it did not grow to its end. The
// previous grid's teardown and the inventory's filling stay outside.
double timeGrid(vqtest::EngineHarness& h, int heroes) {
    InventoryMgr::getInstance()->initInventory(true);
    herokit::setHeroes(herokit::manyHeroes(heroes), {});
    Layer* holder = Layer::create();
    h.runLayer(holder);
    const double t0 = threadSeconds();
    const bool whole = growGridToEnd(holder, heroes);
    const double t = elapsed(t0);
    return whole ? t : -1;
}

// Rounds of the three sizes, one build each, so that a machine-wide shift of speed moves all three
// alike; the figures are medians of the per-round ratios.
void BM_GridScrollToEnd(benchmark::State& state) {
    static vqtest::EngineHarness h;
    static bool ready = [] {
        uikit::installManifest(h);
        uikit::putCommonRows();
        herokit::putRows();
        // A cold round first: textures and frames load once, in no size's figure.
        for (int heroes : kGridSizes) timeGrid(h, heroes);
        return true;
    }();
    (void)ready;
    std::vector<double> steps[2];
    double total[3] = {};
    int round = 0;
    for (auto _ : state) {
        double t[3];
        // The order turns each round, so no size always follows the same teardown.
        for (int k = 0; k < 3; ++k) {
            const int i = (round + k) % 3;
            t[i] = timeGrid(h, kGridSizes[i]);
        }
        ++round;
        if (t[0] <= 0 || t[1] <= 0 || t[2] <= 0) {
            state.SkipWithError("the grid did not grow to its end");
            break;
        }
        for (int i = 0; i < 3; ++i) {
            g_seconds[{kScroll, kGridSizes[i]}].push_back(t[i]);
            total[i] += t[i];
        }
        for (int s = 0; s < 2; ++s) {
            steps[s].push_back(t[s + 1] / t[s]);
            g_gridSteps[s].push_back(t[s + 1] / t[s]);
        }
    }
    const double n = static_cast<double>(std::max(round, 1));
    for (int i = 0; i < 3; ++i) state.counters["ms_" + std::to_string(kGridSizes[i])] = total[i] / n * 1e3;
    state.counters["step_1000"] = median(steps[0]);
    state.counters["step_4000"] = median(steps[1]);
}
BENCHMARK(BM_GridScrollToEnd)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// One row: each size's median time, and each step's ratio: the median of the per-round ratios
// when given, else the ratio of the medians.
void printRow(What what, const char* name, const std::vector<int>& sizes, const std::vector<double>* steps,
              bool withGoal = true) {
    std::printf("%s:", name);
    double before = 0;
    for (size_t k = 0; k < sizes.size(); ++k) {
        const auto it = g_seconds.find({what, sizes[k]});
        if (it == g_seconds.end()) continue;
        const double t = median(it->second);
        std::printf("  %d: %.3f ms", sizes[k], t * 1e3);
        if (k > 0 && steps && !steps[k - 1].empty())
            std::printf(" (%.2fx)", median(steps[k - 1]));
        else if (before > 0)
            std::printf(" (%.2fx)", t / before);
        before = t;
    }
    if (withGoal)
        std::printf("  (goal: each 4x step <= %.1fx)", kGoal);
    std::printf("\n");
}

void printGrowth() {
    printRow(kEnter, "scene enter (nodes)", {500, 2000, 8000}, g_enterSteps);
    printRow(kLeave, "scene leave (nodes)", {500, 2000, 8000}, g_leaveSteps);
    printRow(kWalk, "bare walk of a plain tree of the same sizes (memory alone)", {500, 2000, 8000}, g_walkSteps,
             false);
    printRow(kScroll, "grid scroll to the end (heroes)", {250, 1000, 4000}, g_gridSteps);
}

}  // namespace

int main(int argc, char** argv) {
    if (!benchrun::runBenchmarks(argc, argv)) return 2;
    printGrowth();
    return 0;
}
