#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/EngineHarness.h"

using namespace engine;
using vqtest::EngineHarness;

TEST(Node, ChildByTagIsTheEarliestAddedWhateverItsZ) {
    EngineHarness h;
    Node* parent = Node::create();
    Node* first = Node::create();
    Node* second = Node::create();
    parent->addChild(second, 5, 7);
    parent->addChild(first, -3, 7);
    EXPECT_EQ(parent->getChildByTag(7), second);
    EXPECT_EQ(parent->getChildren().front(), first);  // drawn first: lower z
    parent->removeChildByTag(7);
    EXPECT_EQ(parent->getChildByTag(7), first);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
}

TEST(Node, EqualZKeepsInsertionOrderAcrossReorders) {
    EngineHarness h;
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    parent->addChild(a, 1);
    parent->addChild(b, 1);
    parent->addChild(c, 0);
    parent->reorderChild(c, 1);
    ASSERT_EQ(parent->getChildrenCount(), 3u);
    EXPECT_EQ(parent->getChildren()[0], a);
    EXPECT_EQ(parent->getChildren()[1], b);
    EXPECT_EQ(parent->getChildren()[2], c);
}

// Children stay in drawing order, z ascending and ties in order of arrival, through a long seeded
// run of additions, reorders (many to the z a child already has) and removals, checked against a
// plain sort of what was done.
TEST(Node, ChildrenStayInZThenArrivalOrderThroughChanges) {
    EngineHarness h;
    Node* parent = Node::create();
    struct Kept {
        Node* node;
        int z;
        int arrival;
    };
    std::vector<Kept> kept;
    int arrivals = 0;
    unsigned seed = 12345;
    const auto next = [&seed](unsigned range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % range;
    };
    for (int step = 0; step < 2000; ++step) {
        const unsigned op = next(10);
        if (op < 3 || kept.empty()) {
            Node* n = Node::create();
            const int z = static_cast<int>(next(7)) - 3;
            parent->addChild(n, z);
            kept.push_back({n, z, arrivals++});
        } else if (op < 9) {
            Kept& k = kept[next(static_cast<unsigned>(kept.size()))];
            const int z = op < 6 ? k.z : static_cast<int>(next(7)) - 3;
            if (op % 2)
                parent->reorderChild(k.node, z);
            else
                k.node->setZOrder(z);
            k.z = z;
        } else {
            const size_t i = next(static_cast<unsigned>(kept.size()));
            parent->removeChild(kept[i].node);
            kept.erase(kept.begin() + static_cast<long>(i));
        }
        std::vector<Kept> expected = kept;
        std::stable_sort(expected.begin(), expected.end(), [](const Kept& a, const Kept& b) {
            return a.z != b.z ? a.z < b.z : a.arrival < b.arrival;
        });
        ASSERT_EQ(parent->getChildrenCount(), expected.size()) << step;
        for (size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(parent->getChildren()[i], expected[i].node) << "step " << step << " place " << i;
            ASSERT_EQ(parent->getChildren()[i]->getZOrder(), expected[i].z);
        }
    }
}

TEST(Node, SpaceConversionsFollowAncestors) {
    EngineHarness h;
    Node* outer = Node::create();
    outer->setPosition(100, 200);
    outer->setScale(2.f);
    Node* inner = Node::create();
    inner->setContentSize(Size(50, 20));
    inner->setAnchorPoint(Point(0.5f, 0.5f));
    inner->setPosition(10, 10);
    outer->addChild(inner);
    // Inner's origin sits at (10 - 25, 10 - 10) in outer, scaled by 2 and moved by (100, 200).
    const Point w = inner->convertToWorldSpace(Point(0, 0));
    EXPECT_FLOAT_EQ(w.x, 70.f);
    EXPECT_FLOAT_EQ(w.y, 200.f);
    const Point back = inner->convertToNodeSpace(w);
    EXPECT_NEAR(back.x, 0.f, 1e-4);
    EXPECT_NEAR(back.y, 0.f, 1e-4);
    EXPECT_EQ(inner->boundingBox(), Rect(-15, 0, 50, 20));
    EXPECT_EQ(inner->convertToWorldSpaceAR(Point()), Point(120, 220));

    inner->setRotation(90.f);  // clockwise: local +x points down in the parent
    const Point r = inner->convertToWorldSpaceAR(Point(10, 0));
    EXPECT_NEAR(r.x, 120.f, 1e-3);
    EXPECT_NEAR(r.y, 200.f, 1e-3);
}

TEST(Node, CascadedOpacityReachesGrandchildren) {
    EngineHarness h;
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    a->addChild(b);
    b->addChild(c);
    a->setCascadeOpacityEnabled(true);
    b->setCascadeOpacityEnabled(true);
    a->setOpacity(128);
    b->setOpacity(128);
    EXPECT_EQ(c->getDisplayedOpacity(), 64);
    EXPECT_EQ(c->getOpacity(), 255);
}

TEST(Node, ExitHooksThatRemoveSiblingsAreSafe) {
    // A child whose exit removes its sibling: removing the parent's children must not touch freed nodes.
    struct Remover : Node {
        Node* sibling = nullptr;
        void onExit() override {
            Node::onExit();
            if (sibling) sibling->removeFromParent();
        }
    };
    EngineHarness h;
    Layer* root = Layer::create();
    h.runLayer(root);
    auto* r = new Remover();
    r->autorelease();
    Node* s = Node::create();
    root->addChild(s);
    root->addChild(r);
    r->sibling = s;
    root->removeAllChildren();
    EXPECT_EQ(root->getChildrenCount(), 0u);
    h.step();
}

// Enter and exit hooks that add and remove siblings, under parents of few and of many children:
// each child present when a pass begins and still there when its turn comes gets the hook once,
// a child removed before its turn gets none, and one added meanwhile enters through addChild.
TEST(Node, LifeCycleHooksThatChangeSiblingsReachEachChildOnce) {
    struct Counted : Node {
        int enters = 0, finishes = 0, exits = 0;
        std::vector<Node*> removeOnEnter, removeOnExit;
        bool addOnEnter = false;
        void onEnter() override {
            Node::onEnter();
            ++enters;
            for (Node* n : removeOnEnter) n->removeFromParent();
            removeOnEnter.clear();
            if (addOnEnter && getParent()) {
                auto* newcomer = new Counted();
                newcomer->autorelease();
                getParent()->addChild(newcomer);
            }
            addOnEnter = false;
        }
        void onEnterTransitionDidFinish() override {
            Node::onEnterTransitionDidFinish();
            ++finishes;
        }
        void onExit() override {
            Node::onExit();
            ++exits;
            for (Node* n : removeOnExit) n->removeFromParent();
            removeOnExit.clear();
        }
    };
    for (int width : {4, 40}) {
        EngineHarness h;
        h.runScene(Scene::create());
        Scene* scene = Scene::create();
        Node* parent = Node::create();
        scene->addChild(parent);
        std::vector<Counted*> kids;
        for (int i = 0; i < width; ++i) {
            auto* c = new Counted();
            c->autorelease();
            parent->addChild(c);
            kids.push_back(c);
        }
        for (Counted* c : kids) c->retain();
        // The first child removes the last one before its turn and adds a newcomer.
        kids.front()->removeOnEnter = {kids.back()};
        kids.front()->addOnEnter = true;
        h.director()->replaceScene(scene);
        h.step();
        ASSERT_EQ(parent->getChildrenCount(), static_cast<size_t>(width)) << width;
        for (size_t i = 0; i + 1 < kids.size(); ++i) {
            EXPECT_EQ(kids[i]->enters, 1) << width << " child " << i;
            EXPECT_EQ(kids[i]->finishes, 1) << width << " child " << i;
        }
        EXPECT_EQ(kids.back()->enters, 0) << width;
        auto* newcomer = static_cast<Counted*>(parent->getChildren().back());
        EXPECT_EQ(newcomer->enters, 1) << width;

        // Leaving: the second child's exit removes the third before its turn.
        kids[1]->removeOnExit = {kids[2]};
        h.director()->replaceScene(Scene::create());
        h.step();
        EXPECT_EQ(kids[0]->exits, 1) << width;
        EXPECT_EQ(kids[1]->exits, 1) << width;
        EXPECT_EQ(kids[2]->exits, 1) << width;  // removed while running: its removal exits it
        for (size_t i = 3; i + 1 < kids.size(); ++i) EXPECT_EQ(kids[i]->exits, 1) << width << " child " << i;
        for (Counted* c : kids) c->release();
    }
}

namespace {
// Overrides that skip their bases: the engine must still drop what the node registered.
class CarelessLayer : public Layer {
public:
    static CarelessLayer* create() {
        auto* l = new CarelessLayer();
        l->init();
        l->setTouchEnabled(true);
        l->setKeypadEnabled(true);
        l->autorelease();
        return l;
    }
    void onExit() override {}
    void cleanup() override {}
    void tick(float) { ++ticks; }
    void keyBackClicked() override { ++backs; }
    void ccTouchesBegan(const TouchSet&, Event*) override { ++touches; }
    int ticks = 0, backs = 0, touches = 0;
};
}  // namespace

TEST(Node, CleanupAndDestructionDropRegistrationsEvenWhenOverridesSkipTheirBase) {
    EngineHarness h;
    Layer* root = Layer::create();
    h.runLayer(root);
    auto* kept = CarelessLayer::create();
    auto* dropped = CarelessLayer::create();
    root->addChild(kept);
    root->addChild(dropped);
    kept->retain();
    kept->schedule(schedule_selector(CarelessLayer::tick));
    dropped->schedule(schedule_selector(CarelessLayer::tick));
    h.step();
    ASSERT_EQ(kept->ticks, 1);

    kept->removeFromParentAndCleanup(true);      // still alive: the test holds it
    dropped->removeFromParentAndCleanup(false);  // deleted: its registrations would dangle
    h.step();
    h.tap(Point(360, 640));
    h.backKey();
    EXPECT_EQ(kept->ticks, 1);
    EXPECT_EQ(kept->touches, 0);
    EXPECT_EQ(kept->backs, 0);
    TouchDispatcher* touches = h.director()->getTouchDispatcher();
    EXPECT_FALSE(touches->hasDelegate(static_cast<StandardTouchDelegate*>(kept)));
    EXPECT_FALSE(h.director()->getKeypadDispatcher()->hasDelegate(kept));
    kept->release();
}

namespace {
// Every node under `root` that the last draw pass reached holds the world transform made fresh
// from its ancestors.
void expectDrawnWorldsFresh(Node* root, const char* step) {
    if (!root->isVisible()) return;
    const AffineTransform drawn = root->getLastWorldTransform(), fresh = root->nodeToWorldTransform();
    for (float got : {drawn.a - fresh.a, drawn.b - fresh.b, drawn.c - fresh.c, drawn.d - fresh.d,
                      drawn.tx - fresh.tx, drawn.ty - fresh.ty})
        EXPECT_NEAR(got, 0.f, 1e-3f) << step;
    for (Node* c : root->getChildren()) expectDrawnWorldsFresh(c, step);
}
}  // namespace

// The draw pass remakes only the world transforms whose inputs changed; each change below, made
// between frames, must still reach every node under it, including nodes hidden while it happened
// and nodes that moved to another parent.
TEST(Node, DrawnWorldTransformsFollowEveryChangeAboveThem) {
    EngineHarness h;
    Layer* layer = Layer::create();
    Node* left = Node::create();
    Node* right = Node::create();
    Node* middle = Node::create();
    Node* leaf = Node::create();
    Node* other = Node::create();
    layer->addChild(left);
    layer->addChild(right);
    left->addChild(middle);
    middle->addChild(leaf);
    right->addChild(other);
    left->setPosition(10, 20);
    right->setPosition(300, 40);
    middle->setPosition(5, 5);
    middle->setContentSize(Size(40, 30));
    leaf->setPosition(7, 3);
    other->setPosition(-4, 9);
    Scene* scene = h.runLayer(layer);
    h.step();

    const struct {
        const char* name;
        void (*change)(Layer*, Node*, Node*, Node*, Node*);
    } steps[] = {
        {"layer moves", [](Layer* l, Node*, Node*, Node*, Node*) { l->setPosition(50, 60); }},
        {"middle scales", [](Layer*, Node*, Node* m, Node*, Node*) { m->setScale(1.5f); }},
        {"middle turns about its anchor",
         [](Layer*, Node*, Node* m, Node*, Node*) {
             m->setAnchorPoint(Point(0.5f, 0.5f));
             m->setRotation(30.f);
         }},
        {"middle's size moves its anchor", [](Layer*, Node*, Node* m, Node*, Node*) { m->setContentSize(Size(80, 10)); }},
        {"middle ignores its anchor", [](Layer*, Node*, Node* m, Node*, Node*) { m->ignoreAnchorPointForPosition(true); }},
        {"middle hidden while left moves",
         [](Layer*, Node* left, Node* m, Node*, Node*) {
             m->setVisible(false);
             left->setPosition(-30, 80);
         }},
        {"middle shown again", [](Layer*, Node*, Node* m, Node*, Node*) { m->setVisible(true); }},
        {"leaf moves to right's child",
         [](Layer*, Node*, Node*, Node* leaf, Node* other) {
             leaf->retain();
             leaf->removeFromParentAndCleanup(false);
             other->addChild(leaf);
             leaf->release();
         }},
        {"other foreshortened about x and y",
         [](Layer*, Node*, Node*, Node*, Node* other) {
             other->setRotationX(40.f);
             other->setRotationY(60.f);
         }},
        {"leaf back under middle, which moved meanwhile",
         [](Layer*, Node* left, Node* m, Node* leaf, Node*) {
             leaf->retain();
             leaf->removeFromParentAndCleanup(false);
             left->setScaleY(0.5f);
             m->addChild(leaf);
             leaf->release();
         }},
    };
    for (const auto& s : steps) {
        s.change(layer, left, middle, leaf, other);
        h.step();
        expectDrawnWorldsFresh(scene, s.name);
    }
    // A node's drawn transform stays what the last pass that reached it made.
    const AffineTransform before = leaf->getLastWorldTransform();
    middle->setVisible(false);
    layer->setPosition(0, 0);
    h.step();
    EXPECT_EQ(leaf->getLastWorldTransform().tx, before.tx);
    EXPECT_EQ(leaf->getLastWorldTransform().ty, before.ty);
}
