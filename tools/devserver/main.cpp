// The development game server: answers the boot's documents and the messages of the main road for
// development accounts on 127.0.0.1, built on the tests' loopback servers. With --host it runs the
// desktop host against itself through a whole first launch (terms, sign-in, account creation,
// login), into the lobby and along stage 1's road (item shop, helper, battle, result) back into the
// lobby; with --boot-only the run ends on the start label.

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/AppConfig.h"
#include "support/DevModel.h"
#include "support/GameServer.h"
#include "support/LoopbackServer.h"
#include "support/ZipWriter.h"

using vqtest::GameServer;
using Reply = GameServer::Reply;

namespace {

std::string newPassword() {
    std::random_device rd;
    char buf[17];
    std::snprintf(buf, sizeof buf, "%08x%08x", rd(), rd());
    return buf;
}

std::string serverTime() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

std::string today() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y%m%d", &tm);
    return buf;
}

void usage() {
    std::puts(
        "usage: devserver [--seconds N] [--boot-only] [--refuse TAG] [--host PATH [host options]]\n"
        "  serves the boot's documents and the main road's messages on 127.0.0.1 (ephemeral ports,\n"
        "  printed)\n"
        "  --seconds N  serve N seconds when no host is run (default 600)\n"
        "  --boot-only  the host's run ends on the start label of a first launch\n"
        "  --refuse TAG answer the message TAG with return code 0 (repeatable)\n"
        "  --host PATH  run the desktop host against this server through a first launch and stage 1's\n"
        "               road back into the lobby; the options after PATH go to the host");
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 600;
    bool bootOnly = false;
    std::string host;
    std::vector<std::string> hostArgs, refused;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--seconds" && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else if (a == "--boot-only") {
            bootOnly = true;
        } else if (a == "--refuse" && i + 1 < argc) {
            refused.emplace_back(argv[++i]);
        } else if (a == "--host" && i + 1 < argc) {
            host = argv[++i];
            for (++i; i < argc; ++i) hostArgs.emplace_back(argv[i]);
        } else {
            usage();
            return a == "--help" || a == "-h" ? 0 : 2;
        }
    }

    // Documents: a one-package first install (a gift-card option file), the patch version, no notice.
    vqtest::LoopbackServer docs;
    std::string package;
    {
        char dir[] = "/tmp/vq-devserver-XXXXXX";
        if (!::mkdtemp(dir)) return 1;
        const std::string zip = std::string(dir) + "/fdl1.zip";
        if (!vqtest::writeZip(zip, {{"eventvisible", "1,development"}})) return 1;
        std::FILE* f = std::fopen(zip.c_str(), "rb");
        if (!f) return 1;
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) package.append(buf, n);
        std::fclose(f);
        std::remove(zip.c_str());
        ::rmdir(dir);
    }
    const std::string patch = "/down/velquarion/velquarion/";
    docs.get(patch + "patch/first_dl",
             [](const httplib::Request&, httplib::Response& r) { r.set_content("1_1", "text/plain"); });
    docs.get(patch + "patch/dlversion",
             [](const httplib::Request&, httplib::Response& r) { r.set_content("1", "text/plain"); });
    docs.get(patch + "full/fdl1.zip", [&package](const httplib::Request&, httplib::Response& r) {
        r.set_content(package, "application/zip");
    });
    for (const char* doc : {"/PM/gamebanner/xml/urlNotice.xml", "/PM/gamebanner/xml/urlEvent.xml",
                            "/PM/gamebanner/xml/urlIntroMarketingXML.xml"})
        docs.get(doc, [](const httplib::Request&, httplib::Response& r) {
            r.set_content("<?xml version=\"1.0\"?>\n<LIST>\n</LIST>\n", "text/xml");
        });
    if (!docs.start()) return 1;

    GameServer game;
    // Messages: the development server's answers (an unknown device id is a new player, account
    // creation issues the password, login loads the development account), on the wall clock.
    std::mutex lock;
    devmodel::State state;
    const devmodel::Catalog catalog = devmodel::Catalog::fromCsv(std::string(VQ_SOURCE_DIR) + "/data");
    game.onAny([&](const GameServer::Request& q) {
        std::lock_guard<std::mutex> g(lock);
        std::random_device rd;
        const devmodel::Clock clock{serverTime(), today(), newPassword, [&rd](int n) {
                                        return n > 0 ? static_cast<int>(rd() % unsigned(n)) : 0;
                                    }};
        return Reply::json(devmodel::answer(q.tag, q.body, state, catalog, clock));
    });
    for (const std::string& tag : refused)
        game.on(tag, [](const GameServer::Request&) { return Reply::json(R"({"returncode":0})"); });
    if (!game.start()) return 1;

    const std::vector<std::string> config = {
        "SERVER_BASE_URL=" + game.baseUrl(), "PATCH_BASE_URL=" + docs.url("/"),
        "BANNER_BASE_URL=" + docs.url(""), "TERMS_URL=" + docs.url("/kiyaku.html")};
    std::printf("devserver: game server %s, documents %s\n", game.baseUrl().c_str(), docs.url("/").c_str());
    std::fflush(stdout);

    if (host.empty()) {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        return 0;
    }

    // A fresh writable folder: a first launch. Taps (design points): the terms check box and OK, the
    // device-id button, the name box, the typed name, its OK; a boot-only run ends on the start
    // label, the road's run touches it and plays the road from the lobby (ending there, within three
    // minutes).
    char writable[] = "/tmp/vq-first-launch-XXXXXX";
    if (!::mkdtemp(writable)) return 1;
    // The frame clock holds while a transfer is out, so the taps land on the screens they are
    // meant for however slowly a loaded machine answers.
    std::vector<std::string> args = {
        host,      "--fast",      "--seconds", bootOnly ? "13" : "180", "--writable", writable,
        "--touch", "8:90,520",    "--touch",   "8.5:360,450",           "--touch",    "9:360,300",
        "--touch", "9.5:360,280", "--type",    "10:DevPlayer",          "--touch",    "10.5:360,155"};
    if (bootOnly)
        args.push_back("--tree");
    else
        args.insert(args.end(), {"--touch", "13:360,640", "--road"});
    for (const std::string& c : config) args.insert(args.end(), {"--config", c});
    // The engine needs an absolute asset folder to find its manifest placeholders.
    if (char* assets = ::realpath("assets", nullptr)) {
        args.insert(args.end(), {"--assets", assets});
        std::free(assets);
    }
    args.insert(args.end(), hostArgs.begin(), hostArgs.end());
    std::vector<char*> cargs;
    for (std::string& a : args) cargs.push_back(a.data());
    cargs.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return 1;
    if (pid == 0) {
        ::execv(cargs[0], cargs.data());
        std::perror("devserver: host");
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::error_code ignored;
    std::filesystem::remove_all(writable, ignored);  // each run is a first launch: leave nothing behind
    std::printf("devserver: %zu requests:", game.total());
    for (const auto& r : game.requests()) std::printf(" %s", r.tag.c_str());
    std::printf("\n");
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
