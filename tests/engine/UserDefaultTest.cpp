#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/FileUtils.h"
#include "engine/UserDefault.h"
#include "support/EngineHarness.h"

using namespace engine;
using vqtest::EngineHarness;

TEST(UserDefault, ValuesSurviveARestart) {
    EngineHarness h;
    // The child process is the first run; this process is the restarted one.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        UserDefault* u = UserDefault::getInstance();
        u->setBoolForKey("bgm", false);
        u->setIntegerForKey("stage", 1042);
        u->setFloatForKey("volume", 0.25f);
        u->setDoubleForKey("ratio", 1.0 / 3.0);
        u->setStringForKey("name", "<hero & \"friend\">");
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    UserDefault* u = UserDefault::getInstance();
    EXPECT_FALSE(u->getBoolForKey("bgm", true));
    EXPECT_EQ(u->getIntegerForKey("stage"), 1042);
    EXPECT_EQ(u->getFloatForKey("volume"), 0.25f);
    EXPECT_EQ(u->getDoubleForKey("ratio"), 1.0 / 3.0);
    EXPECT_EQ(u->getStringForKey("name"), "<hero & \"friend\">");
    EXPECT_EQ(u->getIntegerForKey("missing", 7), 7);
}

TEST(UserDefault, TruncatedFileReadsAsEmpty) {
    EngineHarness h;
    UserDefault* u = UserDefault::getInstance();
    u->setIntegerForKey("stage", 5);
    const std::string path = u->getFilePath();
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    ASSERT_GT(text.size(), 20u);
    std::ofstream(path, std::ios::trunc) << text.substr(0, text.size() / 2);
    EXPECT_FALSE(u->hasKey("stage"));
    EXPECT_EQ(u->getIntegerForKey("stage", -1), -1);
    u->setIntegerForKey("other", 3);  // a corrupt file is replaced on the next write
    EXPECT_EQ(u->getIntegerForKey("other"), 3);
}

TEST(UserDefault, WhatIsNotAFileInItsPlaceReadsAsEmptyAndIsNeverOpened) {
    EngineHarness h;
    ::alarm(60);  // opening a pipe would block for good: fail instead of hanging the suite
    UserDefault* u = UserDefault::getInstance();
    const std::string path = u->getFilePath();
    struct Case {
        const char* name;
        std::function<bool()> make;
        bool replaced;  // the next write puts a file in its place
    };
    const Case cases[] = {
        {"an empty folder", [&] { return ::mkdir(path.c_str(), 0700) == 0; }, true},
        {"a pipe", [&] { return ::mkfifo(path.c_str(), 0600) == 0; }, true},
        {"a folder with a file in it",
         [&] { return ::mkdir(path.c_str(), 0700) == 0 && std::ofstream(path + "/keep").good(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        u->setIntegerForKey("stage", 5);
        ASSERT_TRUE(FileUtils::getInstance()->removeFile(path));
        ASSERT_TRUE(c.make());
        EXPECT_FALSE(u->hasKey("stage"));
        EXPECT_EQ(u->getIntegerForKey("stage", -1), -1);
        u->setIntegerForKey("after", 3);
        EXPECT_EQ(u->getIntegerForKey("after"), 3) << "the value holds for the session";
        struct stat st {};
        ASSERT_EQ(::lstat(path.c_str(), &st), 0);
        EXPECT_EQ(S_ISREG(st.st_mode), c.replaced);
        if (!c.replaced) {
            EXPECT_FALSE(u->flush());
            EXPECT_TRUE(std::filesystem::exists(path + "/keep")) << "nothing in the folder is lost";
            std::filesystem::remove_all(path);
        }
    }
    ::alarm(0);
}

TEST(UserDefault, AfterTheFileIsRemovedOnlyLaterKeysExist) {
    EngineHarness h;
    UserDefault* u = UserDefault::getInstance();
    u->setIntegerForKey("old", 1);
    ASSERT_TRUE(FileUtils::getInstance()->removeFile(u->getFilePath()));
    u->setIntegerForKey("new", 2);
    EXPECT_FALSE(u->hasKey("old"));
    EXPECT_EQ(u->getIntegerForKey("new"), 2);
}

// Values that a text parser could bend (blank, carriage returns, outer spaces, non-ASCII) come
// back from the file byte for byte after a restart.
TEST(UserDefault, StringsComeBackByteForByteAfterARestart) {
    EngineHarness h;
    const std::string values[] = {"   ", "a\rb",  "a\r\nb", "  x  ", "", "h\xc3\xa9ros \xe2\x9c\x93",
                                  "\n",  "a\n\nb"};
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        int i = 0;
        for (const std::string& v : values)
            UserDefault::getInstance()->setStringForKey(("k" + std::to_string(i++)).c_str(), v);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    int i = 0;
    for (const std::string& v : values) {
        const std::string key = "k" + std::to_string(i++);
        SCOPED_TRACE(key);
        EXPECT_TRUE(UserDefault::getInstance()->hasKey(key.c_str()));
        EXPECT_EQ(UserDefault::getInstance()->getStringForKey(key.c_str(), "missing"), v);
    }
}

// Every write goes to a new file renamed over the old one: what a reader holds of the old file
// stays whole, and nothing is left beside it.
TEST(UserDefault, AWriteReplacesTheFileInsteadOfRewritingIt) {
    EngineHarness h;
    UserDefault* u = UserDefault::getInstance();
    u->setStringForKey("name", "before");
    const std::string path = u->getFilePath();
    const std::string held = path + ".held";
    ASSERT_EQ(::link(path.c_str(), held.c_str()), 0);
    struct stat first {};
    ASSERT_EQ(::stat(path.c_str(), &first), 0);

    u->setStringForKey("name", "after");
    EXPECT_EQ(u->getStringForKey("name"), "after");
    std::ifstream in(held);
    const std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(old.find("before"), std::string::npos);
    EXPECT_EQ(old.find("after"), std::string::npos);
    struct stat second {};
    ASSERT_EQ(::stat(path.c_str(), &second), 0);
    EXPECT_NE(first.st_ino, second.st_ino);
    size_t files = 0;
    for ([[maybe_unused]] const auto& e :
         std::filesystem::directory_iterator(FileUtils::getInstance()->getWritablePath()))
        ++files;
    EXPECT_EQ(files, 2u);  // the settings file and the held link
}

// Keys no element name can hold (a messenger user id is all digits) still round-trip; the rest of
// the file keeps its plain elements.
TEST(UserDefault, KeysStartingWithADigitSurviveARestart) {
    EngineHarness h;
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        UserDefault* u = UserDefault::getInstance();
        u->setIntegerForKey("88123456789", 20270126);
        u->setIntegerForKey("entry", 5);
        u->setIntegerForKey("bad key", 1);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    UserDefault* u = UserDefault::getInstance();
    EXPECT_EQ(u->getIntegerForKey("88123456789"), 20270126);
    EXPECT_EQ(u->getIntegerForKey("entry"), 5);
    EXPECT_FALSE(u->hasKey("bad key"));
}
