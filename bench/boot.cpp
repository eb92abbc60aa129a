// Boot: from launch (the application delegate, the splash) to the start label, a second launch that
// logs in from a saved login, against the loopback game and document servers, with the development
// strings and a generated table archive of production size. Frames run on a manual clock of 1/60 s;
// the main thread sleeps only while a request is out. Each boot runs in a freshly started process, so
// every one starts from empty singletons. In the same run, the table-load benchmark's full load of
// the same archive, one per child process. Reports both through Google Benchmark (manual time: the
// main thread's CPU time; its flags apply) and prints the CPU times (medians of 5) and, for the goal,
// each boot's CPU time by that of a table load run in a child just before it (median of the pairs).
// Goal: the boot's CPU time at most 1.2x the table load's CPU time.

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "boot/LoadingLayer.h"
#include "core/AppConfig.h"
#include "core/AppDelegate.h"
#include "core/EncryptionMgr.h"
#include "core/GameDataMgr.h"
#include "core/TableMgr.h"
#include "core/TablePack.h"
#include "core/TableUncompress.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/GLView.h"
#include "engine/HttpClient.h"
#include "engine/UserDefault.h"
#include "net/HttpMgr.h"
#include "platform/JniHelper.h"
#include "platform/SavedLogin.h"
#include "support/ArchiveGen.h"
#include "support/GameServer.h"
#include "support/LoopbackServer.h"

using vqtest::GameServer;
using Reply = GameServer::Reply;

namespace {

constexpr int kRuns = 5;
constexpr double kGoal = 1.2;
constexpr int kPackage = 5;  // the data are current at this package: no patch to fetch
constexpr double kFrame = 1.0 / 60.0;
constexpr int kFrameCap = 60 * 60;  // one minute of frames
constexpr double kWallCap = 30.0;   // seconds

using Clock = std::chrono::steady_clock;

double threadCpu() {
    timespec ts{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// What a child reports back: up to 4 numbers and whether it got there.
struct Result {
    bool ok = false;
    double v[4] = {};
};

bool writeResult(int fd, const Result& r) {
    return ::write(fd, &r, sizeof r) == static_cast<ssize_t>(sizeof r);
}

Result readResult(int fd, pid_t pid) {
    Result r;
    const bool got = ::read(fd, &r, sizeof r) == static_cast<ssize_t>(sizeof r);
    ::close(fd);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) r.ok = false;
    return r;
}

// ---- The table load, as bench/table_load runs it ----

Result tableLoad(const std::string& archive) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid < 0) return {};
    if (pid == 0) {
        ::close(fds[0]);
        Result r;
        const auto t0 = Clock::now();
        const double c0 = threadCpu();
        TableUncompress unpack;
        r.ok = unpack.uncompressArchive(archive, engine::FileUtils::getInstance()->getWritablePath().c_str());
        TableMgr::getInstance()->Init();
        r.ok = TableMgr::getInstance()->LoadTable() && r.ok;
        GameDataMgr::getInstance()->initEncodedTableData();
        r.v[0] = since(t0);
        r.v[1] = threadCpu() - c0;
        ::_exit(writeResult(fds[1], r) ? 0 : 1);
    }
    ::close(fds[1]);
    return readResult(fds[0], pid);
}

// ---- One boot, in the child process ----

int bootChild(int fd, const std::string& assets, const std::string& data, const std::string& writable,
              const std::vector<std::string>& config) {
    for (const std::string& c : config)
        if (!AppConfig::setFromAssignment(c)) return 2;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setAssetRoot(assets);
    files->addSearchPath(data);
    files->setWritablePath(writable);
    engine::Director* director = engine::Director::getInstance();
    engine::GLView view(engine::Size(720.f, 1280.f));
    director->setOpenGLView(&view);
    platform::registerJavaSurface();

    auto startLabel = [director] {
        engine::Scene* s = director->getRunningScene();
        auto* boot = s ? dynamic_cast<LoadingLayer*>(s->getChildByTag(LoadingLayer::kTag)) : nullptr;
        return boot && boot->getChildByTag(LoadingLayer::kStartLabelTag) != nullptr;
    };
    HttpMgr* http = HttpMgr::getInstance();

    Result r;
    const auto t0 = Clock::now();
    const double c0 = threadCpu();
    AppDelegate app;
    app.setCurrentLanguage(engine::kLanguageJapanese);
    int frames = 0;
    if (app.applicationDidFinishLaunching()) {
        for (; frames < kFrameCap && !director->hasEnded() && since(t0) < kWallCap; ++frames) {
            if (startLabel()) break;
            // Waiting on a reply or a document is the network's time, not the boot's work.
            if (http->getOutstandingCount() > 0 || engine::HttpClient::getInstance()->getPendingCount() > 0)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            director->mainLoop(static_cast<float>(kFrame));
        }
    }
    r.v[0] = threadCpu() - c0;
    r.v[1] = since(t0);
    r.v[2] = frames;
    r.ok = startLabel();
    // The login's follow-ups finish outside the measurement, so the server sees whole requests.
    for (int i = 0; i < 600 && http->getOutstandingCount() > 0 && since(t0) < 2 * kWallCap; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        director->mainLoop(static_cast<float>(kFrame));
    }
    return writeResult(fd, r) ? 0 : 1;
}

// Runs one boot in a fresh process: this program started again in its child mode.
Result bootInFreshProcess(const std::vector<std::string>& args) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid < 0) return {};
    if (pid == 0) {
        ::close(fds[0]);
        std::vector<std::string> a = {"boot", "--child", std::to_string(fds[1])};
        a.insert(a.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& s : a) argv.push_back(s.data());
        argv.push_back(nullptr);
        ::execv("/proc/self/exe", argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    return readResult(fds[0], pid);
}

std::string makeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vq-bench-boot-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const char* made = ::mkdtemp(buf.data());
    return made ? made : "";
}

// ---- The run: data, servers, the two benchmarks ----

struct BootBench {
    std::string dir, data, writable, assets, archive, version;
    std::vector<std::string> args;
    std::unique_ptr<vqtest::LoopbackServer> docs;
    std::unique_ptr<GameServer> game;
    std::vector<double> loadWall, loadCpu, bootCpu, bootWall, bootFrames;
    // Each boot's CPU time by that of a table load run just before it: the pair sees the same
    // machine, where the medians of runs seconds apart move with its speed.
    std::vector<double> pairRatio;
    std::string firstRequests;
    bool failed = false;

    // Development data of production size: the development tables' strings, the generated archive.
    bool prepare() {
        dir = makeTempDir();
        if (dir.empty()) return false;
        data = dir + "/data", writable = dir + "/writable/", assets = dir + "/assets";
        std::error_code ec;
        std::filesystem::create_directories(assets, ec);
        std::filesystem::create_directories(writable, ec);
        AppConfig::set(AppConfig::kTableKey, benchgen::kArchiveKey);
        archive = data + "/" + TableUncompress::kArchiveName;
        const tablepack::Result packed = tablepack::packFolder(std::string(VQ_SOURCE_DIR) + "/data", data,
                                                               EncryptionMgr::makeKey(benchgen::kArchiveKey));
        if (!packed.ok || !std::filesystem::remove(archive, ec) || !benchgen::writeProductionArchive(archive))
            return false;
        engine::FileUtils::getInstance()->setWritablePath(writable);
        version = std::to_string(kPackage);
        return true;
    }

    // The servers start only once the table loads have forked: no server threads to fork with.
    bool startServers() {
        if (game) return true;
        std::error_code ec;
        std::filesystem::remove_all(writable, ec);
        std::filesystem::create_directories(writable, ec);
        // The document server: current at package 5, empty notice, banner and intro lists.
        docs = std::make_unique<vqtest::LoopbackServer>();
        const std::string v = version;
        docs->get("/down/velquarion/velquarion/patch/dlversion",
                  [v](const httplib::Request&, httplib::Response& res) { res.set_content(v, "text/plain"); });
        for (const char* doc : {"/PM/gamebanner/xml/urlNotice.xml", "/PM/gamebanner/xml/urlEvent.xml",
                                "/PM/gamebanner/xml/urlIntroMarketingXML.xml"})
            docs->get(doc, [](const httplib::Request&, httplib::Response& res) {
                res.set_content("<?xml version=\"1.0\"?>\n<LIST>\n</LIST>\n", "text/xml");
            });
        // The game server: the development account's login and the boot's other messages.
        game = std::make_unique<GameServer>();
        game->on("checkversion",
                 [](const GameServer::Request&) { return Reply::json(R"({"returncode":1})"); });
        game->on("gettime", [](const GameServer::Request&) {
            return Reply::json(R"({"returncode":1,"time":"2026-01-01 12:00:00"})");
        });
        game->on("login", [](const GameServer::Request&) {
            return Reply::json(
                R"({"returncode":1,"accountid":1000,"userid":"bench-1","username":"Dev","stagedata":0,)"
                R"("stamina":20,"refilltime":300,"inventorycount":50,"today":"20260101","option0":1,)"
                R"("option1":1,"inventorydata":[],"item":[{"id":1,"count":1000},{"id":3,"count":50}]})");
        });
        game->onAny([](const GameServer::Request&) { return Reply::json(R"({"returncode":1})"); });
        if (!docs->start() || !game->start()) return false;
        // A second launch: the saved login and the package number a first launch left behind.
        if (!platform::writeSavedLogin("bench-1", "bench-password", 1)) return false;
        engine::UserDefault::getInstance()->setStringForKey("current-version-code", version);
        engine::UserDefault::getInstance()->flush();
        args = {assets,
                data,
                writable,
                "SERVER_BASE_URL=" + game->baseUrl(),
                "PATCH_BASE_URL=" + docs->url("/"),
                "BANNER_BASE_URL=" + docs->url(""),
                "TERMS_URL=" + docs->url("/kiyaku.html"),
                std::string("TABLE_KEY=") + benchgen::kArchiveKey,
                "DOCUMENT_TIMEOUT=3"};
        return true;
    }
};

BootBench g_bench;

void BM_TableLoadCpu(benchmark::State& state) {
    for (auto _ : state) {
        const Result r = tableLoad(g_bench.archive);
        if (!r.ok) {
            state.SkipWithError("table load failed");
            g_bench.failed = true;
            return;
        }
        g_bench.loadWall.push_back(r.v[0]);
        g_bench.loadCpu.push_back(r.v[1]);
        state.SetIterationTime(r.v[1]);
    }
}
BENCHMARK(BM_TableLoadCpu)
    ->Iterations(1)
    ->Repetitions(kRuns)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ReportAggregatesOnly(true);

void BM_BootCpu(benchmark::State& state) {
    if (!g_bench.startServers()) {
        state.SkipWithError("cannot start the loopback servers");
        g_bench.failed = true;
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        const Result before = tableLoad(g_bench.archive);
        state.ResumeTiming();
        const size_t logins = g_bench.game->count("login");
        const Result r = bootInFreshProcess(g_bench.args);
        if (!r.ok || g_bench.game->count("login") != logins + 1) {
            std::fprintf(stderr, "boot: a run did not reach the start label after a login (%d frames)\n",
                         static_cast<int>(r.v[2]));
            state.SkipWithError("boot failed");
            g_bench.failed = true;
            return;
        }
        g_bench.bootCpu.push_back(r.v[0]);
        g_bench.bootWall.push_back(r.v[1]);
        g_bench.bootFrames.push_back(r.v[2]);
        if (before.ok && before.v[1] > 0) g_bench.pairRatio.push_back(r.v[0] / before.v[1]);
        state.SetIterationTime(r.v[0]);
    }
    if (g_bench.firstRequests.empty())
        for (const auto& q : g_bench.game->requests()) {
            if (!g_bench.firstRequests.empty() && q.tag == "checkversion") break;
            g_bench.firstRequests += (g_bench.firstRequests.empty() ? "" : " ") + q.tag;
        }
}
BENCHMARK(BM_BootCpu)
    ->Iterations(1)
    ->Repetitions(kRuns)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    // Child mode: --child FD ASSETS DATA WRITABLE [KEY=VALUE...]
    if (argc >= 6 && std::string(argv[1]) == "--child")
        return bootChild(std::atoi(argv[2]), argv[3], argv[4], argv[5],
                         std::vector<std::string>(argv + 6, argv + argc));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    if (!g_bench.prepare()) {
        std::fprintf(stderr, "boot: cannot write the data\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double load = median(g_bench.loadWall), loadCpu = median(g_bench.loadCpu),
                 boot = median(g_bench.bootCpu);
    std::printf("\nboot to the start label, medians of %zu runs (archive %.1f MB)\n", g_bench.bootCpu.size(),
                static_cast<double>(std::filesystem::file_size(g_bench.archive)) / 1e6);
    if (!g_bench.firstRequests.empty())
        std::printf("  requests of one boot: %s\n", g_bench.firstRequests.c_str());
    if (!g_bench.loadCpu.empty())
        std::printf("  table load (as bench/table_load):  %8.2f ms  (main-thread CPU %.2f ms)\n", load * 1e3,
                    loadCpu * 1e3);
    if (!g_bench.bootCpu.empty()) {
        std::printf("  boot, main-thread CPU:             %8.2f ms", boot * 1e3);
        if (loadCpu > 0) std::printf("  (%.2fx the table load's CPU time)", boot / loadCpu);
        std::printf("\n  boot, wall time:                   %8.2f ms  (%.0f frames of 1/60 s)\n",
                    median(g_bench.bootWall) * 1e3, median(g_bench.bootFrames));
        if (!g_bench.pairRatio.empty())
            std::printf("  boot CPU by the table load run just before it: %.2fx (median of %zu pairs, goal <= %.1fx)\n",
                        median(g_bench.pairRatio), g_bench.pairRatio.size(), kGoal);
    }
    std::error_code ec;
    std::filesystem::remove_all(g_bench.dir, ec);
    return g_bench.failed ? 1 : 0;
}
