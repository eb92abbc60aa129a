/*
 * Checks how a nine-patch cuts a picture into nine parts and lays them out for a wanted size. The
 * fixture lists two pictures in a fresh manifest, and each test builds a nine-patch from one of
 * them or from a sheet frame. Two things are compared: where a part sits, counted from the bottom
 * left, and which piece of the texture it shows, counted from the top. The remaining tests cover
 * colour and opacity, refused sources, and textures that outlive a purge of their cache.
 */
#include <gtest/gtest.h>

#include "engine/FileUtils.h"
#include "engine/Scale9Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/TextureCache.h"
#include "support/EngineHarness.h"

using namespace engine;
using vqtest::EngineHarness;

namespace {

// googletest builds a new fixture for every test, so each gets its own harness and manifest.
class Scale9SpriteTest : public ::testing::Test {
protected:
    // Runs once the harness exists, since it needs its temporary directory, and before the test
    // body asks for a picture.
    void SetUp() override {
        FileUtils::getInstance()->writeStringToFile(h.tempDir() + "/assets/manifest.tsv",
                                                    "Images/slot.png\timage\t30x30\n"
                                                    "Images/sheet.png\timage\t100x100\n");
    }
    // A part's rectangle in its nine-patch's space.
    static Rect placed(const Scale9Sprite* s, Scale9Sprite::Part part) {
        const Sprite* p = s->getPart(part);
        // A hidden part is reported as an empty rectangle, so the tests can compare hidden and
        // shown parts in the same way.
        return p->isVisible() ? p->boundingBox() : Rect();
    }

    EngineHarness h;
};

}  // namespace

// The corners stay 10 x 10 and the middle takes what is left: 100 - 20 = 80 across and 50 - 20 =
// 30 up.
TEST_F(Scale9SpriteTest, CornersKeepTheirSizeAndTheMiddleStretches) {
    // The empty first rectangle stands for the whole picture; the second is the stretching middle,
    // which leaves 10 on each side of the 30 x 30 slot.
    Scale9Sprite* s = Scale9Sprite::create("Images/slot.png", Rect(), Rect(10, 10, 10, 10));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(30, 30));
    EXPECT_EQ(s->getAnchorPoint(), Point(0.5f, 0.5f));
    s->setPreferredSize(Size(100, 50));
    EXPECT_EQ(s->getContentSize(), Size(100, 50));
    struct Case {
        Scale9Sprite::Part part;
        Rect placed;
    };
    // Here y counts from the bottom, so the top row sits at 50 - 10 = 40.
    const Case cases[] = {
        {Scale9Sprite::kBottomLeft, Rect(0, 0, 10, 10)},   {Scale9Sprite::kBottom, Rect(10, 0, 80, 10)},
        {Scale9Sprite::kBottomRight, Rect(90, 0, 10, 10)}, {Scale9Sprite::kLeft, Rect(0, 10, 10, 30)},
        {Scale9Sprite::kCentre, Rect(10, 10, 80, 30)},     {Scale9Sprite::kRight, Rect(90, 10, 10, 30)},
        {Scale9Sprite::kTopLeft, Rect(0, 40, 10, 10)},     {Scale9Sprite::kTop, Rect(10, 40, 80, 10)},
        {Scale9Sprite::kTopRight, Rect(90, 40, 10, 10)},
    };
    for (const Case& c : cases) EXPECT_EQ(placed(s, c.part), c.placed) << c.part;
    // Texture rows run from the top: the top-left corner is the picture's first 10 x 10.
    EXPECT_EQ(s->getPart(Scale9Sprite::kTopLeft)->getTextureRect(), Rect(0, 0, 10, 10));
    EXPECT_EQ(s->getPart(Scale9Sprite::kBottomRight)->getTextureRect(), Rect(20, 20, 10, 10));
}

// The corners need 20 each way but get only 10, so they shrink by half to 5 x 5 and nothing
// remains for the middle.
TEST_F(Scale9SpriteTest, SmallerThanTheCornersShrinksThemAndHidesTheMiddle) {
    Scale9Sprite* s = Scale9Sprite::create("Images/slot.png", Rect(), Rect(10, 10, 10, 10));
    s->setPreferredSize(Size(10, 10));
    EXPECT_EQ(placed(s, Scale9Sprite::kBottomLeft), Rect(0, 0, 5, 5));
    EXPECT_EQ(placed(s, Scale9Sprite::kTopRight), Rect(5, 5, 5, 5));
    EXPECT_EQ(placed(s, Scale9Sprite::kCentre), Rect());
    // A negative size is raised to zero instead of being kept or mirrored.
    s->setPreferredSize(Size(-4, -4));
    EXPECT_EQ(s->getContentSize(), Size(0, 0));
}

TEST_F(Scale9SpriteTest, InsetsDefaultToThirdsAndAreCutToThePicture) {
    Scale9Sprite* thirds = Scale9Sprite::create("Images/slot.png");
    ASSERT_NE(thirds, nullptr);
    // Without insets each cut falls at a third: 30 / 3 = 10.
    EXPECT_EQ(thirds->getPart(Scale9Sprite::kCentre)->getTextureRect(), Rect(10, 10, 10, 10));
    // The middle asked for reaches past the picture and is cut to what exists: 30 - 20 = 10 wide
    // and 30 - 25 = 5 high.
    Scale9Sprite* wild = Scale9Sprite::create(Rect(20, 25, 50, 50), "Images/slot.png");
    ASSERT_NE(wild, nullptr);
    EXPECT_EQ(wild->getPart(Scale9Sprite::kCentre)->getTextureRect(), Rect(20, 25, 10, 5));
    wild->setPreferredSize(Size(60, 60));
    EXPECT_EQ(placed(wild, Scale9Sprite::kTopRight), Rect());  // the cut left no right column
}

// The insets count from the frame's corner, not the sheet's, so the middle starts at (40 + 10, 20
// + 10) in the texture.
TEST_F(Scale9SpriteTest, FromASheetFrameTheRectangleIsTheFrames) {
    SpriteFrame* frame = SpriteFrame::create("Images/sheet.png", Rect(40, 20, 30, 30));
    ASSERT_NE(frame, nullptr);
    Scale9Sprite* s = Scale9Sprite::createWithSpriteFrame(frame, Rect(10, 10, 10, 10));
    ASSERT_NE(s, nullptr);
    // The size comes from the frame and not from the 100 x 100 sheet.
    EXPECT_EQ(s->getOriginalSize(), Size(30, 30));
    EXPECT_EQ(s->getPart(Scale9Sprite::kTopLeft)->getTextureRect(), Rect(40, 20, 10, 10));
    EXPECT_EQ(s->getPart(Scale9Sprite::kCentre)->getTextureRect(), Rect(50, 30, 10, 10));
}

// Values set on the nine-patch must show in what each part displays, also when it hangs under a
// parent.
TEST_F(Scale9SpriteTest, OpacityAndColourReachEveryPart) {
    Scale9Sprite* s = Scale9Sprite::create("Images/slot.png");
    Node* parent = Node::create();
    parent->addChild(s);
    s->setOpacity(100);
    s->setColor(Color3B(200, 100, 50));
    // Walks the enum by number, so it relies on the parts being numbered without gaps from
    // kBottomLeft to kTopRight.
    for (int p = Scale9Sprite::kBottomLeft; p <= Scale9Sprite::kTopRight; ++p) {
        const Sprite* part = s->getPart(static_cast<Scale9Sprite::Part>(p));
        EXPECT_EQ(part->getDisplayedOpacity(), 100) << p;
        EXPECT_EQ(part->getDisplayedColor(), Color3B(200, 100, 50)) << p;
    }
}

// An unlisted picture, a null frame and an unknown frame name all give null, so callers have to
// check the result.
TEST_F(Scale9SpriteTest, MissingPictureOrFrameGivesNull) {
    EXPECT_EQ(Scale9Sprite::create("Images/not_listed.png"), nullptr);
    EXPECT_EQ(Scale9Sprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(Scale9Sprite::createWithSpriteFrameName("no_such_frame.png"), nullptr);
}

TEST_F(Scale9SpriteTest, PartsSurviveACachePurge) {
    Scale9Sprite* s = Scale9Sprite::create("Images/slot.png");
    // Keeps the nine-patch alive by the test's own reference; the release at the end balances it.
    s->retain();
    // The cache drops its textures here, so the one checked below has to be kept by the nine-patch
    // and its parts.
    TextureCache::getInstance()->removeAllTextures();
    ASSERT_NE(s->getTexture(), nullptr);
    EXPECT_EQ(s->getTexture()->getPixelsWide(), 30u);
    // The parts must still share the nine-patch's own texture object after the purge.
    EXPECT_EQ(s->getPart(Scale9Sprite::kCentre)->getTexture(), s->getTexture());
    s->release();
}
