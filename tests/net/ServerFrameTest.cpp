// The server client's frame without a network: what it posts, which tags hold the overlay, how a
// reply finds its handler, the per-tag reply record and the resend rule, driven through a recording
// transport that completes requests in any order.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "boot/LoadingLayer.h"
#include "engine/Director.h"
#include "engine/HttpRequest.h"
#include "lobby/LobbyLayer.h"
#include "net/NetKit.h"
#include "net/PacketCipher.h"
#include "net/PacketWriter.h"
#include "support/RecordingTransport.h"

using netkit::Fixture;
using vqtest::RecordingTransport;

namespace {

// Counts the runs of a hook per tag.
struct HookCounter {
    std::map<std::string, int> runs;
    void install(HttpMgr* http, const std::vector<std::string>& tags) {
        for (const std::string& tag : tags)
            http->setReplyHook(tag, [this, tag](const json::Document&) { ++runs[tag]; });
    }
};

// The index of the newest post of a tag.
size_t lastOf(const RecordingTransport& t, const std::string& tag) {
    const auto tags = t.tags();
    for (size_t i = tags.size(); i-- > 0;)
        if (tags[i] == tag) return i;
    return tags.size();
}

}  // namespace

TEST(ServerFrame, PostsTheEncryptedBodyWithTheExactHeadersUrlAndTimeouts) {
    Fixture f;
    RecordingTransport t;
    AppConfig::set(AppConfig::kServerBaseUrl, "http://127.0.0.1:15000");
    f.http->SendRequest("{}", "gettime");
    const std::string body = "{\n    \"accountid\": 7,\n    \"ads\": 1\n}";
    f.http->SendRequest(body, "selectreward");
    ASSERT_EQ(t.size(), 2u);

    engine::HttpRequest* empty = t.at(0);
    EXPECT_EQ(empty->getUrl(), "http://127.0.0.1:15000/gettime");
    EXPECT_EQ(empty->getRequestType(), engine::HttpRequest::Type::POST);
    EXPECT_EQ(empty->getHeaders(),
              (std::vector<std::string>{"content-type:text/x-jbt7-data", "content-length:2"}));
    EXPECT_EQ(empty->getRequestData().size(), 2u);
    EXPECT_EQ(t.plainBodyAt(0), "{}");

    engine::HttpRequest* r = t.at(1);
    std::string expected;
    ASSERT_TRUE(net::aes128Ofb(body, netkit::kKey, netkit::kIv, expected));
    EXPECT_EQ(std::string(r->getRequestData().begin(), r->getRequestData().end()), expected);
    EXPECT_EQ(r->getHeaders()[1], "content-length:" + std::to_string(body.size()));
    EXPECT_EQ(r->getTag(), "selectreward");
    EXPECT_EQ(r->getTimeouts().connect, 5.0);
    EXPECT_EQ(r->getTimeouts().read, 2.0);  // the configured read timeout
    EXPECT_EQ(r->getTarget(), f.http);
    EXPECT_EQ(f.http->m_strLastSendTag, "selectreward");
    EXPECT_EQ(f.http->m_strLastSendBody, body);
}

TEST(ServerFrame, BodiesWriteNumbersUnsignedAccountFirst) {
    net::PacketWriter w(4294967295u);
    const int items[] = {-1, 0, 3};
    w.number("neg", -1)
        .number("flag", true)
        .text("name", "a\"b")
        .numbers("useitem", items, 3)
        .texts("ids", {"x"});
    EXPECT_EQ(
        w.finish(),
        "{\n    \"accountid\": 4294967295,\n    \"neg\": 4294967295,\n    \"flag\": 1,\n"
        "    \"name\": \"a\\\"b\",\n    \"useitem\": [\n        4294967295,\n        0,\n        3\n    ],\n"
        "    \"ids\": [\n        \"x\"\n    ]\n}");
    net::PacketWriter empty;
    EXPECT_EQ(empty.finish(), "{}");
}

TEST(ServerFrame, BackgroundTagsPendingPurchasesAndDeferredRankingsShowNoOverlay) {
    Fixture f;
    RecordingTransport t;
    // Only the overlay counts matter here: the handlers' follow-up requests would add their own.
    for (const char* tag : {"login", "checkversion", "checksocial", "checkaccount", "gameend"})
        f.http->setReplyHook(tag, [](const json::Document&) {});
    struct Case {
        const char* tag;
        bool overlay;
    };
    const Case cases[] = {
        {"login", false},           {"getrank", false},  {"checkversion", false}, {"gameend", false},
        {"checkconnection", false}, {"connect", false},  {"disconnect", false},   {"checksocial", false},
        {"checkaccount", false},    {"gamestart", true}, {"questlist", true},     {"itemBuy", true},
        {"cashbuyios", true},       {"notatag", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        const int before = Fixture::overlay();
        f.http->SendRequest("{}", c.tag);
        EXPECT_EQ(Fixture::overlay() - before, c.overlay ? 1 : 0);
    }
    GameDataMgr* data = GameDataMgr::getInstance();
    data->m_bPendingPurchase = true;
    f.http->SendRequest("{}", "questlist");
    data->m_bPendingPurchase = false;
    data->setReserveCallFunc(2);
    f.http->SendRequest("{}", "questlist");
    data->setReserveCallFunc(0);
    EXPECT_EQ(Fixture::overlay(), 5);

    // Each reply releases only the count its own request took: the background replies none.
    for (size_t i = 0; i < 9; ++i) t.reply(i, R"({"returncode":1})");
    EXPECT_EQ(Fixture::overlay(), 5);
    for (size_t i = 9; i < t.size(); ++i) t.reply(i, R"({"returncode":1})");
    EXPECT_EQ(Fixture::overlay(), 0);
    EXPECT_FALSE(LoadingMgr::getInstance()->IsShow());
}

TEST(ServerFrame, RepliesFindTheirHandlerByExactTag) {
    Fixture f;
    RecordingTransport t;
    HookCounter hooks;
    hooks.install(f.http, {"itemBuy", "itembuy", "cashbuy", "cashgift", "bigstaminarequest", "notatag"});
    const char* sent[] = {"itemBuy",     "itembuy",           "itembuy", "cashbuyios",
                          "cashgiftios", "bigstaminarequest", "notatag", "ITEMBUY"};
    for (const char* tag : sent) f.http->SendRequest("{}", tag);
    for (size_t i = 0; i < t.size(); ++i) t.reply(i, R"({"returncode":1})");
    EXPECT_EQ(hooks.runs["itemBuy"], 1);
    EXPECT_EQ(hooks.runs["itembuy"], 2);
    EXPECT_EQ(hooks.runs["cashbuy"], 1);   // through "cashbuyios"
    EXPECT_EQ(hooks.runs["cashgift"], 1);  // through "cashgiftios"
    EXPECT_EQ(hooks.runs["bigstaminarequest"], 0);
    EXPECT_EQ(hooks.runs["notatag"], 0);
    EXPECT_EQ(Fixture::overlay(), 0);

    size_t count = 0;
    const HttpMgr::TagInfo* table = HttpMgr::tagTable(&count);
    ASSERT_EQ(count, 83u);
    EXPECT_STREQ(table[0].tag, "accountcreate");
    EXPECT_STREQ(table[82].tag, "usemove");
    int guarded = 0, background = 0;
    for (size_t i = 0; i < count; ++i) {
        EXPECT_EQ(HttpMgr::findTag(table[i].tag), &table[i]) << table[i].tag;  // no tag twice
        guarded += table[i].guarded;
        background += table[i].background;
    }
    EXPECT_EQ(guarded, 5);
    EXPECT_EQ(background, 9);
}

TEST(ServerFrame, ReturnCodeIsKeptOnlyWhenItIsAnInteger) {
    Fixture f;
    RecordingTransport t;
    int runs = 0;
    f.http->setReplyHook("questlist", [&](const json::Document&) { ++runs; });
    struct Case {
        const char* reply;
        int code;  // the last return code afterwards
    };
    const Case cases[] = {
        {R"({"returncode":5})", 5},
        {R"({"returncode":"7"})", 5},
        {R"({"returncode":2.5})", 5},
        {R"({"returncode":null})", 5},
        {R"({"other":1})", 5},
        {R"(noise before {"returncode":-6} and after)", 5},  // not JSON once cut: no handler
        {R"({"returncode":-6} trailing text)", -6},          // cut after the last "}"
    };
    int expectedRuns = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].reply);
        f.http->SendRequest("{}", "questlist");
        t.reply(t.size() - 1, cases[i].reply);
        EXPECT_EQ(f.http->m_nReturnCode, cases[i].code);
        if (i != 5) ++expectedRuns;
        EXPECT_EQ(runs, expectedRuns);
    }
}

TEST(ServerFrame, UnreadableRepliesRunNoHandlerKeepTheCodeAndWaitForTheResendPopup) {
    Fixture f;
    RecordingTransport t;
    int runs = 0;
    f.http->setReplyHook("questlist", [&](const json::Document&) { ++runs; });
    f.http->SendRequest("{}", "questlist");
    t.reply(0, R"({"returncode":3})");
    ASSERT_EQ(f.http->m_nReturnCode, 3);

    std::string wrongKey;
    ASSERT_TRUE(net::aes128Ofb(R"({"returncode":9})", "OtherKey-16bytes", netkit::kIv, wrongKey));
    const std::string cases[] = {
        wrongKey,
        std::string("\x00\x01\x02garbage", 10),
        "",
    };
    const std::string plainCases[] = {R"({"returncode":)", "no brace at all", R"([1,2,3])", "\x00{}"};
    for (const std::string& raw : cases) {
        f.http->SendRequest("{}", "questlist");
        t.replyRaw(t.size() - 1, raw);
    }
    for (const std::string& plain : plainCases) {
        f.http->SendRequest("{}", "questlist");
        t.reply(t.size() - 1, plain);
    }
    // The server did answer: nothing goes out again by itself, the counter stays, and every one
    // keeps its overlay count and the tag stays pending until the player answers the one popup.
    EXPECT_EQ(t.size(), 8u);
    EXPECT_EQ(f.http->m_nFailCount, 0);
    EXPECT_EQ(f.http->getResendWaitingCount(), 7u);
    EXPECT_EQ(f.popupCount(), 1);
    EXPECT_TRUE(f.popupShows("Resend the request?"));
    EXPECT_EQ(Fixture::overlay(), 7);
    EXPECT_TRUE(f.http->getTagReply("questlist").pending);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(f.http->m_nReturnCode, 3);

    // OK posts them all again, each with its own body and tag.
    f.h.step();
    f.tapOk();
    ASSERT_EQ(t.size(), 15u);
    EXPECT_EQ(f.http->getOutstandingCount(), 7u);
    for (size_t i = 8; i < 14; ++i) t.reply(i, "still no brace");
    t.reply(14, R"({"returncode":4})");
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(f.http->m_nReturnCode, 4);
    EXPECT_EQ(f.http->getResendWaitingCount(), 6u);
    EXPECT_EQ(Fixture::overlay(), 6);

    // Cancel drops them; the last request's record tells that an unreadable reply came.
    f.h.step();
    f.tapCancel();
    EXPECT_EQ(Fixture::overlay(), 0);
    EXPECT_EQ(f.http->getResendWaitingCount(), 0u);
    f.http->SendRequest("{}", "questlist");
    t.reply(t.size() - 1, "garbage");
    f.h.step();
    f.tapCancel();
    const HttpMgr::TagReply record = f.http->getTagReply("questlist");
    EXPECT_TRUE(record.arrived);
    EXPECT_FALSE(record.readable);
    EXPECT_FALSE(record.pending);
    EXPECT_EQ(Fixture::overlay(), 0);
    EXPECT_EQ(runs, 2);
}

TEST(ServerFrame, DecryptErrorComesFromTheInjectedCipherFailure) {
    Fixture f;
    RecordingTransport t;
    int runs = 0;
    f.http->setReplyHook("questlist", [&](const json::Document&) { ++runs; });
    bool failing = false;
    f.http->setCipher([&](const std::string& in, std::string& out) {
        if (failing) return false;
        return net::aes128Ofb(in, netkit::kKey, netkit::kIv, out);
    });
    f.http->SendRequest("{}", "questlist");
    failing = true;
    testing::internal::CaptureStdout();
    t.reply(0, R"({"returncode":1})");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Decrypt Error\n");
    EXPECT_EQ(runs, 0);
    // Unreadable: it waits for the resend popup, holding its overlay count.
    EXPECT_EQ(f.http->getResendWaitingCount(), 1u);
    EXPECT_EQ(Fixture::overlay(), 1);
    f.h.step();
    f.tapCancel();
    EXPECT_EQ(Fixture::overlay(), 0);

    // A failing cipher on the way out posts an empty body.
    f.http->SendRequest(R"({"a":1})", "questlist");
    ASSERT_EQ(t.size(), 2u);
    EXPECT_TRUE(t.at(1)->getRequestData().empty());
    EXPECT_EQ(t.at(1)->getHeaders()[1], "content-length:0");
    f.http->setCipher(nullptr);
}

TEST(ServerFrame, TheTagRecordFollowsTheLastRequestOfItsTag) {
    Fixture f;
    RecordingTransport t;
    EXPECT_EQ(f.http->getTagReply("questlist").serial, 0u);
    f.http->SendRequest("{}", "questlist");
    f.http->SendRequest("{}", "questlist");
    f.http->SendRequest("{}", "maillist");
    EXPECT_TRUE(f.http->getTagReply("questlist").pending);

    t.reply(0, R"({"returncode":5})");  // the older request's reply
    EXPECT_FALSE(f.http->isReplyArrived("questlist"));
    EXPECT_EQ(f.http->m_nReturnCode, 5);
    t.reply(2, R"({"returncode":-2})");
    EXPECT_FALSE(f.http->isReplyArrived("questlist"));
    EXPECT_TRUE(f.http->isReplyArrived("maillist"));

    // A handler that posts its own tag again starts a new record.
    f.http->setReplyHook("questlist", [&](const json::Document&) {
        EXPECT_TRUE(f.http->isReplyArrived("questlist"));
        f.http->setReplyHook("questlist", nullptr);
        f.http->SendRequest("{}", "questlist");
    });
    t.reply(1, R"({"returncode":7})");
    const HttpMgr::TagReply again = f.http->getTagReply("questlist");
    EXPECT_TRUE(again.pending);
    EXPECT_FALSE(again.arrived);
    t.reply(3, R"({"returncode":"x"})");
    const HttpMgr::TagReply last = f.http->getTagReply("questlist");
    EXPECT_TRUE(last.arrived && last.readable);
    EXPECT_FALSE(last.hasReturnCode);
    EXPECT_EQ(f.http->getTagReply("maillist").returnCode, -2);
}

TEST(ServerFrame, AFailedTransferResendsThatSameRequestNineTimes) {
    Fixture f;
    RecordingTransport t;
    f.http->SendRequest("{\"n\":1}", "questlist");
    f.http->SendRequest("{\"n\":2}", "maillist");
    // The older request fails; its own body goes out again, not the newer one's.
    t.fail(0);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t.tagAt(2), "questlist");
    EXPECT_EQ(t.plainBodyAt(2), "{\"n\":1}");
    EXPECT_EQ(Fixture::overlay(), 2);  // both requests still hold their count
    EXPECT_EQ(f.http->m_nFailCount, 1);

    // HTTP errors, other 2xx codes and a body over the cap without status 200 are failed transfers
    // too, and count on the same counter.
    t.status(1, 500);
    t.status(t.size() - 1, 204);
    t.fail(t.size() - 1, engine::HttpError::TooLarge);
    EXPECT_EQ(t.tags().back(), "maillist");
    EXPECT_EQ(t.plainBodyAt(t.size() - 1), "{\"n\":2}");
    EXPECT_EQ(f.http->m_nFailCount, 4);
    // A success leaves the count.
    t.reply(t.size() - 1, R"({"returncode":1})");
    EXPECT_EQ(f.http->m_nFailCount, 4);

    // Five more of the other request make nine, all resent at once; the tenth asks.
    for (int i = 0; i < 5; ++i) t.fail(lastOf(t, "questlist"));
    EXPECT_EQ(t.size(), 11u);
    EXPECT_EQ(f.popup(), nullptr);
    EXPECT_EQ(f.http->getOutstandingCount(), 1u);
    t.fail(t.size() - 1);
    EXPECT_EQ(t.size(), 11u);
    EXPECT_NE(f.popup(), nullptr);
    EXPECT_EQ(f.http->getResendWaitingCount(), 1u);
    EXPECT_EQ(Fixture::overlay(), 1);
}

TEST(ServerFrame, RequestsPastTheLimitShareOneResendPopup) {
    Fixture f;
    RecordingTransport t;
    int runs = 0;
    f.http->setReplyHook("gamestart", [&](const json::Document&) { ++runs; });
    ASSERT_TRUE(f.http->checkSaveSendPacket("gamestart"));
    f.http->SendRequest("{}", "gamestart");
    f.http->SendRequest("{}", "questlist");
    // Ten failures in turn: nine resent, the tenth (questlist) waits.
    for (int i = 0; i < 5; ++i) {
        t.fail(lastOf(t, "gamestart"));
        t.fail(lastOf(t, "questlist"));
    }
    ASSERT_EQ(t.size(), 11u);
    EXPECT_EQ(f.http->getResendWaitingCount(), 1u);
    // Every further failure joins the same popup.
    t.fail(lastOf(t, "gamestart"));
    ASSERT_EQ(t.size(), 11u);
    EXPECT_EQ(f.http->getResendWaitingCount(), 2u);
    EXPECT_EQ(f.popupCount(), 1);
    EXPECT_TRUE(f.popupShows("Resend the request?"));
    EXPECT_EQ(Fixture::overlay(), 2);
    // The guarded tag stays pending while it waits.
    EXPECT_FALSE(f.http->checkSaveSendPacket("gamestart"));

    f.h.step();
    f.tapOk();
    ASSERT_EQ(t.size(), 13u);
    EXPECT_EQ(f.http->m_nFailCount, 0);
    EXPECT_EQ(f.http->getResendWaitingCount(), 0u);
    EXPECT_EQ(f.popup(), nullptr);
    t.reply(lastOf(t, "gamestart"), R"({"returncode":1})");
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(f.http->checkSaveSendPacket("gamestart"));
    f.http->initSaveSendPacket();
    // The count starts again after OK: nine more resends before the next popup.
    for (int i = 0; i < HttpMgr::kMaxResends; ++i) t.fail(lastOf(t, "questlist"));
    EXPECT_EQ(f.popup(), nullptr);
    t.fail(lastOf(t, "questlist"));
    ASSERT_NE(f.popup(), nullptr);

    f.h.step();
    f.tapCancel();
    EXPECT_EQ(f.http->getResendWaitingCount(), 0u);
    EXPECT_EQ(f.http->getOutstandingCount(), 0u);
    EXPECT_EQ(Fixture::overlay(), 0);
    EXPECT_FALSE(f.http->getTagReply("questlist").pending);
    EXPECT_FALSE(f.http->isReplyArrived("questlist"));
}

TEST(ServerFrame, FailuresOfAllRequestsCountTogetherAndOnlyOkZeroesTheCount) {
    Fixture f;
    RecordingTransport t;
    int replies = 0;
    for (const char* tag : {"questlist", "maillist"})
        f.http->setReplyHook(tag, [&](const json::Document&) { ++replies; });
    // Two requests fail in turn, each resend succeeding, with the other one sent in between.
    for (int round = 0; round < 5; ++round) {
        const char* tag = round % 2 ? "maillist" : "questlist";
        f.http->SendRequest("{}", tag);
        t.fail(t.size() - 1);
        if (round < 4) {
            t.fail(t.size() - 1);
            t.reply(t.size() - 1, R"({"returncode":1})");
        }
    }
    // The tenth failure in all asks, once.
    EXPECT_EQ(replies, 4);
    EXPECT_EQ(f.http->m_nFailCount, 9);
    EXPECT_EQ(f.popup(), nullptr);
    t.fail(t.size() - 1);
    EXPECT_EQ(f.http->m_nFailCount, 10);
    EXPECT_EQ(f.popupCount(), 1);
    EXPECT_EQ(f.http->getResendWaitingCount(), 1u);

    // Cancel leaves the count: the next failure asks at once.
    f.h.step();
    f.tapCancel();
    EXPECT_EQ(Fixture::overlay(), 0);
    const size_t posted = t.size();
    f.http->SendRequest("{}", "maillist");
    t.fail(t.size() - 1);
    EXPECT_EQ(t.size(), posted + 1);
    EXPECT_EQ(f.popupCount(), 1);
    // OK zeroes it: nine automatic resends again.
    f.h.step();
    f.tapOk();
    EXPECT_EQ(f.http->m_nFailCount, 0);
    for (int i = 0; i < HttpMgr::kMaxResends; ++i) t.fail(t.size() - 1);
    EXPECT_EQ(f.popup(), nullptr);
    t.reply(t.size() - 1, R"({"returncode":1})");
    EXPECT_EQ(replies, 5);
    EXPECT_EQ(Fixture::overlay(), 0);
}

TEST(ServerFrame, TheResendPopupFallsBackToTheBootScene) {
    Fixture f;
    RecordingTransport t;
    auto* boot = new LoadingLayer();
    boot->init();
    f.screen->addChild(boot);  // somewhere running, but not the running scene's child 10000
    f.http->setLoadingLayer(boot);
    GameDataMgr::getInstance()->setRunningLayerTag(10000);
    f.http->SendRequest("{}", "checkversion");
    for (int i = 0; i <= HttpMgr::kMaxResends; ++i) t.fail(t.size() - 1);
    EXPECT_NE(f.popup(boot), nullptr);
    EXPECT_EQ(f.popup(), nullptr);

    // The boot scene going away clears the pointer; the lobby's does the same.
    boot->removeFromParentAndCleanup(true);
    boot->release();
    EXPECT_EQ(f.http->m_pLoadingLayer, nullptr);
    // A lobby registers itself when it is made: the newest one is the live one.
    auto* other = new LobbyLayer();
    other->init();
    auto* lobby = new LobbyLayer();
    lobby->init();
    EXPECT_EQ(f.http->m_pLobbyLayer, lobby);
    other->release();
    EXPECT_EQ(f.http->m_pLobbyLayer, lobby);  // only its own pointer
    lobby->release();
    EXPECT_EQ(f.http->m_pLobbyLayer, nullptr);
}

TEST(ServerFrame, WithNoScreenToAskTheResendPopupShowsNothingAndDropsTheRequest) {
    Fixture f;
    RecordingTransport t;
    // Running-layer tags the running scene has no child for; the boot scene pointer is not set. The
    // second request finds the counter past the limit: its first failure already asks.
    struct Case {
        int layerTag;
        size_t posts;
    };
    for (const Case c : {Case{10003, 10}, Case{10000, 1}}) {
        SCOPED_TRACE(c.layerTag);
        GameDataMgr::getInstance()->setRunningLayerTag(c.layerTag);
        const size_t before = t.size();
        ASSERT_TRUE(f.http->checkSaveSendPacket("gamestart"));
        f.http->SendRequest("{}", "gamestart");
        for (int i = 0; i <= HttpMgr::kMaxResends; ++i) t.fail(t.size() - 1);
        EXPECT_EQ(t.size() - before, c.posts);
        EXPECT_EQ(f.popup(engine::Director::getInstance()->getRunningScene()), nullptr);
        EXPECT_EQ(f.popup(), nullptr);
        EXPECT_EQ(f.http->getResendWaitingCount(), 0u);
        EXPECT_EQ(f.http->getOutstandingCount(), 0u);
        EXPECT_EQ(Fixture::overlay(), 0);
        EXPECT_FALSE(f.http->getTagReply("gamestart").pending);
    }
}

TEST(ServerFrame, StageLimitOptions) {
    struct Case {
        int best;
        bool autoSkill, puzzle;
    };
    for (const Case c : {Case{0, false, false}, Case{1, false, false}, Case{2, true, false},
                         Case{3, true, true}, Case{2120, true, true}}) {
        GameDataMgr* data = GameDataMgr::getInstance();
        data->set_LimitAutoSkillMode(false);
        data->set_LimitPuzzleMode(false);
        HttpMgr::getInstance()->setStageLimitOption(c.best);
        EXPECT_EQ(data->get_LimitAutoSkillMode(), c.autoSkill) << c.best;
        EXPECT_EQ(data->get_LimitPuzzleMode(), c.puzzle) << c.best;
    }
}
