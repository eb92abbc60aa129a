#pragma once
// Shared set-up of the lobby tests: the widgets' pictures and texts, the loopback game server
// answering every tag with a minimal success, a player logged in through it (kLoginStage unless
// the test says otherwise) and a fresh lobby scene that has finished entering.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "core/GameDataMgr.h"
#include "engine/Director.h"
#include "engine/UserDefault.h"
#include "lobby/LobbyLayer.h"
#include "net/HttpMgr.h"
#include "net/NetKit.h"
#include "platform/JniHelper.h"
#include "support/EngineHarness.h"
#include "support/GameServer.h"
#include "support/LoginReplies.h"
#include "ui/WidgetKit.h"
#include "ui/widgets/LoadingMgr.h"

namespace lobbykit {

using vqtest::GameServer;
using Reply = GameServer::Reply;

class LobbyKit : public ::testing::Test {
protected:
    static constexpr int kToday = 20260101;  // the "today" of the login replies

    void SetUp() override {
        platform::registerJavaSurface();
        uikit::installManifest(h);
        uikit::putCommonRows();
        uikit::putString(42, "Close");
        uikit::putString(5270, "Review us?");
        uikit::putString(5272, "%d:%d");
        uikit::putString(5304, "Soul party saved");
        server.onAny([](const GameServer::Request&) { return Reply::json(R"({"returncode":1})"); });
        server.on("login", [this](const GameServer::Request&) { return Reply::json(loginReply); });
        serverSetUp();
        ASSERT_TRUE(server.start());
        // Today's attendance sheet already seen: a new day's sheet would take every touch.
        engine::UserDefault::getInstance()->setIntegerForKey("todaydate", kToday);
        ASSERT_TRUE(vqtest::logIn(h));
        beforeLobby();
        enterLobby();
    }
    // The server stops first: its handlers may read members of the derived kits, which go before
    // this base (and its server) is destroyed.
    void TearDown() override {
        server.stop();
        HttpMgr::getInstance()->clearReplyHooks();
    }

    // Hooks for a test's own handlers (before the server starts) and game state (before the lobby).
    virtual void serverSetUp() {}
    virtual void beforeLobby() {}

    // A new lobby scene, stepped until it has finished entering and its requests are answered.
    void enterLobby() {
        h.runScene(LobbyLayer::scene());
        ASSERT_TRUE(stepUntil([&] { return lobby() && lobby()->isEntered(); }));
        ASSERT_TRUE(settle());
    }
    LobbyLayer* lobby() const {
        engine::Scene* s = engine::Director::getInstance()->getRunningScene();
        return s ? dynamic_cast<LobbyLayer*>(s->getChildByTag(LobbyLayer::kTag)) : nullptr;
    }
    // Frames (with a short sleep for the transfers) until `done`, at most `maxFrames`.
    bool stepUntil(const std::function<bool()>& done, int maxFrames = 1500) {
        for (int i = 0; i < maxFrames && !done(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            h.step();
        }
        return done();
    }
    // Until every request posted so far has its reply handled.
    bool settle() {
        return stepUntil([] { return HttpMgr::getInstance()->getOutstandingCount() == 0; });
    }
    bool replyOf(const std::string& tag) {
        return stepUntil([&] { return HttpMgr::getInstance()->isReplyArrived(tag); });
    }
    static GameDataMgr* gd() { return GameDataMgr::getInstance(); }
    static int overlay() { return LoadingMgr::getInstance()->getRefCount(); }

    // The test cipher before the server is made: the server takes the configured key then.
    struct TestConfig {
        TestConfig() { netkit::useTestConfig(); }
    } config;
    vqtest::EngineHarness h;
    GameServer server;
    std::string loginReply = vqtest::kLoginStage;
};

}  // namespace lobbykit
