// The boot's notice popup by type, and the intro banners' not-today box, against a loopback
// document server and the loopback game server.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "boot/BootKit.h"
#include "boot/LoadingLayer.h"
#include "core/AppConfig.h"
#include "core/GameDataMgr.h"
#include "core/TableMgr.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/UserDefault.h"
#include "net/NetKit.h"
#include "platform/Browser.h"
#include "platform/JniHelper.h"
#include "platform/SavedLogin.h"
#include "support/GameServer.h"
#include "support/LoopbackServer.h"
#include "support/TableFixture.h"

using namespace std::chrono_literals;
using vqtest::GameServer;
using Reply = GameServer::Reply;

namespace {

class Notice : public bootkit::BootKit {
protected:
    void SetUp() override {
        BootKit::SetUp();
        server.on("login", [](const GameServer::Request&) {
            return Reply::json(R"({"returncode":1,"accountid":5,"userid":"u1","today":"20260314",)"
                               R"("inventorydata":[],"item":[]})");
        });
        ASSERT_TRUE(server.start());
    }
};

// Every toggle under `node`.
void findToggles(engine::Node* node, std::vector<engine::MenuItemToggle*>& out) {
    if (auto* t = dynamic_cast<engine::MenuItemToggle*>(node)) out.push_back(t);
    for (engine::Node* c : node->getChildren()) findToggles(c, out);
}

}  // namespace

TEST_F(Notice, OkOfEachTypeEndsOpensOrGoesOn) {
    struct Case {
        int flag, type;
        bool popup, browser, ends;
    };
    const Case cases[] = {{1, 2, true, false, true},  {2, 4, true, true, true},   {2, 1, true, false, false},
                          {1, 3, true, true, false},  {1, 9, true, false, false}, {3, 2, false, false, false},
                          {0, 4, false, false, false}};
    // Checkversion answers a code that stops the boot, so each launch ends at the version check.
    server.on("checkversion", [](const GameServer::Request&) { return Reply::json(R"({"returncode":-3})"); });
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.flag) + "/" + std::to_string(c.type));
        const std::string message = "notice " + std::to_string(c.flag) + "-" + std::to_string(c.type);
        putFile(bootkit::kNoticeDoc, "<NOTICES><ITEM><FLAG>" + std::to_string(c.flag) + "</FLAG><TYPE>" +
                                         std::to_string(c.type) + "</TYPE><LINK>http://127.0.0.1/n" +
                                         std::to_string(c.type) + "</LINK><MESSAGE>" + message +
                                         "</MESSAGE></ITEM></NOTICES>");
        const size_t checks = server.count("checkversion");
        const uint64_t lastCheck = f.http->getTagReply("checkversion").serial;
        const size_t opened = platform::openedBrowserUrls().size();
        const int ended = f.ended;
        f.h.runScene(LoadingLayer::scene());
        if (c.popup) {
            ASSERT_TRUE(stepUntil([&] { return boot() && f.popup(boot()) != nullptr; }));
            EXPECT_NE(f.h.firstByText(message), nullptr);
            f.h.advance(0.5f);
            EXPECT_EQ(server.count("checkversion"), checks);
            f.popup(boot())->getOkItem()->activate();
            f.h.advance(0.5f);
        }
        // Either the boot went on to the version check and its reply was handled here (not in the next
        // case's boot), or the game ended without it.
        ASSERT_TRUE(stepUntil([&] {
            const HttpMgr::TagReply r = f.http->getTagReply("checkversion");
            return f.ended > ended || (r.serial > lastCheck && r.arrived);
        }));
        f.h.advance(0.2f);
        EXPECT_EQ(f.ended > ended, c.ends);
        EXPECT_EQ(server.count("checkversion"), checks + (c.ends ? 0 : 1));
        ASSERT_EQ(platform::openedBrowserUrls().size(), opened + (c.browser ? 1 : 0));
        if (c.browser) {
            EXPECT_EQ(platform::openedBrowserUrls().back(), "http://127.0.0.1/n" + std::to_string(c.type));
        }
        if (!c.popup) {
            EXPECT_EQ(f.h.firstByText(message), nullptr);
        }
    }
}

TEST_F(Notice, NotTodayHidesATickedBannerForTheRestOfTheDay) {
    putFile(bootkit::kIntroDoc,
            "<INTRO><ITEM><FLAG>1</FLAG><NO>2</NO><IMAGE>b</IMAGE><LINK>l2</LINK></ITEM>"
            "<ITEM><FLAG>2</FLAG><NO>1</NO><IMAGE>a</IMAGE><LINK>l1</LINK></ITEM>"
            "<ITEM><FLAG>1</FLAG><IMAGE>c</IMAGE><LINK>l0</LINK></ITEM></INTRO>");
    ASSERT_TRUE(platform::writeSavedLogin("u1", "p1", 1));
    auto launch = [&] {
        jni()->clearCalls();
        f.h.runScene(LoadingLayer::scene());
        return stepUntil(
            [&] { return boot() && boot()->getWebViewBar() && !jni()->callsOf("displayWebView").empty(); });
    };
    auto toggle = [&]() -> engine::MenuItemToggle* {
        std::vector<engine::MenuItemToggle*> found;
        findToggles(boot()->getWebViewBar(), found);
        return found.size() == 1 ? found[0] : nullptr;
    };
    auto closeItem = [&]() -> engine::MenuItem* {
        // The close button: the item on the bar frame that is not the toggle.
        engine::Node* frame = boot()->getWebViewBar()->getChildren().at(0);
        for (engine::Node* c : frame->getChildren())
            if (auto* m = dynamic_cast<engine::Menu*>(c))
                for (engine::Node* i : m->getChildren())
                    if (!dynamic_cast<engine::MenuItemToggle*>(i)) return dynamic_cast<engine::MenuItem*>(i);
        return nullptr;
    };
    auto shownCount = [&] {
        const auto d = jni()->callsOf("displayWebView");
        return d.empty() || d.back().args.size() < 5 ? -1 : d.back().args[4].i;
    };

    ASSERT_TRUE(launch());
    EXPECT_EQ(shownCount(), 4);  // three to show (one without NO never is), plus one
    ASSERT_EQ(jni()->callsOf("setWebViewUrlParam").size(), 1u);
    EXPECT_NE(jni()->callsOf("setWebViewUrlParam")[0].args.at(0).s.find("l1"), std::string::npos);
    engine::MenuItemToggle* box = toggle();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTag(), 0);
    EXPECT_EQ(box->getSelectedIndex(), 0u);
    // Ticking twice unticks; a third tick holds.
    for (int ticks = 1; ticks <= 3; ++ticks) {
        box->activate();
        EXPECT_EQ(box->getTag(), ticks % 2);
        EXPECT_EQ(box->getSelectedIndex(), static_cast<unsigned>(ticks % 2));
    }
    // Closing the first banner (NO 1, sorted first) with the box ticked marks it for today only.
    ASSERT_NE(closeItem(), nullptr);
    closeItem()->activate();
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("intro_1", 0), 20260314);
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("intro_2", 0), 0);
    EXPECT_EQ(box->getTag(), 0);
    EXPECT_EQ(box->getSelectedIndex(), 0u);
    ASSERT_FALSE(jni()->callsOf("setWebViewUrlParam").empty());
    EXPECT_NE(jni()->callsOf("setWebViewUrlParam").back().args.at(0).s.find("l2"), std::string::npos);
    EXPECT_EQ(jni()->callsOf("removeWebView").size(), 1u);
    // The second banner closes unticked: the notice page follows.
    closeItem()->activate();
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("intro_2", 0), 0);
    EXPECT_EQ(jni()->callsOf("displayWebView").size(), 2u);
    EXPECT_EQ(shownCount(), 1);
    EXPECT_FALSE(jni()->callsOf("displayWebView").back().args.at(5).b);
    // The notice page has no box, and its close removes the web view and the bar.
    EXPECT_EQ(toggle(), nullptr);
    ASSERT_NE(closeItem(), nullptr);
    closeItem()->activate();
    EXPECT_EQ(jni()->callsOf("forceRemoveWebView").size(), 1u);
    EXPECT_EQ(boot()->getWebViewBar(), nullptr);

    // The same day: only the unticked banner is shown.
    ASSERT_TRUE(launch());
    EXPECT_EQ(shownCount(), 3);
    ASSERT_EQ(jni()->callsOf("setWebViewUrlParam").size(), 1u);
    EXPECT_NE(jni()->callsOf("setWebViewUrlParam")[0].args.at(0).s.find("l2"), std::string::npos);
}

TEST_F(Notice, StalledDocumentServerKeepsTheFramesRunningAndTheBootGoesOnAfterTheTimeout) {
    AppConfig::set(AppConfig::kDocumentTimeout, "1");
    auto stall = [this](const httplib::Request&, httplib::Response& res) {
        docs.sleepFor(std::chrono::seconds(8));
        res.set_content("<LIST></LIST>", "text/xml");
    };
    for (const char* doc : {bootkit::kNoticeDoc, bootkit::kEndBannerDoc, bootkit::kIntroDoc})
        putHandler(doc, stall);
    ASSERT_TRUE(platform::writeSavedLogin("u1", "p1", 1));
    // Frames until `done`, counting those that took most of a fetch's one-second timeout: a fetch
    // blocking the main thread makes one such frame per document, three in all; a loaded machine may
    // slow a single ordinary frame that far.
    int slowFrames = 0;
    int frames = 0;
    auto stepTimed = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 6000 && !done(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            const auto t0 = std::chrono::steady_clock::now();
            f.h.step();
            ++frames;
            if (std::chrono::steady_clock::now() - t0 > std::chrono::milliseconds(900)) ++slowFrames;
        }
        return done();
    };

    const auto start = std::chrono::steady_clock::now();
    f.h.runScene(LoadingLayer::scene());
    // Login comes after the notice gave up; a second setStartBtn while the banners are out does nothing.
    ASSERT_TRUE(stepTimed([&] { return fetched(bootkit::kEndBannerDoc).size() == 1; }));
    EXPECT_EQ(server.count("login"), 1u);
    boot()->setStartBtn();
    ASSERT_TRUE(stepTimed([&] { return boot()->getChildByTag(LoadingLayer::kStartLabelTag) != nullptr; }));
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(waited, 2.5);  // three documents, each given up after a second
    EXPECT_LE(slowFrames, 1);
    EXPECT_GT(frames, 100);
    EXPECT_EQ(fetched(bootkit::kEndBannerDoc).size(), 1u);
    EXPECT_EQ(fetched(bootkit::kIntroDoc).size(), 1u);
    EXPECT_EQ(jni()->callsOf("displayWebView").size(), 1u);  // the notice page, once

    // A boot that left before its notice came back: the late completion starts nothing.
    const size_t checks = server.count("checkversion");
    forgetFetched();
    f.h.runScene(LoadingLayer::scene());
    ASSERT_TRUE(stepTimed([&] { return fetched(bootkit::kNoticeDoc).size() == 1; }));
    f.h.runLayer(engine::Layer::create());
    ASSERT_TRUE(stepTimed([&] { return engine::HttpClient::getInstance()->getPendingCount() == 0; }));
    f.h.advance(0.5f);
    EXPECT_EQ(server.count("checkversion"), checks);
    EXPECT_LE(slowFrames, 1);
}

TEST_F(Notice, EndBannerPicturesAreFetchedInOrderAndTheLastOneStays) {
    putFile(bootkit::kEndBannerDoc, "<LIST><ITEM><IMAGE>" + docs.url("/p1.png") +
                                        "</IMAGE><LINK>first</LINK></ITEM>" + "<ITEM><IMAGE>" +
                                        docs.url("/p2.png") + "</IMAGE></ITEM>" + "<ITEM><IMAGE>" +
                                        docs.url("/p3.png") + "</IMAGE></ITEM></LIST>");
    for (const char* p : {"/p1.png", "/p2.png", "/p3.png"}) putFile(p, std::string("picture ") + p);
    ASSERT_TRUE(platform::writeSavedLogin("u1", "p1", 1));
    f.h.runScene(LoadingLayer::scene());
    ASSERT_TRUE(stepUntil([&] { return boot() && boot()->getChildByTag(LoadingLayer::kStartLabelTag); }));
    EXPECT_EQ(fetched("/p"), (std::vector<std::string>{"/p1.png", "/p2.png", "/p3.png"}));
    engine::FileUtils* files = engine::FileUtils::getInstance();
    EXPECT_EQ(files->getStringFromFile(files->getWritablePath() + "endbanner.png"), "picture /p3.png");
    ASSERT_EQ(GameDataMgr::getInstance()->getEndBannerDataSize(), 3);
    EXPECT_EQ(GameDataMgr::getInstance()->getEndBannerData(0)->strLink, "first");
}
