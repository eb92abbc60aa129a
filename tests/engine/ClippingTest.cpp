// Clipping: stencil clipping nodes (sprite and rectangle stencils) as recorded by the draw pass, and
// the scissor clip node's use of the view's scissor rectangle.

#include <gtest/gtest.h>

#include "engine/Actions.h"
#include "engine/ClippingNode.h"
#include "engine/DrawNode.h"
#include "engine/GLView.h"
#include "engine/Layer.h"
#include "engine/ScissorClipNode.h"
#include "engine/Sprite.h"
#include "support/AssetFixtures.h"

using namespace engine;
using vqtest::EngineHarness;

namespace {

// Counts its draws and notes the scissor the view had while drawing it.
class Probe : public Node {
public:
    static Probe* create() {
        auto* p = new Probe();
        p->autorelease();
        return p;
    }
    void draw() override {
        ++draws;
        GLView* view = Director::getInstance()->getOpenGLView();
        scissorOn = view->isScissorEnabled();
        scissor = view->getScissorRect();
    }
    int draws = 0;
    bool scissorOn = false;
    Rect scissor;
};

DrawNode* rectangle(float w, float h) {
    DrawNode* d = DrawNode::create();
    d->drawSolidRect(Point(0, 0), Point(w, h), Color4F{1, 1, 1, 1});
    return d;
}

}  // namespace

TEST(ClippingNode, RecordsTheStencilRectangleInWorldSpace) {
    EngineHarness h;
    ASSERT_TRUE(vqtest::writeManifest(h, "ui/mask.png\timage\t100x40\n"));
    Layer* layer = Layer::create();
    layer->setPosition(10, 0);
    // A sprite stencil, centred on the clipping node.
    Sprite* mask = Sprite::create("ui/mask.png");
    ASSERT_NE(mask, nullptr);
    ClippingNode* bySprite = ClippingNode::create(mask);
    bySprite->setPosition(100, 200);
    Probe* a = Probe::create();
    bySprite->addChild(a);
    layer->addChild(bySprite);
    // A rectangle stencil on a scaled clipping node.
    ClippingNode* byRect = ClippingNode::create(rectangle(60, 30));
    byRect->getStencil()->setPosition(5, 5);
    byRect->setPosition(300, 300);
    byRect->setScale(2.f);
    Probe* b = Probe::create();
    Node* deeper = Node::create();
    deeper->addChild(b);
    byRect->addChild(deeper);
    layer->addChild(byRect);
    h.runLayer(layer);

    EXPECT_TRUE(bySprite->wasDrawn());
    EXPECT_EQ(bySprite->getClipRectInWorld(), Rect(60, 180, 100, 40));
    Rect r;
    ASSERT_TRUE(ClippingNode::clipRectForNode(a, &r));
    EXPECT_EQ(r, Rect(60, 180, 100, 40));
    ASSERT_TRUE(ClippingNode::clipRectForNode(b, &r));  // through a plain node in between
    EXPECT_EQ(r, Rect(320, 310, 120, 60));
    EXPECT_FALSE(ClippingNode::clipRectForNode(bySprite, &r));
    EXPECT_EQ(a->draws, 1);

    // The stencil takes part in the scene: an action on it runs and moves the clip.
    byRect->getStencil()->runAction(MoveBy::create(0.1f, Point(10, 0)));
    h.advance(0.1f);
    ASSERT_TRUE(ClippingNode::clipRectForNode(b, &r));
    EXPECT_EQ(r, Rect(340, 310, 120, 60));
}

TEST(ClippingNode, NestedClipsIntersectAndInvertedOrMissingStencilsBehave) {
    EngineHarness h;
    Layer* layer = Layer::create();
    ClippingNode* outer = ClippingNode::create(rectangle(100, 100));
    ClippingNode* inner = ClippingNode::create(rectangle(100, 100));
    inner->setPosition(50, 60);
    Probe* inside = Probe::create();
    inner->addChild(inside);
    outer->addChild(inner);
    ClippingNode* apart = ClippingNode::create(rectangle(10, 10));
    apart->setPosition(500, 500);
    Probe* cutAway = Probe::create();
    apart->addChild(cutAway);
    outer->addChild(apart);
    ClippingNode* inverted = ClippingNode::create(rectangle(10, 10));
    inverted->setInverted(true);
    Probe* outside = Probe::create();
    inverted->addChild(outside);
    ClippingNode* empty = ClippingNode::create();
    Probe* hidden = Probe::create();
    empty->addChild(hidden);
    ClippingNode* emptyInverted = ClippingNode::create();
    emptyInverted->setInverted(true);
    Probe* shown = Probe::create();
    emptyInverted->addChild(shown);
    for (Node* n : {static_cast<Node*>(outer), static_cast<Node*>(inverted), static_cast<Node*>(empty),
                    static_cast<Node*>(emptyInverted)})
        layer->addChild(n);
    h.runLayer(layer);

    Rect r;
    ASSERT_TRUE(ClippingNode::clipRectForNode(inside, &r));
    EXPECT_EQ(r, Rect(50, 60, 50, 40));
    ASSERT_TRUE(ClippingNode::clipRectForNode(cutAway, &r));
    EXPECT_EQ(r.size, Size(0, 0));
    EXPECT_FALSE(ClippingNode::clipRectForNode(outside, &r));  // drawn outside its stencil
    EXPECT_TRUE(inverted->isInverted());
    EXPECT_EQ(outside->draws, 1);
    EXPECT_EQ(hidden->draws, 0);  // no stencil: nothing of it is drawn
    EXPECT_FALSE(empty->hadStencil());
    EXPECT_EQ(shown->draws, 1);

    // A hidden stencil counts as none; threshold is kept in range.
    outer->getStencil()->setVisible(false);
    outer->setAlphaThreshold(3.f);
    EXPECT_EQ(outer->getAlphaThreshold(), 1.f);
    outer->setAlphaThreshold(0.05f);
    EXPECT_FLOAT_EQ(outer->getAlphaThreshold(), 0.05f);
    h.step();
    EXPECT_EQ(inside->draws, 1);
    outer->setStencil(nullptr);
    EXPECT_EQ(outer->getStencil(), nullptr);
}

TEST(ScissorClipNode, SetsTheViewScissorForItsSubtreeAndRestoresIt) {
    EngineHarness h;
    Layer* layer = Layer::create();
    Node* scaled = Node::create();
    scaled->setScale(0.5f);
    ScissorClipNode* outer = ScissorClipNode::create(Size(200, 100));
    outer->setPosition(100, 100);  // world (50, 50) 100 x 50
    ScissorClipNode* inner = ScissorClipNode::create(Size(100, 100));
    inner->setPosition(150, 50);  // world (125, 75) 50 x 50
    Probe* innerChild = Probe::create();
    inner->addChild(innerChild);
    outer->addChild(inner);
    Probe* afterInner = Probe::create();
    outer->addChild(afterInner, 5);
    ScissorClipNode* apart = ScissorClipNode::create(Size(10, 10));
    apart->setPosition(1000, 1000);
    Probe* nowhere = Probe::create();
    apart->addChild(nowhere);
    outer->addChild(apart, 6);
    scaled->addChild(outer);
    layer->addChild(scaled);
    Probe* unclipped = Probe::create();
    layer->addChild(unclipped, 10);
    h.runLayer(layer);

    EXPECT_EQ(outer->getLastScissorRect(), Rect(50, 50, 100, 50));
    ASSERT_TRUE(innerChild->scissorOn);
    EXPECT_EQ(innerChild->scissor, Rect(125, 75, 25, 25));  // cut by the outer rectangle
    ASSERT_TRUE(afterInner->scissorOn);
    EXPECT_EQ(afterInner->scissor, Rect(50, 50, 100, 50));  // the outer one is back
    EXPECT_EQ(nowhere->scissor.size, Size(0, 0));
    EXPECT_FALSE(unclipped->scissorOn);
    EXPECT_FALSE(h.view()->isScissorEnabled());
    Rect r;
    ASSERT_TRUE(ClippingNode::clipRectForNode(innerChild, &r));
    EXPECT_EQ(r, Rect(125, 75, 25, 25));

    // A scissor someone else switched on is restored as it was.
    h.view()->setScissorInPoints(Rect(0, 0, 720, 1280));
    outer->visit();
    EXPECT_TRUE(h.view()->isScissorEnabled());
    EXPECT_EQ(h.view()->getScissorRect(), Rect(0, 0, 720, 1280));
}
