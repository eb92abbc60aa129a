// Images and textures: real sizes from real files, placeholders from the manifest, refusals of bad
// input, and the cache's ownership rules.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "support/EngineHarness.h"
#include "support/ImageFiles.h"

using namespace engine;
using vqtest::EngineHarness;

namespace {

// Tests write a file by this full path and then load it by the relative one, which goes through
// the asset root.
std::string assetPath(const EngineHarness& h, const std::string& rel) {
    return h.tempDir() + "/assets/" + rel;
}

// ASSERT macros need a function that returns void, and a failure here leaves only this helper: the
// calling test is marked failed but runs on.
void writeManifest(const EngineHarness& h, const std::string& text) {
    ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile(assetPath(h, "manifest.tsv"), text));
}

// Sets the width and height of the first baseline frame header of a JPEG.
std::vector<uint8_t> withJpegSize(std::vector<uint8_t> jpeg, uint16_t w, uint16_t hgt) {
    // The search starts after the two-byte start marker, and the bound keeps i + 8 inside the
    // data.
    for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xff && jpeg[i + 1] == 0xc0) {
            // After the marker come two length bytes and one precision byte, then height before
            // width, high byte first. 60000 is 0xEA60, so it is stored as 0xEA, 0x60.
            jpeg[i + 5] = static_cast<uint8_t>(hgt >> 8);
            jpeg[i + 6] = static_cast<uint8_t>(hgt);
            jpeg[i + 7] = static_cast<uint8_t>(w >> 8);
            jpeg[i + 8] = static_cast<uint8_t>(w);
            return jpeg;
        }
    }
    // ADD_FAILURE does not return, so it can be used in a function with a result; the caller gets
    // the bytes unchanged.
    ADD_FAILURE() << "no frame header";
    return jpeg;
}

// Flips one byte inside the first IDAT chunk's data (its CRC no longer matches).
std::vector<uint8_t> withDamagedIdat(std::vector<uint8_t> png) {
    // The search starts after the eight-byte PNG signature.
    for (size_t i = 8; i + 8 < png.size(); ++i) {
        if (png[i] == 'I' && png[i + 1] == 'D' && png[i + 2] == 'A' && png[i + 3] == 'T') {
            // The chunk data begins at i + 4, so this is its third byte, just past the two-byte
            // zlib header. XOR with a non-zero value is sure to change it.
            png[i + 6] ^= 0x5a;
            return png;
        }
    }
    ADD_FAILURE() << "no IDAT";
    return png;
}

// n must not exceed the size of v, since the end iterator is not checked.
std::vector<uint8_t> firstPart(const std::vector<uint8_t>& v, size_t n) { return {v.begin(), v.begin() + n}; }

}  // namespace

TEST(Image, DecodesPngAndJpegToRgba) {
    EngineHarness h;
    Image png;
    ASSERT_TRUE(png.initWithData(vqtest::makePng(3, 5, 0x10203040u)));
    EXPECT_EQ(png.getFormat(), Image::Format::PNG);
    EXPECT_EQ(png.getWidth(), 3);
    EXPECT_EQ(png.getHeight(), 5);
    EXPECT_TRUE(png.hasAlpha());
    ASSERT_EQ(png.getData().size(), 3u * 5u * 4u);
    // The last four bytes are the last pixel, in red, green, blue, alpha order. The colours come
    // back as written and not multiplied by alpha: with alpha 0x40, a red of 0x10 would shrink to
    // about 4.
    EXPECT_EQ(std::vector<uint8_t>(png.getData().end() - 4, png.getData().end()),
              (std::vector<uint8_t>{0x10, 0x20, 0x30, 0x40}));

    // From a file through the search paths, as the game loads its pictures.
    ASSERT_TRUE(vqtest::writeBytes(assetPath(h, "bg/sky.jpg"), vqtest::makeJpeg(7, 2, 0xff0000u)));
    Image jpeg;
    ASSERT_TRUE(jpeg.initWithImageFile("bg/sky.jpg"));
    EXPECT_EQ(jpeg.getFormat(), Image::Format::JPEG);
    EXPECT_EQ(jpeg.getWidth(), 7);
    EXPECT_EQ(jpeg.getHeight(), 2);
    EXPECT_FALSE(jpeg.hasAlpha());
    // A JPEG has no alpha, yet it still takes four bytes a pixel, with the fourth filled as 255: 7
    // x 2 x 4 = 56 bytes.
    ASSERT_EQ(jpeg.getData().size(), 7u * 2u * 4u);
    EXPECT_GT(jpeg.getData()[0], 200);  // red stays red through the lossy round trip
    EXPECT_LT(jpeg.getData()[1], 60);
    EXPECT_EQ(jpeg.getData()[3], 255);

    // The image still holds the sky picture here, so this also shows that a failed load empties it
    // instead of keeping the old pixels.
    EXPECT_FALSE(jpeg.initWithImageFile("bg/none.jpg"));
    EXPECT_TRUE(jpeg.isEmpty());
}

TEST(Image, RefusesCorruptTruncatedAndOversizedInput) {
    EngineHarness h;
    const std::vector<uint8_t> png = vqtest::makePng(16, 16);
    const std::vector<uint8_t> jpeg = vqtest::makeJpeg(32, 32);
    // Four real bytes get the data past a check of the JPEG magic. The filler comes from a
    // formula, so each run feeds the decoder the same garbage.
    std::vector<uint8_t> jpegGarbage = firstPart(jpeg, 4);
    for (int i = 0; i < 200; ++i) jpegGarbage.push_back(static_cast<uint8_t>(i * 37 + 11));
    const std::string text = "not a picture at all";

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // Two of the cuts take no picture data at all: a PNG ends with a 12-byte IEND chunk and a JPEG
    // with a 2-byte end marker. Such files could be shown in full, but they count as incomplete
    // and are refused.
    const std::vector<Case> cases = {
        {"empty", {}},
        {"text", std::vector<uint8_t>(text.begin(), text.end())},
        {"png signature only", firstPart(png, 8)},
        {"png cut in half", firstPart(png, png.size() / 2)},
        {"png without its end", firstPart(png, png.size() - 12)},
        {"png with a damaged data chunk", withDamagedIdat(png)},
        // Refused from the header: decoding would need 14 GB.
        {"png of 60000 x 60000", vqtest::makePngHeaderOnly(60000, 60000)},
        {"png one column over the cap", vqtest::makePngHeaderOnly(4097, 4096)},
        {"jpeg cut in its tables", firstPart(jpeg, jpeg.size() * 2 / 3)},
        // libjpeg pads these with grey and only warns.
        {"jpeg cut in its image data", firstPart(jpeg, jpeg.size() - 10)},
        {"jpeg without its end marker", firstPart(jpeg, jpeg.size() - 2)},
        {"jpeg magic then garbage", jpegGarbage},
        {"jpeg of 60000 x 60000", withJpegSize(jpeg, 60000, 60000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image img;
        EXPECT_FALSE(img.initWithData(c.bytes.data(), c.bytes.size()));
        EXPECT_TRUE(img.isEmpty());
        EXPECT_TRUE(img.getData().empty());
    }
    // The length claims 100 bytes, so the null pointer itself has to be the reason for refusal.
    Image img;
    EXPECT_FALSE(img.initWithData(nullptr, 100));
}

TEST(Image, ACompleteImageOverThePixelCapIsRefused) {
    // One column more than 4096 x 4096; a single colour packs into a few kilobytes.
    const std::vector<uint8_t> big = vqtest::makePng(4097, 4096);
    // Empty input is refused as well, so without this check a failed makePng would let the test
    // pass for the wrong reason.
    ASSERT_FALSE(big.empty());
    Image img;
    // 4097 x 4096 is 16,781,312 pixels against a cap of 16,777,216. Unlike the header-only files
    // above, this one is complete, so only the cap can turn it down.
    EXPECT_FALSE(img.initWithData(big));
    EXPECT_TRUE(img.isEmpty());
}

TEST(TextureCache, RealFilesGiveTheirHeaderSizesAndAreLoadedOnce) {
    EngineHarness h;
    ASSERT_TRUE(vqtest::writeBytes(assetPath(h, "ui/icon.png"), vqtest::makePng(3, 5)));
    ASSERT_TRUE(vqtest::writeBytes(assetPath(h, "ui/photo.jpg"), vqtest::makeJpeg(9, 4)));
    // A listed file that exists keeps its real size.
    writeManifest(h, "ui/icon.png\timage\t300x500\n");
    TextureCache* cache = TextureCache::getInstance();

    Texture2D* icon = cache->addImage("ui/icon.png");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getPixelsWide(), 3u);
    EXPECT_EQ(icon->getPixelsHigh(), 5u);
    EXPECT_EQ(icon->getContentSize(), Size(3, 5));
    EXPECT_FALSE(icon->isPlaceholder());
    EXPECT_EQ(icon->getPath(), "ui/icon.png");
    // The same pointer means the second call was answered from the cache and no second texture was
    // made.
    EXPECT_EQ(cache->addImage("ui/icon.png"), icon);
    EXPECT_EQ(cache->textureForKey("ui/icon.png"), icon);

    Texture2D* photo = cache->addImage("ui/photo.jpg");
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->getContentSize(), Size(9, 4));
    // One entry each for the icon and the photo: the repeated addImage of the icon added none.
    EXPECT_EQ(cache->getTextureCount(), 2u);
}

TEST(TextureCache, ListedMissingPicturesArePlaceholdersAndEverythingElseIsNull) {
    EngineHarness h;
    writeManifest(h,
                  "# path\tkind\tshape\n"
                  "ui/frame.png\timage\t120x48\n"
                  "ui/odd.png\timage\twide\n"
                  "hero/knight.json\tskeleton\tidle=1.0 attack=0.6\n"
                  "ui/broken.png\timage\t10x10\n");
    // Present but not a picture: a placeholder would hide the broken asset.
    ASSERT_TRUE(vqtest::writeBytes(assetPath(h, "ui/broken.png"), {1, 2, 3, 4}));
    TextureCache* cache = TextureCache::getInstance();

    Texture2D* frame = cache->addImage("ui/frame.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isPlaceholder());
    EXPECT_EQ(frame->getContentSize(), Size(120, 48));
    // A placeholder is cached like a real texture, so asking again gives the same object.
    EXPECT_EQ(cache->addImage("ui/frame.png"), frame);

    // Each path fails for its own reason: not listed, a shape that is no size, a kind other than
    // image, a file that exists but does not decode, and an empty name.
    for (const char* path : {"ui/unlisted.png", "ui/odd.png", "hero/knight.json", "ui/broken.png", ""}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(cache->addImage(path), nullptr);
        // A failed load must leave no entry behind under its key.
        EXPECT_EQ(cache->textureForKey(path), nullptr);
    }
    EXPECT_EQ(cache->getTextureCount(), 1u);
}

TEST(TextureCache, PurgesDropOnlyTheCachesReferences) {
    EngineHarness h;
    ASSERT_TRUE(vqtest::writeBytes(assetPath(h, "fx/spark.png"), vqtest::makePng(6, 4)));
    writeManifest(h, "fx/unused.png\timage\t8x8\nfx/kept.png\timage\t16x16\n");
    TextureCache* cache = TextureCache::getInstance();
    Sprite* spark = Sprite::create("fx/spark.png");
    ASSERT_NE(spark, nullptr);
    // The running scene now keeps the sprite alive, so it outlasts the pool drain in the step
    // below.
    h.runLayer(spark);
    Texture2D* held = spark->getTexture();

    cache->removeAllTextures();
    h.step();  // drain the pool: only the sprite holds the texture now
    EXPECT_EQ(cache->textureForKey("fx/spark.png"), nullptr);
    ASSERT_EQ(spark->getTexture(), held);
    EXPECT_EQ(held->getContentSize(), Size(6, 4));
    // One reference is the sprite's own; a higher count would mean the cache or the pool had not
    // let go.
    EXPECT_EQ(held->getReferenceCount(), 1u);

    // Loading again makes a texture of its own; the sprite keeps the old one.
    Texture2D* again = cache->addImage("fx/spark.png");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, held);
    EXPECT_EQ(again->getContentSize(), Size(6, 4));

    // Unused textures go; one a sprite holds stays cached.
    Sprite* kept = Sprite::create("fx/kept.png");
    ASSERT_NE(kept, nullptr);
    h.runningScene()->addChild(kept);
    ASSERT_NE(cache->addImage("fx/unused.png"), nullptr);
    // The step drains the pool, so the cache alone holds fx/unused.png when the purge looks at it.
    h.step();
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->textureForKey("fx/unused.png"), nullptr);
    // The reloaded spark texture goes too: the sprite still shows the older one, so nobody but the
    // cache held this one.
    EXPECT_EQ(cache->textureForKey("fx/spark.png"), nullptr);
    EXPECT_EQ(cache->textureForKey("fx/kept.png"), kept->getTexture());

    // Removal by key, unlike the purge of unused textures, drops the entry even though a sprite
    // holds the texture. The sprite keeps its picture and size.
    cache->removeTextureForKey("fx/kept.png");
    EXPECT_EQ(cache->textureForKey("fx/kept.png"), nullptr);
    EXPECT_EQ(kept->getContentSize(), Size(16, 16));
}

TEST(TextureCache, DownloadedImagesAreCachedUnderTheirKey) {
    EngineHarness h;
    TextureCache* cache = TextureCache::getInstance();
    Image* avatar = Image::create();
    ASSERT_TRUE(avatar->initWithData(vqtest::makeJpeg(20, 10)));

    // The key is only a name here: the pixels come from the image passed in, and no file of that
    // name exists.
    Texture2D* t = cache->addUIImage(avatar, "profile/1234");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getContentSize(), Size(20, 10));
    EXPECT_EQ(t->getKey(), "profile/1234");
    EXPECT_EQ(cache->textureForKey("profile/1234"), t);
    // The key names one picture: a second image under it gets the cached texture.
    Image* other = Image::create();
    ASSERT_TRUE(other->initWithData(vqtest::makePng(2, 2)));
    // The 2 x 2 picture is ignored, and the caller gets the 20 x 10 texture stored first.
    EXPECT_EQ(cache->addUIImage(other, "profile/1234"), t);

    Image* empty = Image::create();
    // An image that was never given data yields no texture, and its key stays free.
    EXPECT_EQ(cache->addUIImage(empty, "profile/empty"), nullptr);
    EXPECT_EQ(cache->addUIImage(nullptr, "profile/none"), nullptr);
    EXPECT_EQ(cache->textureForKey("profile/empty"), nullptr);
}
