#pragma once
// Shared set-up of the boot tests: packed development tables on a search path, a document server
// (patch version file, packages, notices and banners from `files`), the loopback game server (not
// started: tests add handlers first when they need to), and frame stepping with a bound.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "boot/LoadingLayer.h"
#include "core/AppConfig.h"
#include "core/TableMgr.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/UserDefault.h"
#include "net/NetKit.h"
#include "platform/JniHelper.h"
#include "support/GameServer.h"
#include "support/LoopbackServer.h"
#include "support/TableFixture.h"

namespace bootkit {

// Where the banner server keeps the boot documents.
inline constexpr const char* kNoticeDoc = "/PM/gamebanner/xml/urlNotice.xml";
inline constexpr const char* kEndBannerDoc = "/PM/gamebanner/xml/urlEvent.xml";
inline constexpr const char* kIntroDoc = "/PM/gamebanner/xml/urlIntroMarketingXML.xml";

class BootKit : public ::testing::Test {
protected:
    void SetUp() override {
        platform::registerJavaSurface();
        ASSERT_TRUE(tables.packed());
        // The boot loads real tables, and emptying the tables keeps only rows the loader made: the
        // widget kit's hand-made sound rows go now instead of leaking then.
        for (auto& row : TableMgr::getInstance()->m_mapSnd) delete row.second;
        TableMgr::getInstance()->m_mapSnd.clear();
        // The harness's asset folder holds the pictures; the table archive is found on a search path.
        engine::FileUtils::getInstance()->setAssetRoot(f.h.tempDir() + "/assets");
        engine::FileUtils::getInstance()->addSearchPath(tables.dir());
        docs.get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
            vqtest::LoopbackServer::Handler special;
            {
                std::lock_guard<std::mutex> g(lock);
                const auto h = handlers.find(req.path);
                if (h != handlers.end()) special = h->second;
                const auto it = files.find(req.path);
                if (!special && it == files.end()) {
                    res.status = 404;
                    return;
                }
                if (!special) res.set_content(it->second, "application/octet-stream");
            }
            if (special) special(req, res);  // outside the lock: it may stall
        });
        ASSERT_TRUE(docs.start());
        AppConfig::set(AppConfig::kPatchBaseUrl, docs.url("/"));
        AppConfig::set(AppConfig::kBannerBaseUrl, docs.url(""));
        AppConfig::set(AppConfig::kDocumentTimeout, "3");
        engine::FileUtils::getInstance()->setWritablePath(f.h.tempDir());
        // Data current at package 5 unless a test says otherwise.
        engine::UserDefault::getInstance()->setStringForKey("current-version-code", "5");
        putFile("/down/velquarion/velquarion/patch/dlversion", "5\n");
    }

    void putFile(const std::string& path, const std::string& content) {
        std::lock_guard<std::mutex> g(lock);
        files[path] = content;
    }
    // A handler of its own for one path (a stalled or slow document), in place of its file.
    void putHandler(const std::string& path, vqtest::LoopbackServer::Handler handler) {
        std::lock_guard<std::mutex> g(lock);
        handlers[path] = std::move(handler);
    }
    // The paths the document server was asked for since `forgetFetched()`, in order, among those
    // starting with `prefix`.
    std::vector<std::string> fetched(const std::string& prefix) const {
        std::vector<std::string> out;
        const auto all = docs.requests();
        for (size_t i = fetchedFrom; i < all.size(); ++i)
            if (all[i].path.rfind(prefix, 0) == 0) out.push_back(all[i].path);
        return out;
    }
    void forgetFetched() { fetchedFrom = docs.requestCount(); }
    LoadingLayer* boot() const {
        engine::Scene* s = engine::Director::getInstance()->getRunningScene();
        return s ? dynamic_cast<LoadingLayer*>(s->getChildByTag(LoadingLayer::kTag)) : nullptr;
    }
    // Frames (with a short sleep for the transfers) until `done`, at most `maxFrames`.
    // Frames until `done`: at least `maxFrames` of them, and on a loaded machine (replies and
    // transfers slower than the frames) on until 20 s of wall time have gone.
    bool stepUntil(const std::function<bool()>& done, int maxFrames = 1500) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (int i = 0; !done() && (i < maxFrames || std::chrono::steady_clock::now() < giveUp); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            f.h.step();
        }
        return done();
    }
    static platform::JniHelper* jni() { return platform::JniHelper::getInstance(); }

    netkit::Fixture f;  // cipher and widgets first
    vqtest::TableFixture tables;
    // What the document server serves: made before it and gone after it, since a fetch may still be
    // answered while the test ends.
    std::mutex lock;
    std::map<std::string, std::string> files;
    std::map<std::string, vqtest::LoopbackServer::Handler> handlers;
    size_t fetchedFrom = 0;
    vqtest::LoopbackServer docs;
    vqtest::GameServer server;
};

}  // namespace bootkit
