// Sprite sheets and frame animations: sheets of every format, animation lists, the Animate action's
// frame timing and restore, the manifest's placeholders, and cache purges while animations run.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/AnimationCache.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "support/AssetFixtures.h"

using namespace engine;
using vqtest::EngineHarness;

namespace {

// Loads sprite sheets and animation lists into the engine's shared caches, plays the animations on
// sprites and checks which frame shows after each step. A sheet fills the sprite-frame cache by
// name, an animation list builds animations from those names, and an Animate action puts their
// frames on a sprite as the harness steps the scene. A test therefore sets up a harness, then the
// fixture files or a manifest, and loads the sheets before it asks for a frame. The caches are
// singletons, and the exact counts rely on them starting empty in each test.
SpriteFrame* frame(const char* name) { return SpriteFrameCache::getInstance()->spriteFrameByName(name); }

// A sprite showing `initial` in a running scene.
Sprite* spriteOnStage(EngineHarness& h, const char* initial) {
    // Gives null when no loaded sheet has the name, so the sheets have to be read first. The layer
    // owns the sprite that is returned.
    Sprite* s = Sprite::createWithSpriteFrameName(initial);
    if (!s) return nullptr;
    Layer* layer = Layer::create();
    layer->addChild(s);
    h.runLayer(layer);
    return s;
}

}  // namespace

TEST(SpriteSheet, EveryFormatGivesItsFrames) {
    EngineHarness h;
    ASSERT_TRUE(vqtest::installFixtures(h, "engine/anims", "anims"));
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("anims/hero_walk.plist"));
    ASSERT_TRUE(cache->addSpriteFramesWithFile("anims/legacy0.plist"));
    ASSERT_TRUE(cache->addSpriteFramesWithFile("anims/packed3.plist"));
    // Names are counted, not frame objects: the third sheet adds 2 for one frame and its alias.
    EXPECT_EQ(cache->getSpriteFrameCount(), 5u + 1u + 2u);

    // The rectangle is the part kept in the texture after trimming, and the original size is the
    // one before it: walk_02.png keeps 30 of its 32 columns.
    struct Case {
        const char* name;
        Rect rect;
        Point offset;
        Size original;
        bool rotated;
    } cases[] = {
        {"walk_01.png", Rect(0, 0, 32, 32), Point(0, 0), Size(32, 32), false},
        {"walk_02.png", Rect(32, 0, 30, 32), Point(1, 0), Size(32, 32), false},
        {"walk_03.png", Rect(64, 0, 32, 32), Point(0, 0), Size(32, 32), true},
        {"stand.png", Rect(0, 32, 40, 30), Point(0, -1), Size(40, 32), false},
        {"old.png", Rect(16, 8, 16, 12), Point(1.5f, -2), Size(18, 20), false},     // format 0
        {"gem_red.png", Rect(40, 32, 20, 22), Point(1, -1), Size(24, 24), true},    // format 3
        {"gem_alias.png", Rect(40, 32, 20, 22), Point(1, -1), Size(24, 24), true},  // its alias
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpriteFrame* f = frame(c.name);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->getRect(), c.rect);
        EXPECT_EQ(f->getOffset(), c.offset);
        EXPECT_EQ(f->getOriginalSize(), c.original);
        EXPECT_EQ(f->isRotated(), c.rotated);
        ASSERT_NE(f->getTexture(), nullptr);
        // The three sheets name the same picture, so one texture path fits each row.
        EXPECT_EQ(f->getTexture()->getPath(), "anims/hero_walk.png");
        EXPECT_FALSE(f->getTexture()->isPlaceholder());
        EXPECT_EQ(f->getTexture()->getContentSize(), Size(128, 64));
    }
    // An alias is a second name for the same object, not a copy.
    EXPECT_EQ(frame("gem_red.png"), frame("gem_alias.png"));

    // A sprite shows the untrimmed size.
    Sprite* s = Sprite::createWithSpriteFrameName("walk_02.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(32, 32));

    // Reading a sheet again keeps the frames it has and fills in the ones removed since.
    SpriteFrame* kept = frame("walk_01.png");
    cache->removeSpriteFrameByName("walk_02.png");
    // A sheet already marked as loaded is still read again, or the removed frame would stay
    // missing.
    ASSERT_TRUE(cache->addSpriteFramesWithFile("anims/hero_walk.plist"));
    EXPECT_EQ(frame("walk_01.png"), kept);
    EXPECT_NE(frame("walk_02.png"), nullptr);
}

TEST(SpriteSheet, TextureComesFromTheCallerTheMetadataOrTheListName) {
    EngineHarness h;
    ASSERT_TRUE(vqtest::installFixtures(h, "engine/anims", "anims"));
    const std::string noMetadata =
        "<plist><dict><key>frames</key><dict><key>x.png</key><dict><key>frame</key>"
        "<string>{{0,0},{8,8}}</string></dict></dict></dict></plist>";
    ASSERT_TRUE(vqtest::writeAsset(h, "ui/plain.plist", noMetadata));
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();

    // The texture named by the caller wins: this sheet's own metadata points to hero_walk.png, as
    // the test above shows.
    ASSERT_TRUE(cache->addSpriteFramesWithFile("anims/legacy0.plist", "anims/digits.png"));
    EXPECT_EQ(frame("old.png")->getTexture()->getPath(), "anims/digits.png");

    // No metadata: the list's own name with ".png", which here is neither a file nor listed.
    EXPECT_FALSE(cache->addSpriteFramesWithFile("ui/plain.plist"));
    // A failed load leaves no mark and no frames behind, so the same path can be tried again once
    // its texture is known.
    EXPECT_FALSE(cache->isFileLoaded("ui/plain.plist"));
    EXPECT_EQ(frame("x.png"), nullptr);
    // Listing the picture in the manifest is enough; no picture file is written, and the same
    // sheet now loads.
    ASSERT_TRUE(vqtest::writeManifest(h, "ui/plain.png\timage\t16x16\n"));
    ASSERT_TRUE(cache->addSpriteFramesWithFile("ui/plain.plist"));
    EXPECT_TRUE(cache->isFileLoaded("ui/plain.plist"));
    ASSERT_NE(frame("x.png"), nullptr);
    EXPECT_EQ(frame("x.png")->getTexture()->getPath(), "ui/plain.png");
    EXPECT_EQ(frame("x.png")->getOriginalSize(), Size(8, 8));  // no sourceSize: the rectangle's
}

TEST(SpriteSheet, CorruptOrUnsafeSheetsAddNothing) {
    EngineHarness h;
    ASSERT_TRUE(vqtest::installFixtures(h, "engine/anims", "anims"));
    // The eight bytes of the PNG signature followed by ten of plain text, 18 in all: it starts
    // like a picture but cannot be decoded.
    ASSERT_TRUE(vqtest::writeAsset(h, "anims/garbage.png", std::string("\x89PNG\r\n\x1a\nnot really", 18)));
    // Builds the text of a sheet from its entries, texture name and format number, so that a case
    // can differ from a good sheet in one place.
    auto sheet = [](const std::string& entries, const std::string& texture, const std::string& format) {
        return "<plist><dict><key>frames</key><dict>" + entries +
               "</dict><key>metadata</key><dict><key>format</key><integer>" + format +
               "</integer><key>textureFileName</key><string>" + texture + "</string></dict></dict></plist>";
    };
    // A valid entry placed beside the faulty ones shows that one bad entry refuses the whole
    // sheet, not just itself.
    const std::string good = "<key>ok.png</key><dict><key>frame</key><string>{{0,0},{8,8}}</string></dict>";
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"truncated", sheet(good, "hero_walk.png", "2").substr(0, 60)},
        {"frames not a dict", "<plist><dict><key>frames</key><array/></dict></plist>"},
        {"no frames", "<plist><dict><key>metadata</key><dict/></dict></plist>"},
        {"one bad rectangle",
         sheet(good + "<key>bad.png</key><dict><key>frame</key><string>{{0,0},{8}}</string></dict>",
               "hero_walk.png", "2")},
        {"negative size",
         sheet("<key>bad.png</key><dict><key>x</key><integer>0</integer><key>y</key><integer>0"
               "</integer><key>width</key><integer>-4</integer><key>height</key><integer>4"
               "</integer></dict>",
               "hero_walk.png", "0")},
        {"entry of no known format",
         sheet(good + "<key>odd.png</key><dict><key>where</key><string>here</string>"
                      "</dict>",
               "hero_walk.png", "2")},
        {"unknown format", sheet(good, "hero_walk.png", "7")},
        {"texture outside the folders", sheet(good, "../../../etc/hosts", "2")},
        {"texture absolute", sheet(good, "/etc/hosts", "2")},
        {"texture not a picture", sheet(good, "garbage.png", "2")},
        {"texture missing", sheet(good, "nowhere.png", "2")},
    };
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Each case gets a path of its own, so nothing remembered about an earlier sheet can
        // answer for it.
        const std::string path = "anims/case" + std::to_string(i) + ".plist";
        ASSERT_TRUE(vqtest::writeAsset(h, path, cases[i].text));
        EXPECT_FALSE(cache->addSpriteFramesWithFile(path)) << cases[i].what;
        EXPECT_FALSE(cache->isFileLoaded(path)) << cases[i].what;
        // The count covers the earlier cases too: a single frame left behind by one of them would
        // show up in each case after it.
        EXPECT_EQ(cache->getSpriteFrameCount(), 0u) << cases[i].what;
    }
    EXPECT_FALSE(cache->addSpriteFramesWithFile("anims/not_there.plist"));
    EXPECT_FALSE(cache->addSpriteFramesWithFile(""));
    // The good entry alone loads, so the refusals above came from the fault in each case.
    ASSERT_TRUE(vqtest::writeAsset(h, "anims/good.plist", sheet(good, "hero_walk.png", "2")));
    EXPECT_TRUE(cache->addSpriteFramesWithFile("anims/good.plist"));
}

TEST(AnimationCache, ReadsBothLayoutsAndSkipsFramesNoSheetHas) {
    EngineHarness h;
    ASSERT_TRUE(vqtest::installFixtures(h, "engine/anims", "anims"));
    AnimationCache* cache = AnimationCache::getInstance();
    // Its "spritesheets" entry loads the frames.
    ASSERT_TRUE(cache->addAnimationsWithFile("anims/hero_anims.plist"));
    EXPECT_TRUE(SpriteFrameCache::getInstance()->isFileLoaded("anims/hero_walk.plist"));
    // The list is compared in order, so the names have to come back as idle, then walk.
    EXPECT_EQ(cache->getAnimationNames(),
              (std::vector<std::string>{"idle", "walk"}));  // "ghost" has no frame

    Animation* walk = cache->animationByName("walk");
    ASSERT_NE(walk, nullptr);
    ASSERT_EQ(walk->getFrameCount(), 4u);
    EXPECT_EQ(walk->getFrames().at(2)->getSpriteFrame(), frame("walk_03.png"));
    // The four frames last 1, 1, 2 and 1 units, and 5 units of 0.1 s make the 0.5 s duration.
    EXPECT_FLOAT_EQ(walk->getTotalDelayUnits(), 5.f);
    EXPECT_FLOAT_EQ(walk->getDuration(), 0.5f);
    EXPECT_TRUE(walk->getRestoreOriginalFrame());
    Animation* idle = cache->animationByName("idle");
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->getFrameCount(), 1u);
    EXPECT_EQ(idle->getLoops(), 2u);
    EXPECT_FALSE(idle->getRestoreOriginalFrame());

    ASSERT_TRUE(cache->addAnimationsWithFile("anims/hero_anims_v1.plist"));
    Animation* shuffle = cache->animationByName("shuffle");
    ASSERT_NE(shuffle, nullptr);
    EXPECT_EQ(shuffle->getFrameCount(), 2u);
    // This layout gives one delay for the whole animation: 2 frames of 0.25 s last 0.5 s.
    EXPECT_FLOAT_EQ(shuffle->getDelayPerUnit(), 0.25f);
    EXPECT_FLOAT_EQ(shuffle->getDuration(), 0.5f);

    // Replacing and removing by name; the cache's reference is the only one it drops.
    AutoreleasePool::getInstance()->clear();
    // The pool was emptied first so that no pending release blurs the count. The cache and this
    // test now hold one reference each, and replacing the entry leaves 1.
    walk->retain();
    // An animation without frames is accepted and takes the place of the one stored under the
    // name.
    cache->addAnimation(Animation::create(), "walk");
    EXPECT_NE(cache->animationByName("walk"), walk);
    EXPECT_EQ(walk->getReferenceCount(), 1u);
    walk->release();
    cache->removeAnimationByName("walk");
    EXPECT_EQ(cache->animationByName("walk"), nullptr);

    ASSERT_TRUE(vqtest::writeAsset(h, "anims/broken.plist", "<plist><dict><key>animations</key>"));
    // Well-formed text with a sheet's frames but no animations, to tell a wrong kind of list from
    // a broken one.
    ASSERT_TRUE(vqtest::writeAsset(h, "anims/sheet_only.plist",
                                   "<plist><dict><key>frames</key><dict/></dict></plist>"));
    const size_t before = cache->getAnimationCount();
    EXPECT_FALSE(cache->addAnimationsWithFile("anims/broken.plist"));
    EXPECT_FALSE(cache->addAnimationsWithFile("anims/sheet_only.plist"));
    EXPECT_FALSE(cache->addAnimationsWithFile("anims/none.plist"));
    EXPECT_EQ(cache->getAnimationCount(), before);
}

// A refill from a list read before builds new animations of the same shape, looks each frame up
// again (a frame replaced in the sprite-frame cache is the one used) and, once the list is patched,
// follows its new text.
TEST(AnimationCache, ARefillLooksFramesUpAgainAndFollowsAPatchedList) {
    EngineHarness h;
    ASSERT_TRUE(vqtest::installFixtures(h, "engine/anims", "anims"));
    AnimationCache* cache = AnimationCache::getInstance();
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addAnimationsWithFile("anims/hero_anims.plist"));
    Animation* first = cache->animationByName("walk");
    ASSERT_NE(first, nullptr);
    // Kept alive across the purge because it is compared with its successor; a freed object could
    // also have its address reused, which would make the two look the same.
    first->retain();

    SpriteFrame* other = SpriteFrame::create("anims/hero_walk.png", Rect(1, 2, 3, 4));
    ASSERT_NE(other, nullptr);
    // Adding under a name already taken replaces the frame, so the name now leads to the new one.
    frames->addSpriteFrame(other, "walk_02.png");
    cache->removeAllAnimations();
    ASSERT_TRUE(cache->addAnimationsWithFile("anims/hero_anims.plist"));
    Animation* again = cache->animationByName("walk");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, first) << "built anew";
    ASSERT_EQ(again->getFrameCount(), 4u);
    // Index 1 is walk_02.png, the replaced name. The refill finds the new frame, while the
    // animation built before still holds the old one.
    EXPECT_EQ(again->getFrames().at(1)->getSpriteFrame(), other);
    EXPECT_NE(first->getFrames().at(1)->getSpriteFrame(), other);
    EXPECT_FLOAT_EQ(again->getDuration(), first->getDuration());
    EXPECT_EQ(again->getRestoreOriginalFrame(), first->getRestoreOriginalFrame());
    EXPECT_EQ(again->getLoops(), first->getLoops());
    first->release();

    // The patched list: layout 1 (names and a delay), one frame left.
    ASSERT_TRUE(vqtest::writeAsset(h, "anims/hero_anims.plist",
                                   "<plist><dict><key>animations</key><dict><key>walk</key><dict>"
                                   "<key>frames</key><array><string>walk_04.png</string></array>"
                                   "<key>delay</key><real>0.3</real></dict></dict></dict></plist>"));
    // Emptying the cache also drops idle, which the patched list no longer has; the name check
    // below would find it otherwise.
    cache->removeAllAnimations();
    ASSERT_TRUE(cache->addAnimationsWithFile("anims/hero_anims.plist"));
    EXPECT_EQ(cache->getAnimationNames(), std::vector<std::string>{"walk"});
    Animation* patched = cache->animationByName("walk");
    ASSERT_NE(patched, nullptr);
    ASSERT_EQ(patched->getFrameCount(), 1u);
    EXPECT_EQ(patched->getFrames().at(0)->getSpriteFrame(), frame("walk_04.png"));
    EXPECT_FLOAT_EQ(patched->getDelayPerUnit(), 0.3f);
}

// Delays 1, 1, 2, 1 units of 0.1 s at 60 frames a second: frame k shows from the frame its start
// time is reached until the frame before the next one's, and the original frame comes back at the
// end.
TEST(Animate, ShowsEachFrameFromItsStartToTheNextAndRestoresTheOriginal) {
    EngineHarness h;
    ASSERT_TRUE(vqtest::installFixtures(h, "engine/anims", "anims"));
    ASSERT_TRUE(AnimationCache::getInstance()->addAnimationsWithFile("anims/hero_anims.plist"));
    Sprite* s = spriteOnStage(h, "stand.png");
    ASSERT_NE(s, nullptr);
    Animate* animate = Animate::create(AnimationCache::getInstance()->animationByName("walk"));
    ASSERT_NE(animate, nullptr);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.5f);
    s->runAction(animate);

    // Indexed by frame number from 1 to 30; slot 0 stays unused.
    const char* expected[31] = {};
    for (int n = 1; n <= 5; ++n) expected[n] = "walk_01.png";
    // The first delay of 0.1 s is reached on frame 6, and a start time that is just reached
    // already counts. The next starts follow at 0.2 s on frame 12 and, after the double delay, at
    // 0.4 s on frame 24.
    for (int n = 6; n <= 11; ++n) expected[n] = "walk_02.png";
    for (int n = 12; n <= 23; ++n) expected[n] = "walk_03.png";
    for (int n = 24; n <= 29; ++n) expected[n] = "walk_04.png";
    // The end at 0.5 s falls on frame 30, which shows the restored frame and not one last
    // walk_04.png.
    expected[30] = "stand.png";
    for (int n = 1; n <= 30; ++n) {
        h.step();
        EXPECT_TRUE(s->isFrameDisplayed(frame(expected[n])))
            << "frame " << n << " should show " << expected[n];
    }
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
    // Restoring brings back the frame's untrimmed size and its offset as well as its picture.
    EXPECT_EQ(s->getContentSize(), Size(40, 32));
    EXPECT_EQ(s->getOffsetPosition(), Point(0, -1));
}

TEST(Animate, LoopsWithoutRestoreEndOnTheLastFrameAndReverseRunsBackwards) {
    EngineHarness h;
    ASSERT_TRUE(vqtest::installFixtures(h, "engine/anims", "anims"));
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("anims/hero_walk.plist"));
    Sprite* s = spriteOnStage(h, "stand.png");
    ASSERT_NE(s, nullptr);
    // Three frames of 0.05 s (3 frames each at 60 a second), twice.
    Animation* anim = Animation::createWithSpriteFrames(
        {frame("walk_01.png"), nullptr, frame("walk_02.png"), frame("walk_03.png")}, 0.05f, 2);
    // The null in the list is left out, so four entries give three frames.
    ASSERT_EQ(anim->getFrameCount(), 3u);
    Animate* forward = Animate::create(anim);
    // 3 frames of 0.05 s, played twice.
    EXPECT_FLOAT_EQ(forward->getDuration(), 0.3f);
    Animate* backward = forward->reverse();
    ASSERT_NE(backward, nullptr);
    // Entry 0 is the first stepped frame. The second picture is due at 0.05 s, which is frame 3,
    // so the first shows for just two frames. The second round starts on frame 9, and the end on
    // frame 18 stays on the last picture instead of wrapping to the first.
    const int indexPerFrame[] = {0, 0, 1, 1, 1, 2, 2, 2, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2};
    const char* forwardNames[] = {"walk_01.png", "walk_02.png", "walk_03.png"};
    const char* backwardNames[] = {"walk_03.png", "walk_02.png", "walk_01.png"};
    Animate* runs[] = {forward, backward};
    for (Animate* a : runs) a->retain();  // the second waits past frames that drain the pool
    for (int r = 0; r < 2; ++r) {
        s->runAction(runs[r]);
        for (size_t n = 0; n < std::size(indexPerFrame); ++n) {
            h.step();
            const int k = indexPerFrame[n];
            EXPECT_TRUE(s->isFrameDisplayed(frame(r == 0 ? forwardNames[k] : backwardNames[k])))
                << "run " << r << " frame " << n + 1;
        }
        // The second run starts on the sprite as the first left it, so the first has to be over by
        // now.
        EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
        EXPECT_TRUE(s->isFrameDisplayed(frame(r == 0 ? "walk_03.png" : "walk_01.png")));  // no restore
    }
    for (Animate* a : runs) a->release();
}

TEST(Animate, RestoringASpriteThatShowedNothingEmptiesItAgain) {
    EngineHarness h;
    ASSERT_TRUE(vqtest::installFixtures(h, "engine/anims", "anims"));
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("anims/hero_walk.plist"));
    Sprite* s = Sprite::create();
    // An empty sprite with a size of its own. Showing a frame changes the size, so the restore has
    // to bring back both the missing texture and the 50 x 50.
    s->setContentSize(Size(50, 50));
    Layer* layer = Layer::create();
    layer->addChild(s);
    h.runLayer(layer);
    Animation* anim = Animation::createWithSpriteFrames({frame("walk_01.png"), frame("walk_02.png")}, 0.1f);
    anim->setRestoreOriginalFrame(true);
    anim->retain();  // used again after frames that drain the pool
    s->runAction(Animate::create(anim));
    h.step();
    EXPECT_NE(s->getTexture(), nullptr);
    // Two frames of 0.1 s end at 0.2 s, so this passes the end.
    h.advance(0.25f);
    EXPECT_EQ(s->getTexture(), nullptr);
    EXPECT_EQ(s->getContentSize(), Size(50, 50));

    // Stopped early, the original comes back as well.
    Sprite* t = Sprite::createWithSpriteFrameName("stand.png");
    layer->addChild(t);
    // A new action shares the same animation and takes note of this sprite's own original frame.
    t->runAction(Animate::create(anim));
    // 3 frames are 0.05 s, still inside the first picture.
    h.frames(3);
    EXPECT_TRUE(t->isFrameDisplayed(frame("walk_01.png")));
    // Stopping takes another way out than running to the end, and it has to restore too.
    t->stopAllActions();
    EXPECT_TRUE(t->isFrameDisplayed(frame("stand.png")));
    anim->release();
}

// The sprite, its action and the animation hold what they show: emptying every cache in the middle
// leaves the animation running to its end and the original frame restorable (ASan-clean).
TEST(Animate, PurgingEveryCacheMidAnimationBreaksNothing) {
    EngineHarness h;
    ASSERT_TRUE(vqtest::installFixtures(h, "engine/anims", "anims"));
    ASSERT_TRUE(AnimationCache::getInstance()->addAnimationsWithFile("anims/hero_anims.plist"));
    Sprite* s = spriteOnStage(h, "stand.png");
    ASSERT_NE(s, nullptr);
    // The rectangles are saved now because a lookup by name finds nothing once the caches are
    // empty.
    const Rect standRect = frame("stand.png")->getRect();
    const Rect lastRect = frame("walk_04.png")->getRect();
    s->runAction(Animate::create(AnimationCache::getInstance()->animationByName("walk")));
    // Frame 10 lies inside the second picture, so later frames are still to be shown after the
    // purge.
    h.frames(10);

    AnimationCache::getInstance()->removeAllAnimations();
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    TextureCache::getInstance()->removeAllTextures();
    AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameCount(), 0u);
    EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), 0u);

    // 10 + 19 = 29, the last frame of walk_04.png before the original comes back.
    h.frames(19);
    EXPECT_EQ(s->getTextureRect(), lastRect);
    ASSERT_NE(s->getTexture(), nullptr);
    // The texture object outlives its cache entry because the frame on show still uses it.
    EXPECT_EQ(s->getTexture()->getPixelsWide(), 128u);
    h.step();
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(s->getTextureRect(), standRect);

    // The same again, now with the sheets read anew and purged before the action first steps.
    ASSERT_TRUE(AnimationCache::getInstance()->addAnimationsWithFile("anims/hero_anims.plist"));
    s->runAction(Animate::create(AnimationCache::getInstance()->animationByName("walk")));
    // The action has not stepped yet, so it has to hold its animation, and through it the frames,
    // from creation or from runAction and not from the first update.
    AnimationCache::getInstance()->removeAllAnimations();
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    TextureCache::getInstance()->removeAllTextures();
    // The walk lasts 30 frames, so the sprite is back on its original frame by the end of this
    // call.
    h.frames(30);
    EXPECT_EQ(s->getTextureRect(), standRect);
}

TEST(Animation, SingleImagesAndManifestPlaceholders) {
    EngineHarness h;
    ASSERT_TRUE(vqtest::writeManifest(
        h,
        "fx/a.png\timage\t30x40\n"
        "fx/effect.plist\tframes\tprefix=effect_ count=4 start=0 digits=2 size=96x80\n"
        "fx/effect_anim.plist\tanimations\tsheet=fx/effect.plist anim=burst prefix=effect_ count=4 start=0 "
        "digits=2 delay=0.05\n"
        "fx/solo.plist\tanimations\tsize=20x20 anim=blink names=on.png,off.png delay=0.5 loops=3\n"
        "fx/bad_anim.plist\tanimations\tanim=x names=a.png delay=fast\n"));

    Animation* images = Animation::create();
    EXPECT_TRUE(images->addSpriteFrameWithFileName("fx/a.png"));
    // A file that is neither there nor listed is refused and adds no empty frame; the count below
    // stays at 1.
    EXPECT_FALSE(images->addSpriteFrameWithFileName("fx/missing.png"));
    ASSERT_EQ(images->getFrameCount(), 1u);
    // A single picture becomes one frame that covers it whole.
    EXPECT_EQ(images->getFrames().at(0)->getSpriteFrame()->getRect(), Rect(0, 0, 30, 40));

    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    ASSERT_TRUE(frames->addSpriteFramesWithFile("fx/effect.plist"));
    // A prefix, a start of 0, two digits and a count of 4 spell the names effect_00.png to
    // effect_03.png.
    for (const char* name : {"effect_00.png", "effect_01.png", "effect_02.png", "effect_03.png"}) {
        ASSERT_NE(frame(name), nullptr) << name;
        EXPECT_EQ(frame(name)->getOriginalSize(), Size(96, 80));
        EXPECT_TRUE(frame(name)->getTexture()->isPlaceholder());
        // The placeholder texture is named after the list, with .png in place of .plist.
        EXPECT_EQ(frame(name)->getTexture()->getPath(), "fx/effect.png");
    }
    EXPECT_EQ(frame("effect_04.png"), nullptr);

    AnimationCache* anims = AnimationCache::getInstance();
    // With the frames gone, the animation list can succeed only by loading the sheet it names,
    // even though that sheet was read once already.
    frames->removeSpriteFrames();
    ASSERT_TRUE(anims->addAnimationsWithFile("fx/effect_anim.plist"));  // loads its sheet again
    Animation* burst = anims->animationByName("burst");
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->getFrameCount(), 4u);
    // 4 frames of 0.05 s.
    EXPECT_FLOAT_EQ(burst->getDuration(), 0.2f);

    ASSERT_TRUE(anims->addAnimationsWithFile("fx/solo.plist"));
    Animation* blink = anims->animationByName("blink");
    ASSERT_NE(blink, nullptr);
    EXPECT_EQ(blink->getFrameCount(), 2u);
    EXPECT_EQ(blink->getLoops(), 3u);
    // This entry names no sheet, so its frames are made from the listed names at the size given.
    ASSERT_NE(frame("off.png"), nullptr);
    EXPECT_EQ(frame("off.png")->getOriginalSize(), Size(20, 20));

    // A delay that is not a number refuses the list, and its animation x never reaches the cache.
    EXPECT_FALSE(anims->addAnimationsWithFile("fx/bad_anim.plist"));
    EXPECT_FALSE(anims->addAnimationsWithFile("fx/unlisted.plist"));
    EXPECT_FALSE(frames->addSpriteFramesWithFile("fx/unlisted.plist"));
    EXPECT_EQ(anims->animationByName("x"), nullptr);
}

TEST(Animate, NeedsAnAnimationAndLeavesOtherTargetsAlone) {
    EngineHarness h;
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    ASSERT_TRUE(vqtest::writeManifest(h, "a.png\timage\t8x8\n"));
    // A plain node has no frame to show or to restore.
    Node* plain = Node::create();
    Layer* layer = Layer::create();
    layer->addChild(plain);
    h.runLayer(layer);
    Animation* anim = Animation::create();
    ASSERT_TRUE(anim->addSpriteFrameWithFileName("a.png"));
    anim->setDelayPerUnit(0.1f);
    // Restoring is switched on so that the end of the action is also exercised on a target that is
    // not a sprite.
    anim->setRestoreOriginalFrame(true);
    plain->runAction(Animate::create(anim));
    // The single frame lasts 0.1 s; the action has to run out its time and finish as it would on a
    // sprite.
    h.advance(0.2f);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
}
