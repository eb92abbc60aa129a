// Sprites and sprite frames: what they show, their sizes, and that they outlive cache purges.

#include <gtest/gtest.h>

#include <string>

#include "engine/ActionFlip.h"
#include "engine/FileUtils.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "support/EngineHarness.h"
#include "support/ImageFiles.h"

using namespace engine;
using vqtest::EngineHarness;

namespace {

// A 64 x 32 sheet on disk as "fx/sheet.png".
Texture2D* sheet(const EngineHarness& h) {
    // A helper that returns a value cannot use ASSERT, so a failed write is only noted here;
    // callers that depend on the texture check the pointer.
    EXPECT_TRUE(vqtest::writeBytes(h.tempDir() + "/assets/fx/sheet.png", vqtest::makePng(64, 32)));
    return TextureCache::getInstance()->addImage("fx/sheet.png");
}

}  // namespace

// Goes through the ways to make a sprite and what each takes its size from: the whole texture or
// the given rectangle.
TEST(Sprite, IsMadeFromAFileATextureOrARectangleOfOne) {
    EngineHarness h;
    Texture2D* tex = sheet(h);
    ASSERT_NE(tex, nullptr);

    Sprite* whole = Sprite::create("fx/sheet.png");
    ASSERT_NE(whole, nullptr);
    EXPECT_STREQ(whole->getTypeName(), "Sprite");
    EXPECT_EQ(whole->getAnchorPoint(), Point(0.5f, 0.5f));
    // The cache hands out one texture for each path, so the sprite made from the file name shares
    // the very object that sheet() returned.
    EXPECT_EQ(whole->getTexture(), tex);
    EXPECT_EQ(whole->getContentSize(), Size(64, 32));
    EXPECT_EQ(whole->getTextureRect(), Rect(0, 0, 64, 32));

    Sprite* part = Sprite::create("fx/sheet.png", Rect(16, 0, 16, 24));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->getContentSize(), Size(16, 24));
    Sprite* fromTex = Sprite::createWithTexture(tex, Rect(0, 8, 10, 10));
    ASSERT_NE(fromTex, nullptr);
    EXPECT_EQ(fromTex->getContentSize(), Size(10, 10));
    EXPECT_EQ(Sprite::createWithTexture(tex)->getContentSize(), Size(64, 32));

    // A missing file, a null texture and a null frame all give a null pointer, while create()
    // without arguments gives a valid sprite that shows nothing.
    EXPECT_EQ(Sprite::create("fx/missing.png"), nullptr);
    EXPECT_EQ(Sprite::create("fx/missing.png", Rect(0, 0, 1, 1)), nullptr);
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);

    Sprite* empty = Sprite::create();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getTexture(), nullptr);
    EXPECT_EQ(empty->displayFrame(), nullptr);
    // Without a texture there is no rectangle to set the size, so it can be given by hand.
    empty->setContentSize(Size(30, 40));
    EXPECT_EQ(empty->getContentSize(), Size(30, 40));
}

TEST(Sprite, TextureRectDrivesTheContentSizeAndSetTextureKeepsIt) {
    EngineHarness h;
    Texture2D* tex = sheet(h);
    // The second picture exists only as a manifest line, whose 100 x 100 differs from the sheet
    // and so reveals which size a sprite took.
    ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile(h.tempDir() + "/assets/manifest.tsv",
                                                            "fx/other.png\timage\t100x100\n"));
    Texture2D* other = TextureCache::getInstance()->addImage("fx/other.png");
    ASSERT_NE(other, nullptr);

    Sprite* s = Sprite::createWithTexture(tex);
    s->setTextureRect(Rect(8, 8, 20, 12));
    EXPECT_EQ(s->getContentSize(), Size(20, 12));
    s->setTexture(other);  // swapping pictures keeps the rectangle
    EXPECT_EQ(s->getTexture(), other);
    EXPECT_EQ(s->getTextureRect(), Rect(8, 8, 20, 12));
    EXPECT_EQ(s->getContentSize(), Size(20, 12));

    Sprite* blank = Sprite::create();
    blank->setTexture(other);  // a sprite with nothing yet shows the whole texture
    EXPECT_EQ(blank->getContentSize(), Size(100, 100));
}

// Switches one sprite between two frames. The second is rotated and trimmed: 14 x 12 points of
// picture, offset by (1, -2) inside an original size of 20 x 20.
TEST(Sprite, DisplayFramesSetTextureRectOffsetAndSize) {
    EngineHarness h;
    Texture2D* tex = sheet(h);
    SpriteFrame* idle = SpriteFrame::createWithTexture(tex, Rect(0, 0, 16, 16));
    SpriteFrame* hit =
        SpriteFrame::createWithTexture(tex, Rect(16, 0, 14, 12), true, Point(1, -2), Size(20, 20));
    ASSERT_NE(idle, nullptr);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(SpriteFrame::createWithTexture(nullptr, Rect(0, 0, 1, 1)), nullptr);
    EXPECT_EQ(SpriteFrame::create("fx/missing.png", Rect(0, 0, 1, 1)), nullptr);

    Sprite* s = Sprite::createWithSpriteFrame(idle);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(16, 16));
    EXPECT_TRUE(s->isFrameDisplayed(idle));
    EXPECT_FALSE(s->isFrameDisplayed(hit));
    // The sprite returns the frame object it was given, not an equal copy.
    EXPECT_EQ(s->displayFrame(), idle);

    s->setDisplayFrame(hit);
    EXPECT_EQ(s->getContentSize(), Size(20, 20));  // the untrimmed size
    EXPECT_EQ(s->getTextureRect(), Rect(16, 0, 14, 12));
    EXPECT_TRUE(s->isTextureRectRotated());
    EXPECT_EQ(s->getOffsetPosition(), Point(1, -2));
    EXPECT_TRUE(s->isFrameDisplayed(hit));
    EXPECT_FALSE(s->isFrameDisplayed(idle));
    // A null frame is ignored, and the sprite goes on showing the last one.
    s->setDisplayFrame(nullptr);
    EXPECT_EQ(s->displayFrame(), hit);

    // After a plain rectangle change the sprite no longer shows that frame.
    s->setTextureRect(Rect(0, 16, 8, 8));
    EXPECT_FALSE(s->isFrameDisplayed(hit));
    // With no stored frame that fits, displayFrame() describes the current texture and rectangle
    // in another frame object. That one counts as displayed although it was never passed to
    // setDisplayFrame().
    SpriteFrame* now = s->displayFrame();
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, hit);
    EXPECT_EQ(now->getRect(), Rect(0, 16, 8, 8));
    EXPECT_TRUE(s->isFrameDisplayed(now));
}

TEST(SpriteFrameCache, LooksUpByExactNameAndPurgesLeaveUsersIntact) {
    EngineHarness h;
    Texture2D* tex = sheet(h);
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    frames->addSpriteFrame(SpriteFrame::createWithTexture(tex, Rect(0, 0, 32, 32)), "hero_01.png");
    // The file name ties this frame to hero.plist, so removing that file's frames takes it along.
    // The first frame was added without one and survives.
    frames->addSpriteFrame(SpriteFrame::createWithTexture(tex, Rect(32, 0, 32, 32)), "hero_02.png",
                           "hero.plist");
    frames->markFileLoaded("hero.plist");

    EXPECT_NE(frames->spriteFrameByName("hero_01.png"), nullptr);
    // Names are compared with their case, so neither spelling with other capitals finds the frame.
    EXPECT_EQ(frames->spriteFrameByName("Hero_01.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("HERO_01.png"), nullptr);
    Sprite* hero = Sprite::createWithSpriteFrameName("hero_02.png");
    ASSERT_NE(hero, nullptr);
    // The running scene now holds the sprite, which keeps it alive through the steps below.
    h.runLayer(hero);
    SpriteFrame* shown = hero->displayFrame();

    // Removing a file's frames also clears its loaded mark, so a later load is not taken for a
    // repeat.
    frames->removeSpriteFramesFromFile("hero.plist");
    EXPECT_EQ(frames->spriteFrameByName("hero_02.png"), nullptr);
    EXPECT_NE(frames->spriteFrameByName("hero_01.png"), nullptr);
    EXPECT_FALSE(frames->isFileLoaded("hero.plist"));

    // Both caches emptied in the middle of play: the sprite still has its frame and texture.
    frames->removeSpriteFrames();
    TextureCache::getInstance()->removeAllTextures();
    // The step also lets go of autoreleased objects. What can still be reached afterwards is held
    // by the sprite itself and not by a temporary reference.
    h.step();
    EXPECT_EQ(frames->getSpriteFrameCount(), 0u);
    EXPECT_EQ(hero->displayFrame(), shown);
    EXPECT_EQ(shown->getTexture(), hero->getTexture());
    EXPECT_EQ(hero->getTexture()->getContentSize(), Size(64, 32));
    EXPECT_EQ(hero->getContentSize(), Size(32, 32));

    // Replacing a name lets the old frame go when nobody else holds it.
    frames->addSpriteFrame(SpriteFrame::createWithTexture(hero->getTexture(), Rect(0, 0, 1, 1)), "dot");
    frames->addSpriteFrame(SpriteFrame::createWithTexture(hero->getTexture(), Rect(0, 0, 2, 2)), "dot");
    h.step();
    ASSERT_NE(frames->spriteFrameByName("dot"), nullptr);
    EXPECT_EQ(frames->spriteFrameByName("dot")->getRect(), Rect(0, 0, 2, 2));
    // The reference from creation was autoreleased and went with the step above, so the single one
    // left belongs to the cache.
    EXPECT_EQ(frames->spriteFrameByName("dot")->getReferenceCount(), 1u);
    frames->removeSpriteFrameByName("dot");
    EXPECT_FALSE(frames->hasSpriteFrame("dot"));
}

// Runs flips in both directions and checks the flags after one frame each, since a flip takes
// effect at once and has no duration.
TEST(Sprite, FlipActionsSetTheFlagsAndReverseUndoesThem) {
    EngineHarness h;
    Sprite* s = Sprite::create();
    Node* plain = Node::create();
    Scene* scene = Scene::create();
    scene->addChild(s);
    scene->addChild(plain);
    h.runScene(scene);

    FlipX* flip = FlipX::create(true);
    FlipX* back = flip->reverse();
    // The reversed action is autoreleased and would be gone after the first step unless it is
    // retained. The matching release() comes once runAction() has taken it over.
    back->retain();  // run after `flip` is done and gone
    s->runAction(flip);
    // Running the clone instead of the original shows that a copy keeps the flag it was made with.
    s->runAction(FlipY::create(true)->clone());
    plain->runAction(FlipX::create(true));  // not a sprite: nothing to flip
    h.step();
    EXPECT_TRUE(s->isFlipX());
    EXPECT_TRUE(s->isFlipY());

    s->runAction(back);
    back->release();
    // Reversing an action made with true gives one that sets false, so both flags are cleared
    // again.
    s->runAction(FlipY::create(true)->reverse());
    h.step();
    EXPECT_FALSE(s->isFlipX());
    EXPECT_FALSE(s->isFlipY());
    // Finished flips are taken off the sprite, so none of the four stays behind.
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
}

TEST(Sprite, KeepsBlendOpacityAndColour) {
    EngineHarness h;
    Sprite* s = Sprite::create();
    const BlendFunc additive{0x0302, 1};
    s->setBlendFunc(additive);
    EXPECT_EQ(s->getBlendFunc(), additive);
    s->setOpacity(90);
    s->setColor(Color3B::RED);
    EXPECT_EQ(s->getOpacity(), 90);
    // The sprite has no parent to dim it, so the displayed opacity equals its own.
    EXPECT_EQ(s->getDisplayedOpacity(), 90);
    EXPECT_EQ(s->getColor(), Color3B::RED);
}
