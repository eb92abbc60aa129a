// The asset manifest: what is listed, what is skipped, and when it is read again.

#include <gtest/gtest.h>

#include <string>

#include "engine/AssetManifest.h"
#include "engine/FileUtils.h"
#include "support/EngineHarness.h"

using namespace engine;
using vqtest::EngineHarness;

// The sample file has eleven lines but only two paths that count: the second ui/ok.png line
// replaces the first instead of adding an entry, and each bad line drops out alone without
// stopping the lines after it.
TEST(AssetManifest, ReadsEntriesAndSkipsCommentsAndBadLines) {
    EngineHarness h;
    ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile(h.tempDir() + "/assets/manifest.tsv",
                                                            "# path\tkind\tshape\n"
                                                            "\n"
                                                            "ui/ok.png\timage\t64x32\r\n"
                                                            "ui/two_columns.png\timage\n"
                                                            "ui/four.png\timage\t1x1\textra\n"
                                                            "\timage\t5x5\n"
                                                            "../outside.png\timage\t5x5\n"
                                                            "/abs/path.png\timage\t5x5\n"
                                                            "ui/nokind.png\t\t5x5\n"
                                                            "anim/run.plist\tframes\tprefix=run_ count=12; "
                                                            "size=128x96 delay=0.08\n"
                                                            "ui/ok.png\timage\t64x40\n"));
    AssetManifest* m = AssetManifest::getInstance();
    EXPECT_EQ(m->size(), 2u);

    // A later line for the same path wins; "./" and an absolute path inside the root find it too.
    Size s;
    ASSERT_TRUE(m->imageSize("ui/ok.png", &s));
    EXPECT_EQ(s, Size(64, 40));
    EXPECT_EQ(m->find("./ui/ok.png"), m->find("ui/ok.png"));
    EXPECT_EQ(m->find(FileUtils::getInstance()->getAssetRoot() + "ui/ok.png"), m->find("ui/ok.png"));
    // The first five names were written above and refused for their column count, a path outside
    // the asset root, an absolute path or an empty kind. UI/ok.png was never written: it shows
    // that lookup respects letter case.
    for (const char* skipped : {"ui/two_columns.png", "ui/four.png", "../outside.png", "/abs/path.png",
                                "ui/nokind.png", "UI/ok.png"}) {
        EXPECT_EQ(m->find(skipped), nullptr) << skipped;
    }

    // Other kinds keep their raw shape and read it through the field parser.
    const AssetEntry* run = m->find("anim/run.plist");
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->kind, "frames");
    EXPECT_EQ(run->value("prefix"), "run_");
    // The shape text puts a semicolon after 12, and the number must still read as 12.
    EXPECT_EQ(run->intValue("count"), 12);
    EXPECT_FLOAT_EQ(run->floatValue("delay"), 0.08f);
    EXPECT_EQ(run->intValue("missing", -1), -1);
    EXPECT_FALSE(run->hasValue("pre"));  // keys match whole
    // The entry takes its size from the size=128x96 field inside its shape. The manifest's own
    // imageSize below refuses the same path, because its kind is frames and not image.
    ASSERT_TRUE(run->imageSize(&s));
    EXPECT_EQ(s, Size(128, 96));
    EXPECT_FALSE(m->imageSize("anim/run.plist", &s));  // not a picture
    ASSERT_EQ(m->entriesOfKind("frames").size(), 1u);
}

TEST(AssetManifest, SizeParserRefusesWhatIsNotAPositiveSize) {
    Size s;
    EXPECT_TRUE(AssetManifest::parseSize("720x1280", &s));
    EXPECT_EQ(s, Size(720, 1280));
    // Zero and negative sides, a third number and stray spaces are all refused. The nan and inf
    // spellings matter because C number parsing accepts them, and 1e40 lies beyond the float
    // maximum of about 3.4e38.
    for (const char* bad :
         {"", "x", "10x", "x10", "10", "0x10", "10x-1", "10x10x10", "ax b", "nanx5", "infx5", "1e40x1"}) {
        EXPECT_FALSE(AssetManifest::parseSize(bad, &s)) << bad;
    }
}

// The manifest object is fetched once and no reload is ever called, so each lookup has to notice
// the change by itself.
TEST(AssetManifest, IsReadAgainWhenTheAssetRootOrTheFileChanges) {
    EngineHarness h;
    FileUtils* files = FileUtils::getInstance();
    const std::string rootA = h.tempDir() + "/assets/";
    const std::string rootB = h.tempDir() + "/other/";
    ASSERT_TRUE(files->createDirectory(rootB));
    // Both files list the same path with different sizes, so the size that comes back tells which
    // root was read.
    ASSERT_TRUE(files->writeStringToFile(rootA + "manifest.tsv", "bg.png\timage\t10x10\n"));
    ASSERT_TRUE(files->writeStringToFile(rootB + "manifest.tsv", "bg.png\timage\t20x20\n"));
    AssetManifest* m = AssetManifest::getInstance();

    Size s;
    ASSERT_TRUE(m->imageSize("bg.png", &s));
    EXPECT_EQ(s, Size(10, 10));
    files->setAssetRoot(rootB);
    ASSERT_TRUE(m->imageSize("bg.png", &s));
    EXPECT_EQ(s, Size(20, 20));

    // The new text is exactly as long as the old one, so file length alone cannot reveal this
    // change.
    ASSERT_TRUE(files->writeStringToFile(rootB + "manifest.tsv", "bg.png\timage\t30x30\n"));
    ASSERT_TRUE(m->imageSize("bg.png", &s));
    EXPECT_EQ(s, Size(30, 30));

    // With the file gone the old entry must go too: a lookup gives null, not the 30x30 read
    // before.
    ASSERT_TRUE(files->removeFile(rootB + "manifest.tsv"));
    EXPECT_EQ(m->find("bg.png"), nullptr);
    files->setAssetRoot(rootA);
}
