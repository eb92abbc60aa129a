// One frame of a lobby-sized tree (2,000 nodes, 500 running actions, 200 interval selectors), and its
// floor: a bare traversal of a plain tree of the same shape multiplying 2D affine transforms.
// Prints the frame's main-thread CPU time against the floor's, medians of the repetitions (run with
// --benchmark_repetitions=N). Goal: the frame at most 1.8x the floor.

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/GLView.h"
#include "engine/Layer.h"
#include "support/BenchRun.h"

using namespace engine;
using benchrun::median;
using benchrun::threadSeconds;

namespace {

constexpr int kNodes = 2000;
constexpr int kActions = 500;
constexpr int kSelectors = 200;
constexpr int kFanOut = 10;  // a screen of panels of rows of items
constexpr double kGoal = 1.8;

// CPU microseconds per iteration of each repetition.
std::vector<double> g_frame, g_floor;

template <class Body>
void timedLoop(benchmark::State& state, std::vector<double>& out, Body body) {
    const double t0 = threadSeconds();
    for (auto _ : state) body();
    if (state.iterations() > 0)
        out.push_back((threadSeconds() - t0) * 1e6 / static_cast<double>(state.iterations()));
}

class TickTarget : public Node {
public:
    void tick(float dt) { sum += dt; }
    float sum = 0.f;
};

// Nodes laid out breadth-first: node i's parent is (i - 1) / kFanOut.
void buildTree(Scene* scene) {
    std::vector<Node*> nodes;
    nodes.reserve(kNodes);
    Node* root = Node::create();
    scene->addChild(root);
    nodes.push_back(root);
    for (int i = 1; i < kNodes; ++i) {
        Node* n = i < kSelectors + 1 ? new TickTarget() : new Node();
        n->autorelease();
        n->setPosition(static_cast<float>(i % 37), static_cast<float>(i % 53));
        n->setContentSize(Size(40, 20));
        if (i % 7 == 0) n->setRotation(static_cast<float>(i % 360));
        if (i % 5 == 0) n->setScale(0.5f + static_cast<float>(i % 3) * 0.25f);
        nodes[static_cast<size_t>((i - 1) / kFanOut)]->addChild(n);
        nodes.push_back(n);
    }
    for (int i = 1; i <= kSelectors; ++i)
        nodes[static_cast<size_t>(i)]->schedule(schedule_selector(TickTarget::tick), 0.1f);
    for (int i = 0; i < kActions; ++i) {
        Node* n = nodes[static_cast<size_t>(kNodes - 1 - i)];
        n->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(1.f, Point(10, 0)), MoveBy::create(1.f, Point(-10, 0)))));
    }
}

void BM_EngineFrame(benchmark::State& state) {
    Director* d = Director::getInstance();
    static GLView view(Size(720, 1280));
    view.setDesignResolutionSize(720, 1280, ResolutionPolicy::NoBorder);
    d->setOpenGLView(&view);
    Scene* scene = Scene::create();
    buildTree(scene);
    d->runWithScene(scene);
    d->mainLoop(1.f / 60);
    timedLoop(state, g_frame, [d] { d->mainLoop(1.f / 60); });
    state.counters["nodes"] = kNodes;
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

struct PlainNode {
    float x, y, sx, sy, rot;
    AffineTransform world;
    std::vector<int> children;
};

void visitPlain(std::vector<PlainNode>& nodes, int i, const AffineTransform& parent) {
    PlainNode& n = nodes[static_cast<size_t>(i)];
    const float rad = -n.rot * 3.14159265f / 180.f;
    const float c = std::cos(rad), s = std::sin(rad);
    AffineTransform local{c * n.sx, s * n.sx, -s * n.sy, c * n.sy, n.x, n.y};
    n.world = parent.concat(local);
    for (int child : n.children) visitPlain(nodes, child, n.world);
}

void BM_PlainTraversalFloor(benchmark::State& state) {
    std::vector<PlainNode> nodes(kNodes);
    for (int i = 0; i < kNodes; ++i) {
        nodes[static_cast<size_t>(i)] = PlainNode{static_cast<float>(i % 37),
                                                  static_cast<float>(i % 53),
                                                  i % 5 == 0 ? 0.75f : 1.f,
                                                  i % 5 == 0 ? 0.75f : 1.f,
                                                  i % 7 == 0 ? static_cast<float>(i % 360) : 0.f,
                                                  {},
                                                  {}};
        if (i > 0) nodes[static_cast<size_t>((i - 1) / kFanOut)].children.push_back(i);
    }
    timedLoop(state, g_floor, [&nodes] {
        visitPlain(nodes, 0, AffineTransform::identity());
        benchmark::DoNotOptimize(nodes.back().world);
    });
}
BENCHMARK(BM_PlainTraversalFloor)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (!benchrun::runBenchmarks(argc, argv)) return 2;
    if (!g_frame.empty() && !g_floor.empty()) {
        const double frame = median(g_frame), floor = median(g_floor);
        std::printf("engine frame %.2f us CPU, bare traversal %.2f us CPU, ratio %.2fx (goal <= %.1fx)\n",
                    frame, floor, frame / floor, kGoal);
    }
    return 0;
}
