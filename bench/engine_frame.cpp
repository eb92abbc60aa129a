// One frame of a lobby-sized tree (2,000 nodes, 500 running actions, 200 interval selectors), and its
// floor: a bare traversal of a plain tree of the same shape multiplying 2D affine transforms.
// The two alternate in blocks of a few frames inside one benchmark, so a change of the machine's
// speed (which moves whole runs here by more than the goal's margin) reaches both. Prints the
// frame's main-thread CPU time against the floor's: the median of the per-block ratios. Goal: the
// frame at most 1.8x the floor.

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

constexpr int kBlock = 10;  // frames, then as many bare traversals, per iteration

// Per iteration: CPU microseconds of one frame and of one bare traversal, and their ratio.
std::vector<double> g_frame, g_floor, g_ratio;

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

// The bare traversal's tree: node i's parent is (i - 1) / kFanOut, as in buildTree.
std::vector<PlainNode> buildPlainTree() {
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
    return nodes;
}

void BM_EngineFrameAgainstFloor(benchmark::State& state) {
    Director* d = Director::getInstance();
    static GLView view(Size(720, 1280));
    view.setDesignResolutionSize(720, 1280, ResolutionPolicy::NoBorder);
    d->setOpenGLView(&view);
    Scene* scene = Scene::create();
    buildTree(scene);
    d->runWithScene(scene);
    d->mainLoop(1.f / 60);
    std::vector<PlainNode> nodes = buildPlainTree();
    for (auto _ : state) {
        const double t0 = threadSeconds();
        for (int i = 0; i < kBlock; ++i) d->mainLoop(1.f / 60);
        const double t1 = threadSeconds();
        for (int i = 0; i < kBlock; ++i) {
            visitPlain(nodes, 0, AffineTransform::identity());
            benchmark::DoNotOptimize(nodes.back().world);
        }
        const double t2 = threadSeconds();
        g_frame.push_back((t1 - t0) * 1e6 / kBlock);
        g_floor.push_back((t2 - t1) * 1e6 / kBlock);
        g_ratio.push_back((t1 - t0) / (t2 - t1));
    }
    state.counters["nodes"] = kNodes;
    state.counters["frame_us"] = median(g_frame);
    state.counters["floor_us"] = median(g_floor);
    state.counters["ratio"] = median(g_ratio);
}
BENCHMARK(BM_EngineFrameAgainstFloor)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (!benchrun::runBenchmarks(argc, argv)) return 2;
    if (!g_ratio.empty())
        std::printf("engine frame %.2f us CPU, bare traversal %.2f us CPU, ratio %.2fx (goal <= %.1fx)\n",
                    median(g_frame), median(g_floor), median(g_ratio), kGoal);
    return 0;
}
