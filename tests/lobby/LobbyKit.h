#pragma once
// Shared set-up of the lobby tests: the widgets' pictures and texts, the loopback game server
// answering every tag with a minimal success, a player logged in through it (kLoginStage unless
// the test says otherwise) and a fresh lobby scene that has finished entering.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "core/GameDataMgr.h"
#include "core/SpineSprite.h"
#include "engine/Director.h"
#include "engine/MenuItem.h"
#include "engine/UserDefault.h"
#include "lobby/LobbyLayer.h"
#include "lobby/ScreenKit.h"
#include "net/HttpMgr.h"
#include "net/NetKit.h"
#include "platform/JniHelper.h"
#include "support/EngineHarness.h"
#include "support/GameServer.h"
#include "support/LoginReplies.h"
#include "support/RequestSweep.h"
#include "ui/WidgetKit.h"
#include "ui/widgets/CustomPopup.h"
#include "ui/widgets/LoadingMgr.h"

namespace lobbykit {

using vqtest::GameServer;
using Reply = GameServer::Reply;

// The ways a request ends without being accepted, for tables of cases.
struct NotTaken {
    const char* name;
    GameServer::Ending ending;
};
inline constexpr NotTaken kNotTaken[] = {
    {"Refused", GameServer::Ending::Refused},
    {"Dropped", GameServer::Ending::Dropped},
    {"Unreadable", GameServer::Ending::Unreadable},
};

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
        uikit::putString(HttpMgr::kResendText, kResendQuestion);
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

    // ---- Requests that end otherwise than accepted ----
    static constexpr const char* kResendQuestion = "Resend the request?";
    using Ending = GameServer::Ending;
    // The resend popup on screen (null when none).
    CustomPopup* resendPopup() const {
        engine::Node* text = h.firstByText(kResendQuestion);
        for (engine::Node* n = text; n; n = n->getParent())
            if (auto* popup = dynamic_cast<CustomPopup*>(n)) return popup;
        return nullptr;
    }
    // Waits for the resend popup; true once it shows its Cancel.
    bool awaitResendPopup() {
        return stepUntil([&] { return resendPopup() && resendPopup()->getCancelItem(); }, 6000);
    }
    // Waits for the resend popup and taps its Cancel: the waiting requests are dropped.
    bool tapResendCancel() {
        if (!awaitResendPopup()) return false;
        h.tapNode(resendPopup()->getCancelItem());
        h.frames(1);
        return HttpMgr::getInstance()->getResendWaitingCount() == 0;
    }
    // After the taps that send a request of `tag` set to end as `ending`: for a drop or an
    // unreadable reply, the resend popup's Cancel is tapped (and the drop ended); then the frames
    // until nothing is outstanding, the screen's own refreshes included.
    bool finishEnding(const std::string& tag, Ending ending) {
        if (ending != Ending::Refused) {
            // The drop ends while the popup holds the requests: a refresh the screen posts on the
            // Cancel must reach the server, not meet a failure that would open the popup again.
            const bool shown = awaitResendPopup();
            server.endDrop(tag);
            if (!shown || !tapResendCancel()) return false;
        }
        // A screen that sees its wait end may ask the stale data again on its next frames.
        if (!settle()) return false;
        h.frames(3);
        return settle();
    }

    // Taps the first close button (the common close picture) under `root`; false without one.
    bool tapClose(engine::Node* root) {
        std::vector<engine::Node*> all;
        screenkit::collect(root, all);
        for (engine::Node* n : all) {
            auto* item = dynamic_cast<engine::MenuItem*>(n);
            if (item && item->isVisible() &&
                screenkit::spriteOf(item, "Images/lobby_ui/common/common_btn_close_01.png")) {
                h.tapNode(item);
                h.frames(2);
                return true;
            }
        }
        return false;
    }
    // Taps a button of the lobby's bottom menu (1..5).
    void tapBottom(int tag) {
        auto* button = dynamic_cast<SpineSprite*>(lobby()->getBottomMenuLayer()->getChildByTag(tag));
        ASSERT_NE(button, nullptr) << tag;
        ASSERT_NE(button->getMenuItem(), nullptr);
        h.tapNode(button->getMenuItem());
        h.frames(2);
    }

    // ---- The request sweep ----
    // One request of a tab, as a family's table gives it. The steps are the family's taps.
    struct SweepSteps {
        int tab = 0;
        std::function<void()> args;  // the game-state arguments the tab's builder reads
        const char* tag = nullptr;
        const char* followUp = nullptr;                       // the follow-up FollowUpFailed refuses
        std::function<void(bool taken)> serve;                // the server's data after the request
        std::function<void()> prepare;                        // the taps before the one that sends
        std::function<void()> send;                           // the tap that sends
        std::function<void(vqtest::GameSnapshot&)> accepted;  // what the reply sets
        std::function<void()> leave;                          // the screen's own way out (taps)
        // A button the taken request leaves spent on purpose (a heart sent); null: none.
        std::function<bool(engine::MenuItem*)> spent;
    };
    // Nothing holds the lobby: the director runs, the tab switch is allowed, no overlay is up.
    static void expectFree(LobbyLayer* lobby, const char* where) {
        SCOPED_TRACE(where);
        EXPECT_FALSE(engine::Director::getInstance()->isPaused());
        ASSERT_NE(lobby, nullptr);
        EXPECT_TRUE(lobby->isSwitchAllowed());
        EXPECT_EQ(LoadingMgr::getInstance()->getRefCount(), 0);
    }
    // Ends the request of `s` as `end`; then the state, the buttons and both ways out.
    void sweep(const SweepSteps& s, vqtest::SweepEnd end) {
        using vqtest::SweepEnd;
        const bool taken = vqtest::sweepTaken(end);
        if (s.args) s.args();
        lobby()->changeContentLayerWithMenuIndex(s.tab, -1);
        h.frames(2);
        ASSERT_TRUE(settle());
        ASSERT_EQ(lobby()->getCurrTab(), s.tab);
        if (s.serve) s.serve(taken);
        if (s.prepare) s.prepare();
        if (HasFatalFailure()) return;
        const vqtest::GameSnapshot before = vqtest::GameSnapshot::take();
        const vqtest::EnabledButtons buttons(h.runningScene());
        std::string endedTag = s.tag;
        Ending ending = Ending::Refused;
        switch (end) {
            case SweepEnd::Accepted:
                break;
            case SweepEnd::Refused:
                server.endNext(s.tag, Ending::Refused, -1);
                break;
            case SweepEnd::Dropped:
                ending = Ending::Dropped;
                server.endNext(s.tag, ending);
                break;
            case SweepEnd::Unreadable:
                ending = Ending::Unreadable;
                server.endNext(s.tag, ending);
                break;
            case SweepEnd::FollowUpFailed:
                ASSERT_NE(s.followUp, nullptr);
                endedTag = s.followUp;
                server.endNext(endedTag, Ending::Refused, -1);
                break;
        }
        const size_t sent = server.count(s.tag);
        s.send();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(stepUntil([&] { return server.count(s.tag) > sent; })) << "nothing sent";
        if (end == SweepEnd::Accepted) {
            ASSERT_TRUE(settle());
        } else {
            ASSERT_TRUE(finishEnding(endedTag, ending));
        }
        EXPECT_FALSE(server.endingArmed(endedTag)) << "the ending was not reached";
        h.frames(3);
        ASSERT_TRUE(settle());
        h.frames(2);

        vqtest::GameSnapshot expected = before;
        if (taken) s.accepted(expected);
        EXPECT_EQ(vqtest::GameSnapshot::take(), expected);
        EXPECT_TRUE(vqtest::barShowsGold());
        // Effects run their course; then nothing the player could use before is disabled.
        h.advance(8.f);
        std::vector<engine::MenuItem*> stuck = buttons.disabledNow();
        if (taken && s.spent) std::erase_if(stuck, s.spent);
        EXPECT_TRUE(stuck.empty()) << stuck.size() << " buttons stay disabled";
        expectFree(lobby(), "after the request");
        // The player reads the refusal.
        for (int i = 0; i < 3; ++i) {
            auto* box = dynamic_cast<CustomPopup*>(lobby()->getChildByTag(CustomPopup::kTag));
            if (!box || !box->getOkItem()) break;
            h.tapNode(box->getOkItem());
            h.frames(2);
        }

        // Left by its own button, and (opened again) by the back key.
        if (lobby()->getCurrTab() == s.tab) s.leave();
        h.frames(2);
        EXPECT_NE(lobby()->getCurrTab(), s.tab) << "its own button";
        expectFree(lobby(), "left by its own button");
        lobby()->changeContentLayerWithMenuIndex(s.tab, -1);
        h.frames(2);
        ASSERT_TRUE(settle());
        for (int i = 0; i < 3 && lobby()->getCurrTab() == s.tab; ++i) {
            ASSERT_TRUE(settle()) << "the back key does nothing while a request is out";
            h.backKey();
            h.frames(2);
        }
        EXPECT_NE(lobby()->getCurrTab(), s.tab) << "the back key";
        expectFree(lobby(), "left by the back key");
    }
    static int overlay() { return LoadingMgr::getInstance()->getRefCount(); }
    // One case of a family's sweep table (SweepRow below): a row not driven, or a follow-up end
    // of a row without a follow-up, is skipped with the row's reason.
    template <class Kit, class Row>
    void sweepRow(Kit& kit, const Row& row, vqtest::SweepEnd end) {
        if (!row.steps) GTEST_SKIP() << row.why;
        const SweepSteps steps = row.steps(kit);
        if (end == vqtest::SweepEnd::FollowUpFailed && !steps.followUp) GTEST_SKIP() << row.why;
        sweep(steps, end);
    }

    // The test cipher before the server is made: the server takes the configured key then.
    struct TestConfig {
        TestConfig() { netkit::useTestConfig(); }
    } config;
    vqtest::EngineHarness h;
    GameServer server;
    std::string loginReply = vqtest::kLoginStage;
};

// A row of a family's request sweep whose steps are built from the family's kit.
template <class Kit>
using SweepRow = vqtest::SweepRow<typename Kit::Steps (*)(Kit&)>;
using vqtest::sweepCaseName;
using vqtest::sweepCases;

// Counts the app's ends instead of ending the run, while it lives (a member of a test's kit).
struct AppEndCounter {
    AppEndCounter() {
        HttpMgr::getInstance()->setAppEnd([this] { ++ended; });
    }
    ~AppEndCounter() { HttpMgr::getInstance()->setAppEnd(nullptr); }
    AppEndCounter(const AppEndCounter&) = delete;
    AppEndCounter& operator=(const AppEndCounter&) = delete;
    int ended = 0;
};

}  // namespace lobbykit
