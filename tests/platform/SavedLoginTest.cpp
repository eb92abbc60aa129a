// The saved login's store: a new login replaces the old one whole or not at all, readable by the
// user alone, and clearing leaves both files in place with length 0.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/FileUtils.h"
#include "platform/SavedLogin.h"
#include "support/EngineHarness.h"

using platform::SaveStep;

namespace {

// Saves, reads and clears a login in a directory under the harness's temporary directory, then
// checks both what reading returns and the bytes, count, size and mode of the files on disk. The
// constructor points the engine's writable path at that directory, so a fixture has to exist
// before the first save or read. The save fault lives outside the fixture, so the destructor
// resets it even when an ASSERT leaves a test early.
struct StoreFixture {
    // Must stay above dir: members are built in declaration order and dir's initialiser calls
    // h.tempDir().
    vqtest::EngineHarness h;
    std::string dir;
    StoreFixture() : dir(h.tempDir() + "/login/") { engine::FileUtils::getInstance()->setWritablePath(dir); }
    ~StoreFixture() { platform::setSaveFault(nullptr); }
    std::string path(const char* name) const { return dir + name; }
    std::string contents(const char* name) const {
        std::ifstream in(path(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    size_t fileCount() const {
        size_t n = 0;
        // Counts whatever is there, so a leftover file shows under any name.
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
        return n;
    }
};

}  // namespace

TEST(SavedLogin, AFailedWriteKeepsTheOldLoginAndNamesNoValue) {
    for (const SaveStep step : {SaveStep::Write, SaveStep::Flush, SaveStep::Rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        StoreFixture f;
        ASSERT_TRUE(platform::writeSavedLogin("old-user", "old-secret", 1));
        // Taken after a good save, so the later comparison holds however many files a save makes.
        const size_t files = f.fileCount();
        platform::setSaveFault([step](SaveStep at) { return at == step; });
        testing::internal::CaptureStderr();
        EXPECT_FALSE(platform::writeSavedLogin("new-user", "new-secret", 2));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("saved login"), std::string::npos);
        // Old and new values alike contain "user" or "secret", so these two searches catch a leak
        // of either login.
        EXPECT_EQ(said.find("secret"), std::string::npos);
        EXPECT_EQ(said.find("user"), std::string::npos);
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);

        EXPECT_EQ(f.contents(platform::kProtectedLoginFile), "old-user,old-secret,1");
        EXPECT_EQ(f.fileCount(), files);  // no temporary file left behind
        platform::SavedLogin s;
        ASSERT_TRUE(platform::readSavedLogin(s));
        EXPECT_EQ(s.password, "old-secret");

        platform::setSaveFault(nullptr);
        EXPECT_TRUE(platform::writeSavedLogin("new-user", "new-secret", 2));
        EXPECT_EQ(f.contents(platform::kProtectedLoginFile), "new-user,new-secret,2");
    }
}

TEST(SavedLogin, TheStoreIsTheUsersAloneAndClearingLeavesEmptyFiles) {
    StoreFixture f;
    {
        // The inner block closes the stream, which flushes the text before it is read back.
        std::ofstream legacy(f.path(platform::kLegacyLoginFile));
        legacy << "legacy-user,legacy-pass,2";
    }
    platform::SavedLogin s;
    ASSERT_TRUE(platform::readSavedLogin(s));
    EXPECT_EQ(s.userId, "legacy-user");
    EXPECT_EQ(s.loginType, 2);

    ASSERT_TRUE(platform::writeSavedLogin("u", "p", 0));
    struct stat st {};
    ASSERT_EQ(::stat(f.path(platform::kProtectedLoginFile).c_str(), &st), 0);
    // The mask drops the file type bits; 0600 is read and write for the owner and nothing for
    // anyone else.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_TRUE(platform::readSavedLogin(s));
    // The legacy file held "legacy-user", so "u" shows that the new store is the one read now.
    EXPECT_EQ(s.userId, "u");

    platform::clearSavedLogin();
    EXPECT_FALSE(platform::readSavedLogin(s));
    for (const char* name : {platform::kProtectedLoginFile, platform::kLegacyLoginFile}) {
        ASSERT_EQ(::stat(f.path(name).c_str(), &st), 0) << name;
        EXPECT_EQ(st.st_size, 0) << name;
    }
}
