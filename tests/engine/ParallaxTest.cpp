// Parallax nodes: each child moves by its own ratio of the node's movement.

#include <gtest/gtest.h>

#include "engine/Actions.h"
#include "engine/Layer.h"
#include "engine/ParallaxNode.h"
#include "support/EngineHarness.h"

using namespace engine;
using vqtest::EngineHarness;

namespace {

// Where `child` sits in the parallax node's parent space.
Point inParentOf(const ParallaxNode* p, const Node* child) { return p->getPosition() + child->getPosition(); }

}  // namespace

TEST(ParallaxNode, ChildrenSitAtOffsetPlusPositionTimesRatio) {
    EngineHarness h;
    ParallaxNode* p = ParallaxNode::create();
    struct Case {
        Point ratio, offset;
    } cases[] = {
        {Point(1, 1), Point(10, 20)},     // moves with the node
        {Point(0, 0), Point(-5, 7)},      // stays put
        {Point(0.5f, 0), Point(100, 0)},  // half as far, horizontally only
        {Point(2, -1), Point(0, 0)},
    };
    std::vector<Node*> children;
    for (const Case& c : cases) {
        Node* n = Node::create();
        p->addChild(n, 0, c.ratio, c.offset);
        children.push_back(n);
    }
    Layer* layer = Layer::create();
    layer->addChild(p);
    h.runLayer(layer);

    for (Point pos : {Point(0, 0), Point(100, 50), Point(-36.5f, 12.25f)}) {
        p->setPosition(pos);
        for (size_t i = 0; i < children.size(); ++i) {
            const Point expected(cases[i].offset.x + pos.x * cases[i].ratio.x,
                                 cases[i].offset.y + pos.y * cases[i].ratio.y);
            const Point got = inParentOf(p, children[i]);
            EXPECT_NEAR(got.x, expected.x, 1e-4) << "child " << i << " at " << pos.x;
            EXPECT_NEAR(got.y, expected.y, 1e-4) << "child " << i << " at " << pos.y;
        }
    }
    Point ratio, offset;
    ASSERT_TRUE(p->getParallaxRatio(children[2], &ratio));
    EXPECT_EQ(ratio, Point(0.5f, 0));
    ASSERT_TRUE(p->getPositionOffset(children[2], &offset));
    EXPECT_EQ(offset, Point(100, 0));
}

// A move action on the node (the battlefield's scroll) carries the children along by their ratios;
// the world positions after the draw pass agree.
TEST(ParallaxNode, FollowsMoveActionsAndRemovals) {
    EngineHarness h;
    ParallaxNode* p = ParallaxNode::create();
    Node* tile = Node::create();
    Node* far = Node::create();
    Node* plain = Node::create();
    plain->setPosition(3, 4);
    p->addChild(tile, 0, Point(1, 1), Point(40, 12));
    p->addChild(far, -1, Point(0.25f, 0.25f), Point(0, 0));
    p->addChild(plain, 0, 9);  // plain form: ratio (1, 1), offset = its position
    Layer* layer = Layer::create();
    layer->addChild(p);
    h.runLayer(layer);

    p->runAction(MoveBy::create(0.5f, Point(-80, -24)));
    h.advance(0.5f);
    EXPECT_EQ(p->getPosition(), Point(-80, -24));
    EXPECT_EQ(tile->getPosition(), Point(40, 12));  // ratio 1: unchanged inside the node
    EXPECT_EQ(tile->convertToWorldSpace(Point()), Point(-40, -12));
    EXPECT_EQ(far->convertToWorldSpace(Point()), Point(-20, -6));
    EXPECT_EQ(plain->convertToWorldSpace(Point()), Point(-77, -20));
    EXPECT_EQ(p->getChildByTag(9), plain);

    // Removed children are forgotten; one added again starts afresh.
    far->retain();
    far->removeFromParent();
    EXPECT_FALSE(p->getParallaxRatio(far, nullptr));
    p->addChild(far, 0, Point(0, 0), Point(1, 1));
    EXPECT_EQ(far->getPosition(), Point(81, 25));
    far->release();
    p->removeAllChildren();
    EXPECT_FALSE(p->getParallaxRatio(tile, nullptr));
    h.step();
}
