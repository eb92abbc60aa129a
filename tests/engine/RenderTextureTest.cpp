// Render textures: what is drawn between begin() and end() is recorded in the picture's own space,
// which is what outlined texts are made of.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/LabelTTF.h"
#include "engine/Layer.h"
#include "engine/RenderTexture.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "support/AssetFixtures.h"

using namespace engine;
using vqtest::EngineHarness;

// An outline: the label drawn 24 times around the picture's centre, then put back where it was.
TEST(RenderTexture, RecordsALabelDrawnAroundTheCentreForAnOutline) {
    EngineHarness h;
    Layer* layer = Layer::create();
    LabelTTF* label = LabelTTF::create("Hello", "font", 20.f);
    ASSERT_NE(label, nullptr);
    label->setPosition(300, 400);
    layer->addChild(label);
    h.runLayer(layer);
    const Size text = label->getContentSize();
    // The numbers below rest on this size: the picture is 56 x 30 and half the label's width is
    // 25.
    ASSERT_EQ(text, Size(50, 24));
    // How far the outline reaches beyond the text; the picture gets this margin on every side.
    const float size = 3.f;

    RenderTexture* rt = RenderTexture::create(static_cast<int>(text.width + 2 * size),
                                              static_cast<int>(text.height + 2 * size));
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->getContentSize(), Size(56, 30));
    ASSERT_NE(rt->getSprite(), nullptr);
    EXPECT_EQ(rt->getSprite()->getTexture()->getContentSize(), Size(56, 30));
    EXPECT_EQ(rt->getSprite()->getParent(), rt);
    // The picture's sprite sits at the middle of the render texture, half of 56 by half of 30.
    EXPECT_EQ(rt->getSprite()->getPosition(), Point(28, 15));

    // The loop moves the label itself rather than a copy, so its place has to be kept and restored
    // after end().
    const Point saved = label->getPosition();
    // The middle of the picture: 3 + 25 = 28 and 3 + 12 = 15.
    const Point centre(size + text.width * 0.5f, size + text.height * 0.5f);
    std::vector<Point> placed;
    rt->begin();
    EXPECT_EQ(RenderTexture::getActive(), rt);
    // Steps of 15 degrees give 360 / 15 = 24 positions. With sine on x and cosine on y, the first
    // lies straight above the centre, at (28, 18).
    for (int deg = 0; deg < 360; deg += 15) {
        const float a = static_cast<float>(deg) * 3.14159265f / 180.f;
        const Point p(centre.x + std::sin(a) * size, centre.y + std::cos(a) * size);
        placed.push_back(p);
        label->setPosition(p);
        // Visiting the label by hand between begin() and end() is what records it, once for each
        // position.
        label->visit();
    }
    rt->end();
    label->setPosition(saved);
    EXPECT_EQ(RenderTexture::getActive(), nullptr);
    // end() has to leave no observer behind, or later ordinary visits would still be reported to
    // one.
    EXPECT_EQ(Node::getVisitObserver(), nullptr);

    const auto& drawn = rt->getDrawnNodes();
    ASSERT_EQ(drawn.size(), 24u);
    for (size_t i = 0; i < drawn.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(drawn[i].type, "LabelTTF");
        EXPECT_EQ(drawn[i].text, "Hello");
        EXPECT_NEAR(drawn[i].position.x, placed[i].x, 1e-4);
        EXPECT_NEAR(drawn[i].position.y, placed[i].y, 1e-4);
        // The position is the label's middle, so the box starts 25 to its left. At the far left
        // the middle is at 28 - 3 = 25 and the box begins at 0; at the far right it ends at 31 +
        // 25 = 56, which fills the picture exactly.
        EXPECT_NEAR(drawn[i].box.origin.x, placed[i].x - 25.f, 1e-4);
        EXPECT_EQ(drawn[i].box.size, text);
        // Inside the picture.
        EXPECT_GE(drawn[i].box.getMinX(), -1e-4);
        EXPECT_LE(drawn[i].box.getMaxX(), 56.f + 1e-4);
    }
    // The ordinary draw pass records nothing more, and the label is back on screen where it was.
    layer->addChild(rt);
    h.step();
    EXPECT_EQ(rt->getDrawnNodes().size(), 24u);
    EXPECT_EQ(label->getLastWorldTransform().apply(label->getAnchorPointInPoints()), Point(300, 400));
}

// Records a group with a child, then the child alone in a nested render texture, then the child
// alone in the outer one again.
TEST(RenderTexture, PlacesChildrenUnderTheNodeDrawnAndNests) {
    EngineHarness h;
    ASSERT_TRUE(vqtest::writeManifest(h, "ui/icon.png\timage\t10x10\n"));
    Layer* layer = Layer::create();
    layer->setPosition(500, 500);  // where the group sits on screen does not matter
    Node* group = Node::create();
    group->setPosition(20, 10);
    Sprite* icon = Sprite::create("ui/icon.png");
    icon->setPosition(5, 5);
    group->addChild(icon);
    layer->addChild(group);
    h.runLayer(layer);

    RenderTexture* outer = RenderTexture::create(100, 100);
    RenderTexture* inner = RenderTexture::create(16, 16);
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(inner, nullptr);
    outer->beginWithClear(0, 0, 0, 0.5f);
    // Records the group and its icon, two entries. The node visited is the root of the recording:
    // its own position counts, its parent's does not, so the icon lands at (20 + 5, 10 + 5).
    group->visit();
    // While the inner one is open it takes the recording over, so the visit below adds nothing to
    // the outer one, which ends with three entries and not four.
    inner->begin();
    icon->visit();
    inner->end();
    // Ending the inner one hands the recording back to the one that was open before it.
    EXPECT_EQ(RenderTexture::getActive(), outer);
    icon->visit();
    outer->end();

    const auto& o = outer->getDrawnNodes();
    ASSERT_EQ(o.size(), 3u);
    EXPECT_EQ(o[0].type, "Node");
    EXPECT_EQ(o[1].type, "Sprite");
    EXPECT_EQ(o[1].position, Point(25, 15));  // under the group
    // The 10 x 10 icon is centred on (25, 15), so its box starts 5 to the left and 5 below.
    EXPECT_EQ(o[1].box, Rect(20, 10, 10, 10));
    EXPECT_EQ(o[2].position, Point(5, 5));  // drawn by itself: its own position
    ASSERT_EQ(inner->getDrawnNodes().size(), 1u);
    EXPECT_EQ(inner->getDrawnNodes()[0].position, Point(5, 5));
    EXPECT_FLOAT_EQ(outer->getClearColor().a, 0.5f);

    // Clearing also works outside begin() and end(), and drops what was recorded.
    outer->clear(1, 1, 1, 1);
    EXPECT_TRUE(outer->getDrawnNodes().empty());
    outer->end();  // without begin: nothing
    EXPECT_FALSE(outer->isDrawing());

    // A render texture freed while drawing stops recording.
    RenderTexture* doomed = RenderTexture::create(4, 4);
    // Without this reference the pool's clear below would free the object at once. With it, the
    // test holds the last one and release() destroys the object in the middle of drawing. The
    // clear may also free outer and inner, so neither is used after it.
    doomed->retain();
    AutoreleasePool::getInstance()->clear();
    doomed->begin();
    EXPECT_EQ(RenderTexture::getActive(), doomed);
    doomed->release();
    EXPECT_EQ(RenderTexture::getActive(), nullptr);
    EXPECT_EQ(Node::getVisitObserver(), nullptr);
}

// Zero and negative sides give null, as does 5000 x 5000, which is 25 million pixels; the smallest
// real picture, 1 x 1, is accepted.
TEST(RenderTexture, RefusesSizesWithoutPixelsOrPastTheCap) {
    EngineHarness h;
    EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
    EXPECT_EQ(RenderTexture::create(10, -1), nullptr);
    EXPECT_EQ(RenderTexture::create(5000, 5000), nullptr);
    EXPECT_NE(RenderTexture::create(1, 1), nullptr);
}
