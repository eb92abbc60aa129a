// The loaders read only inside the folders the game knows: the asset root, the writable folder and
// the search paths. A name that climbs out with ".." or points elsewhere reads as a missing file.

#include <gtest/gtest.h>

#include <string>

#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/PropertyList.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "support/EngineHarness.h"
#include "support/ImageFiles.h"

using namespace engine;
using vqtest::EngineHarness;

namespace {

const char kPlist[] =
    "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key><integer>1</integer></dict></plist>";

// A picture and a property list under `dir` as "<stem>.png" and "<stem>.plist".
void putPair(const std::string& dir, const std::string& stem) {
    ASSERT_TRUE(vqtest::writeBytes(dir + "/" + stem + ".png", vqtest::makePng(2, 3)));
    ASSERT_TRUE(FileUtils::getInstance()->createDirectory(dir));
    ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile(dir + "/" + stem + ".plist", kPlist));
}

// Whether each loader finds the pair named `stem` (a name without its extension).
struct Found {
    bool path, exists, data, texture, image, plist;
};

Found load(const std::string& stem) {
    FileUtils* files = FileUtils::getInstance();
    Found f{};
    f.path = !files->fullPathForFilename(stem + ".png").empty();
    f.exists = files->isFileExist(stem + ".png");
    bool ok = false;
    files->getFileData(stem + ".png", &ok);
    f.data = ok;
    Texture2D* t = TextureCache::getInstance()->addImage(stem + ".png");
    f.texture = t && t->getPixelsWide() == 2 && t->getPixelsHigh() == 3;
    Image image;
    f.image = image.initWithImageFile(stem + ".png");
    PlistValue plist;
    f.plist = PropertyList::loadFile(stem + ".plist", &plist);
    return f;
}

}  // namespace

TEST(FileUtils, LoadersRefuseParentSegmentsAndAbsoluteNamesOutsideTheKnownFolders) {
    EngineHarness h;
    const std::string root = h.tempDir();
    putPair(root, "outside");  // beside the asset root, in no known folder
    putPair(root + "/assets/ui", "inside");
    putPair(root + "/writable", "saved");
    putPair(root + "/extra", "searched");
    FileUtils::getInstance()->addSearchPath(root + "/extra");

    struct Case {
        std::string name;
        bool found;
    };
    const Case cases[] = {
        {"ui/inside", true},
        {"saved", true},
        {"searched", true},
        {root + "/assets/ui/inside", true},
        {root + "/writable/saved", true},
        {root + "/extra/searched", true},
        {root + "/./writable//saved", true},
        {"../outside", false},
        {"ui/../../outside", false},
        {"ui/../ui/inside", false},  // refused even when it would land inside
        {root + "/outside", false},
        {root + "/assets/../outside", false},
        {root + "/writable/../outside", false},
        {"/etc/hostname", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Found f = load(c.name);
        EXPECT_EQ(f.path, c.found);
        EXPECT_EQ(f.exists, c.found);
        EXPECT_EQ(f.data, c.found);
        EXPECT_EQ(f.texture, c.found);
        EXPECT_EQ(f.image, c.found);
        EXPECT_EQ(f.plist, c.found);
    }
    // A name that merely starts like a known folder is not inside it.
    putPair(root + "/writable-not", "near");
    EXPECT_FALSE(FileUtils::getInstance()->isFileExist(root + "/writable-not/near.png"));
    // Dots inside a segment are no parent segment.
    putPair(root + "/assets/ui", "two..dots");
    EXPECT_TRUE(load("ui/two..dots").texture);
}
