// The desktop host: command lines and configurations it refuses (exit code 2, one line), the fast
// run's clock that waits for the replies that are out, and a road that cannot go on (exit code 3).

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "HostLoop.h"
#include "HostOptions.h"
#include "core/AppConfig.h"
#include "engine/Director.h"
#include "engine/HttpClient.h"
#include "net/NetKit.h"
#include "support/GameServer.h"

using host::HostOptions;
using host::ParseResult;

namespace {

// Tests the host at two levels: in this process, by calling its option, setup, key and frame
// functions directly, and as a child process whose exit code and output are read back. parse puts
// a program name in front, because parseHostOptions takes its arguments in the form main gets
// them. AppConfig, the Director and the HttpClient are shared by the whole process, so the tests
// that change the configuration or send requests begin with a netkit::Fixture. The child runs go
// through a shell, so quotes and redirections in the command strings take effect.
ParseResult parse(std::vector<const char*> args, HostOptions& out, std::string& error) {
    args.insert(args.begin(), "velquarion");
    return host::parseHostOptions(static_cast<int>(args.size()), args.data(), out, error);
}

// A code of -1 means that the command could not be started or did not exit normally, so it cannot
// be mistaken for an expected exit code.
struct HostRun {
    int code = -1;
    std::string err;
    std::string out;
};

// Runs `command`; standard error is kept, and standard output when `keepOut`.
HostRun runCommand(const std::string& command, bool keepOut = false) {
    HostRun r;
    // The process id in the name keeps test processes that run at the same time from writing to
    // the same file.
    const std::string outFile =
        keepOut ? ::testing::TempDir() + "host-out-" + std::to_string(::getpid()) + ".txt" : "/dev/null";
    // The order of the redirections matters: standard error is pointed at the pipe first, and then
    // standard output moves to the file. The other way round, both would end up in the file and
    // the pipe would stay empty.
    FILE* p = ::popen((command + " 2>&1 >" + outFile).c_str(), "r");
    if (!p) return r;
    // A line longer than 255 characters arrives in several pieces, which the appending joins
    // again.
    std::array<char, 256> buf{};
    while (std::fgets(buf.data(), buf.size(), p)) r.err += buf.data();
    // pclose waits for the command to end, so the output file is complete before it is read below.
    const int status = ::pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (keepOut)
        if (FILE* f = std::fopen(outFile.c_str(), "r")) {
            while (std::fgets(buf.data(), buf.size(), f)) r.out += buf.data();
            std::fclose(f);
            std::remove(outFile.c_str());
        }
    return r;
}

// Runs the built host with `args`; standard error is kept.
HostRun runHost(const std::string& args) { return runCommand(std::string(VQ_HOST_BINARY) + " " + args); }

}  // namespace

TEST(Host, CommandLinesItRefuses) {
    struct Case {
        std::vector<const char*> args;
        const char* says;
    };
    // Numbers must be used up to their last character ("5s" and "9x" fail), and "nan" is refused
    // although it can be read as a floating-point value. A missing value and an empty one are told
    // apart: a bare --data "needs a value", while --data with "" "takes a folder".
    const Case cases[] = {
        {{"--seconds", "ten"}, "--seconds"},       {{"--seconds", "5s"}, "--seconds"},
        {{"--seconds", ""}, "--seconds"},          {{"--seconds", "nan"}, "--seconds"},
        {{"--seconds", "-1"}, "--seconds"},        {{"--language", "jp"}, "--language"},
        {{"--language", "9x"}, "--language"},      {{"--language", "13"}, "--language"},
        {{"--frame", "720x"}, "--frame"},          {{"--touch", "1:2"}, "--touch"},
        {{"--config", "=x"}, "--config"},          {{"--data"}, "--data needs a value"},
        {{"--bogus"}, "unknown option --bogus"},   {{"--writable", ""}, "--writable takes a folder"},
        {{"--data", ""}, "--data takes a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        HostOptions o;
        std::string error;
        EXPECT_EQ(parse(c.args, o, error), ParseResult::Error);
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    HostOptions o;
    std::string error;
    ASSERT_EQ(
        parse({"--seconds", "2.5", "--language", "8", "--fast", "--touch", "1:10,20", "--type", "2:Mika"}, o,
              error),
        ParseResult::Run);
    EXPECT_EQ(o.seconds, 2.5);
    EXPECT_EQ(o.language, 8);
    EXPECT_TRUE(o.fast);
    // --touch and --type add to the same list in the order given, so the typed text is the second
    // entry.
    ASSERT_EQ(o.taps.size(), 2u);
    EXPECT_EQ(o.taps[1].text, "Mika");
}

TEST(Host, FoldersConfigurationAndKeysItRefuses) {
    netkit::Fixture f;
    // This folder exists, so a row that uses it for the assets gets past that check and fails on
    // the one thing it is about.
    const std::string here = f.h.tempDir();
    struct Case {
        std::string assets, data;
        std::vector<std::string> config;
        const char* says;
    };
    // A misspelt key is refused by name instead of being ignored. DOCUMENT_TIMEOUT has to be above
    // zero, so both 0 and -3 fail.
    const Case cases[] = {
        {here + "/none", "", {}, "asset folder"},
        {here, here + "/none", {}, "data folder"},
        {here, "", {"SERVER_BASE_ULR=http://x"}, "unknown key SERVER_BASE_ULR"},
        {here, "", {"SERVER_READ_TIMEOUT=soon"}, "SERVER_READ_TIMEOUT"},
        {here, "", {"DOCUMENT_TIMEOUT=0"}, "DOCUMENT_TIMEOUT"},
        {here, "", {"DOCUMENT_TIMEOUT=-3"}, "DOCUMENT_TIMEOUT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        HostOptions o;
        o.assets = c.assets;
        o.data = c.data;
        o.config = c.config;
        std::string error;
        EXPECT_FALSE(host::applyHostSetup(o, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    // A folder that is there but cannot be read ends like a missing one (root reads everything).
    if (::geteuid() != 0) {
        const std::string locked = here + "/locked";
        ASSERT_EQ(::mkdir(locked.c_str(), 0700), 0);
        ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
        // The elements of the list must have one type, so the empty data folder is written as
        // std::string(); a plain "" would make the first tuple differ from the second.
        for (const auto& [assets, data, says] :
             {std::tuple{locked, std::string(), "asset folder"}, std::tuple{here, locked, "data folder"}}) {
            SCOPED_TRACE(says);
            HostOptions o;
            o.assets = assets;
            o.data = data;
            std::string error;
            EXPECT_FALSE(host::applyHostSetup(o, error));
            EXPECT_NE(error.find(std::string(says) + " " + locked + " cannot be read"), std::string::npos)
                << error;
        }
        ::chmod(locked.c_str(), 0700);
    }
    HostOptions o;
    o.assets = here;
    o.config = {"SERVER_READ_TIMEOUT=2.5", "PURCHASE_SALT=s"};
    std::string error;
    ASSERT_TRUE(host::applyHostSetup(o, error)) << error;
    EXPECT_EQ(AppConfig::get(AppConfig::kServerReadTimeout), "2.5");

    struct KeyCase {
        const char* key;
        const char* value;
    };
    // The texts given to CIPHER_KEY and CIPHER_IV are 5 and 17 characters long. TABLE_KEY is
    // refused when empty and with this 16-character text, while the 20-character text set in the
    // loop passes.
    for (const KeyCase k : {KeyCase{"CIPHER_KEY", "short"}, KeyCase{"CIPHER_IV", "seventeen-bytes!!"},
                            KeyCase{"TABLE_KEY", ""}, KeyCase{"TABLE_KEY", "TestKey-16-bytes"}}) {
        SCOPED_TRACE(k.key);
        // Each round starts again from a configuration that passes checkKeys, so the failure below
        // can only come from the one key changed after it.
        netkit::useTestConfig();
        AppConfig::set(AppConfig::kTableKey, "TableKey-20-bytes!!!");
        ASSERT_TRUE(host::checkKeys(error)) << error;
        AppConfig::set(k.key, k.value);
        EXPECT_FALSE(host::checkKeys(error));
        // rfind with position 0 tests the start of the text: the message must open with the name
        // of the key.
        EXPECT_EQ(error.rfind(k.key, 0), 0u) << error;
        // An empty value would be found at position 0 of any message, so this check makes sense
        // for non-empty values only.
        if (*k.value) {
            EXPECT_EQ(error.find(k.value), std::string::npos) << "the value is never shown";
        }
    }
}

TEST(Host, TheHostEndsWithCodeTwoAndOneLine) {
    const std::string assets = std::string(VQ_SOURCE_DIR) + "/assets";
    // The quoted '' reaches the host as an empty argument; without the quotes the shell would drop
    // it and the option would have no value at all.
    const std::string cases[] = {
        "--assets " + assets + " --config CIPHER_KEY=short",
        "--assets " + assets + " --config TABLE_KEY=",
        "--assets " + assets + " --seconds soon",
        "--assets /nonexistent/velquarion-assets",
        "--assets " + assets + " --config NO_SUCH_KEY=1",
        "--assets " + assets + " --writable ''",
        "--assets " + assets + " --data ''",
    };
    for (const std::string& args : cases) {
        SCOPED_TRACE(args);
        const HostRun r = runHost(args);
        EXPECT_EQ(r.code, 2);
        // With no output, the newline check below would pass by accident, since find and size() -
        // 1 would both give npos.
        ASSERT_FALSE(r.err.empty());
        EXPECT_EQ(r.err.rfind("velquarion: ", 0), 0u) << r.err;
        // The first line break is also the last character, which proves a single, finished line.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
}

TEST(Host, AFastRunHoldsItsClockWhileARequestIsOut) {
    using namespace std::chrono_literals;
    netkit::Fixture f;
    vqtest::GameServer server;
    server.on("questlist", [](const vqtest::GameServer::Request&) {
        return vqtest::GameServer::Reply::json(R"({"returncode":1})").after(300ms);
    });
    ASSERT_TRUE(server.start());
    engine::Director* director = engine::Director::getInstance();
    // Holds the game time at which each reply was handled; a frame that moved the clock before a
    // reply would make its entry differ from start.
    std::vector<double> repliedAt;
    f.http->setReplyHook("questlist", [&](const json::Document&) {
        repliedAt.push_back(director->getTotalTime());
        // A follow-up sent by the handler holds the clock again.
        if (repliedAt.size() == 1) f.http->SendRequest("{}", "questlist");
    });
    const double start = director->getTotalTime();
    f.http->SendRequest("{}", "questlist");
    EXPECT_TRUE(host::transfersOut());

    HostOptions o;
    o.fast = true;
    o.seconds = 0.5;
    // Half a second at 60 frames a second is 30 frames. The two replies take at least 300 ms each
    // in real time, longer together than the whole run, yet the wait adds nothing to the frame
    // count.
    EXPECT_EQ(host::runFrames(o), 30);
    ASSERT_EQ(repliedAt.size(), 2u);
    EXPECT_EQ(repliedAt[0], start);
    EXPECT_EQ(repliedAt[1], start);
    EXPECT_FALSE(host::transfersOut());
    EXPECT_NEAR(director->getTotalTime() - start, 0.5, 1e-3);
    EXPECT_EQ(engine::HttpClient::getInstance()->getPendingCount(), 0u);
}

// The development server refuses the stage start: the road cannot go on from the helper choice.
// The host says where it stopped in one line, ends with code 3, and still prints the tree as it
// stood there (not the scene the director emptied).
TEST(Host, ARoadThatCannotGoOnEndsWithCodeThreeOneLineAndTheTree) {
    const HostRun r = runCommand(std::string("cd ") + VQ_SOURCE_DIR + " && " + VQ_DEVSERVER_BINARY +
                                     " --refuse gamestart --host " + VQ_HOST_BINARY + " --tree",
                                 true);
    EXPECT_EQ(r.code, 3) << r.err;
    // Searches the text instead of testing its start, because the development server's command
    // writes to the same stream and may come first.
    const size_t line = r.err.find("velquarion: ");
    ASSERT_NE(line, std::string::npos) << r.err;
    const std::string stop = r.err.substr(line, r.err.find('\n', line) - line);
    EXPECT_EQ(r.err.find("velquarion: ", line + 1), std::string::npos) << "one line: " << r.err;
    // It names the screen it stood on, the last one printed, past the helper choice it started from.
    ASSERT_NE(r.out.find("screen: LobbyLayer/UISelectHelper\n"), std::string::npos) << r.out;
    const size_t last = r.out.rfind("screen: ");
    // "screen: " is 8 characters long, so the name starts at last + 8 and runs to the end of that
    // line.
    const std::string screen = r.out.substr(last + 8, r.out.find('\n', last) - last - 8);
    EXPECT_EQ(stop.rfind("velquarion: the road stopped on " + screen + " at the popup \"", 0), 0u) << stop;
    EXPECT_NE(stop.find(" / OK\""), std::string::npos) << "the popup's texts: " << stop;
    EXPECT_NE(r.out.find("\nScene tag=-1"), std::string::npos) << "the tree is printed: " << r.out;
    // The line break and the two spaces pin the depth: the layer must be printed as a direct child
    // of the scene.
    EXPECT_NE(r.out.find("\n  LobbyLayer tag="), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" CustomPopup tag="), std::string::npos) << "the tree holds the popup: " << r.out;
}
