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
#include "support/GameServer.h"
#include "support/LoopbackServer.h"
#include "support/ZipWriter.h"

using vqtest::GameServer;
using Reply = GameServer::Reply;

namespace {

struct Accounts {
    std::mutex lock;
    std::map<std::string, std::string> passwords;  // user id -> password (never printed)
    unsigned nextId = 1000;
    std::map<std::string, unsigned> ids;
};

std::string jsonText(const std::string& body, const char* key) {
    // The client's bodies are flat objects of plain texts: enough to find one member's text.
    const std::string k = std::string("\"") + key + "\": \"";
    const size_t at = body.find(k);
    if (at == std::string::npos) return {};
    const size_t from = at + k.size();
    const size_t to = body.find('"', from);
    return to == std::string::npos ? std::string() : body.substr(from, to - from);
}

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

// The development account's heroes (dev tables 201, 301, 401) with 201 leading, past the lessons.
constexpr const char* kDevProgress =
    R"("stagedata":12,"ext1key":5,"ext2key":5,"inventorydata":[{"id":1,"tableid":201,"level":10},{"id":2,"tableid":301,"level":10},)"
    R"({"id":3,"tableid":401,"level":10}],"partydata":{"readerid":1,"team1id":2,"team2id":3},)";

std::string profile(int account, const char* name, int tableId) {
    return R"({"id":"dev)" + std::to_string(account) + R"(","friendname":")" + name + R"(","accountid":)" +
           std::to_string(account) +
           R"(,"lasttime":3,"partytype":[1],"party":{"readerid":1},"inven":[{"id":1,)" +
           R"("level":12,"tableid":)" + std::to_string(tableId) + R"(,"spell1":0,"spell2":0,"enchant":1}])";
}

// The road's messages: helpers, the stage ranking, the start, the end and the reward re-pick.
void serveRoad(GameServer& game) {
    game.on("helperlist", [](const GameServer::Request&) {
        return Reply::json(R"({"returncode":1,"helper":[)" + profile(2001, "Helper A", 202) +
                           R"(,"friendpoint":0,"accept":1},)" + profile(2002, "Helper B", 302) +
                           R"(,"friendpoint":0,"accept":1}]})");
    });
    game.on("getrank", [](const GameServer::Request&) {
        return Reply::json(R"({"returncode":1,"myrank":)" + profile(0, "Dev", 201) +
                           R"(,"rank":4,"score":900},"rankdata":[)" + profile(3001, "Rival", 203) +
                           R"(,"rank":1,"score":3000}]})");
    });
    game.on("gamestart", [](const GameServer::Request&) {
        return Reply::json(
            R"({"returncode":1,"currentstamina":16,"playauthkey":4242,"item":[],"goldevent":1.0,"specialmonster":[]})");
    });
    game.on("gameend", [](const GameServer::Request&) {
        return Reply::json(
            R"({"returncode":1,"gem":50,"gold":1150,"stage":12,"getexp":[],)"
            R"("showreward":[{"type":1,"value":300},{"type":3,"value":5},{"type":1,"value":150}],)"
            R"("score":{"idx":1,"score":2500,"grade":2},"totalgrade":7})");
    });
    game.on("selectreward", [](const GameServer::Request&) {
        return Reply::json(R"({"returncode":1,"gem":45,"gold":1300,"reward":{"type":1,"value":300}})");
    });
    game.on("staminarequest", [](const GameServer::Request&) {
        return Reply::json(R"({"returncode":1,"stamina":16,"refilltime":300,"ext1key":5,"ext2key":5})");
    });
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

    // Messages: an unknown device id is a new player; accountcreate issues the password; login loads the
    // development account.
    Accounts accounts;
    GameServer game;
    game.on("checkaccount", [&](const GameServer::Request& q) {
        std::lock_guard<std::mutex> g(accounts.lock);
        const bool known = accounts.passwords.count(jsonText(q.body, "userid")) > 0;
        return Reply::json(known ? R"({"returncode":1})" : R"({"returncode":0})");
    });
    game.on("accountcreate", [&](const GameServer::Request& q) {
        std::lock_guard<std::mutex> g(accounts.lock);
        const std::string user = jsonText(q.body, "userid");
        std::string& pw = accounts.passwords[user];
        if (pw.empty()) pw = newPassword();
        if (!accounts.ids.count(user)) accounts.ids[user] = accounts.nextId++;
        return Reply::json(R"({"returncode":1,"password":")" + pw + "\"}");
    });
    game.on("login", [&](const GameServer::Request& q) {
        std::lock_guard<std::mutex> g(accounts.lock);
        const std::string user = jsonText(q.body, "userid");
        const auto it = accounts.passwords.find(user);
        if (it == accounts.passwords.end() || it->second != jsonText(q.body, "password"))
            return Reply::json(R"({"returncode":-1})");
        return Reply::json(
            R"({"returncode":1,"accountid":)" + std::to_string(accounts.ids[user]) + R"(,"userid":")" + user +
            R"(","username":"Dev",)" + kDevProgress +
            R"("stamina":20,)"
            R"("refilltime":300,"inventorycount":50,"today":")" +
            today() + R"(","option0":1,"option1":1,"item":[{"id":1,"count":1000},{"id":3,"count":50}]})");
    });
    game.on("checkversion", [](const GameServer::Request&) { return Reply::json(R"({"returncode":1})"); });
    game.on("gettime", [](const GameServer::Request&) {
        return Reply::json(R"({"returncode":1,"time":")" + serverTime() + "\"}");
    });
    serveRoad(game);
    for (const std::string& tag : refused)
        game.on(tag, [](const GameServer::Request&) { return Reply::json(R"({"returncode":0})"); });
    game.onAny([](const GameServer::Request&) { return Reply::json(R"({"returncode":1})"); });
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
