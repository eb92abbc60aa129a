#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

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

TEST(UserDefault, AfterTheFileIsRemovedOnlyLaterKeysExist) {
    EngineHarness h;
    UserDefault* u = UserDefault::getInstance();
    u->setIntegerForKey("old", 1);
    ASSERT_TRUE(FileUtils::getInstance()->removeFile(u->getFilePath()));
    u->setIntegerForKey("new", 2);
    EXPECT_FALSE(u->hasKey("old"));
    EXPECT_EQ(u->getIntegerForKey("new"), 2);
}
