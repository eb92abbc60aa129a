// The boot's option files sit in the writable folder and are read there by absolute path.

#include "BootKit.h"
#include "core/GameDataMgr.h"

namespace {
using BootOptionFiles = bootkit::BootKit;
}  // namespace

// Runs the loading layer's option read twice on files written to the writable folder, and checks
// the two gift card slots that GameDataMgr holds after each read.
TEST_F(BootOptionFiles, GiftCardOptionsAreReadFromTheWritableFolder) {
    const std::string dir = engine::FileUtils::getInstance()->getWritablePath();
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile(dir + "eventvisible", "1,shown"));
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile(dir + "blockgamble", "3"));
    LoadingLayer* boot = LoadingLayer::create();
    ASSERT_NE(boot, nullptr);
    boot->find_GiftCardViewOption();
    EXPECT_EQ(GameDataMgr::getInstance()->getGiftCardSetup(0), 1);
    EXPECT_EQ(GameDataMgr::getInstance()->getGiftCardSetup(1), 3);

    // With blockgamble gone, the second read sets slot 1 back to 0 instead of leaving the earlier
    // 3, while eventvisible still gives 1.
    ASSERT_TRUE(engine::FileUtils::getInstance()->removeFile(dir + "blockgamble"));
    boot->find_GiftCardViewOption();
    EXPECT_EQ(GameDataMgr::getInstance()->getGiftCardSetup(0), 1);
    EXPECT_EQ(GameDataMgr::getInstance()->getGiftCardSetup(1), 0);
}
