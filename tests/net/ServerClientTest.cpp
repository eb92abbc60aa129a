// The server client against the loopback game server: real transfers on 127.0.0.1, decrypted and
// recorded on the server's side, with late, broken, garbled and wrong-key answers.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/AppConfig.h"
#include "engine/Director.h"
#include "net/NetKit.h"
#include "platform/JniHelper.h"
#include "support/GameServer.h"
#include "ui/widgets/CustomPopup.h"

using namespace std::chrono_literals;
using netkit::Fixture;
using vqtest::GameServer;
using Reply = GameServer::Reply;
using Outcome = HttpMgr::Outcome;

namespace {

// Runs the real client against a game server on the loopback interface. A test sets the server's
// answer for a tag, sends through the HttpMgr of the fixture, and then has to run frames, since
// replies reach the client while frames step. It then compares what the server recorded with the
// client's state: outcomes, overlay count, popup and fail counter. Requests whose transfer keeps
// failing, or whose answer can't be read, end up waiting on the resend popup, and a test has to
// tap OK or Cancel to move them on.
class ServerClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        server = std::make_unique<GameServer>();
        // A fatal failure in SetUp skips the test body, so no test runs against a server that
        // isn't listening.
        ASSERT_TRUE(server->start());
    }

    // Runs frames until `done` holds; bounded, so a lost reply fails the test instead of hanging it.
    bool stepUntil(const std::function<bool()>& done, int maxFrames = 3000) {
        // The condition is checked before each sleep, so one that already holds costs no frame.
        // 3000 frames of 2 ms give a reply at least six seconds to arrive.
        for (int i = 0; i < maxFrames && !done(); ++i) {
            std::this_thread::sleep_for(2ms);
            f.h.step();
        }
        // Asked once more because the last frame may have fulfilled it. The predicate can
        // therefore run again after returning true and must have no side effects.
        return done();
    }
    // The count without a tag leaves out requests waiting on the resend popup, so this also
    // returns true while that popup is up. Tests that expect the popup wait on
    // getResendWaitingCount() or go on to cancel it.
    bool settle() {
        return stepUntil([this] { return f.http->getOutstandingCount() == 0; });
    }
    // Sends as a guarded builder does.
    bool sendGuarded(const std::string& tag) {
        // The guard has to be asked before the send. When it refuses, nothing is posted, so the
        // server's count for the tag doesn't move.
        if (!f.http->checkSaveSendPacket(tag)) return false;
        f.http->SendRequest("{}", tag);
        return true;
    }

    Fixture f;  // configures the cipher before the server reads it
    // Declared after the fixture, so it is destroyed first, while the client still exists.
    std::unique_ptr<GameServer> server;
};

}  // namespace

TEST_F(ServerClientTest, TheServerReceivesTheExactBodyAndHeaders) {
    f.http->m_nAccountID = 1234;
    f.http->CSCashBuy(10, "sig-\xe2\x82\xac", "{\"orderId\":\"A.1\"}", "payload-hex", -1);
    ASSERT_TRUE(settle());
    const auto seen = server->requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].tag, "cashbuy");
    // Numbers go out unsigned: the package index -1 becomes 4294967295, which is 2^32 - 1. The
    // quotes inside the purchase data are escaped, while the three UTF-8 bytes of the euro sign
    // pass through unchanged.
    EXPECT_EQ(seen[0].body,
              "{\n    \"accountid\": 1234,\n    \"cashid\": 10,\n    \"signature\": \"sig-\xe2\x82\xac\",\n"
              "    \"purchasedata\": \"{\\\"orderId\\\":\\\"A.1\\\"}\",\n    \"payload\": \"payload-hex\",\n"
              "    \"packageidx\": 4294967295\n}");
    // The cipher runs in OFB mode, which adds no padding, so the encrypted body is as long as the
    // plain one and Content-Length fits both. The length is in bytes, so the euro sign counts as
    // three.
    EXPECT_EQ(seen[0].cipher.size(), seen[0].body.size());
    EXPECT_EQ(seen[0].header("Content-Type"), "text/x-jbt7-data");
    EXPECT_EQ(seen[0].header("Content-Length"), std::to_string(seen[0].body.size()));
    EXPECT_EQ(Fixture::overlay(), 0);
}

TEST_F(ServerClientTest, TheGuardRefusesASecondGuardedRequestUntilTheReply) {
    // The delay keeps the first request in flight while the second is tried. With an instant reply
    // the refusal below would depend on timing.
    server->on("gamestart",
               [](const GameServer::Request&) { return Reply::json(R"({"returncode":1})").after(150ms); });
    EXPECT_TRUE(sendGuarded("gamestart"));
    EXPECT_FALSE(sendGuarded("gamestart"));
    EXPECT_TRUE(sendGuarded("ext1gamestart"));  // another guarded tag is its own
    ASSERT_TRUE(settle());
    EXPECT_EQ(server->count("gamestart"), 1u);
    // The reply to the first request has freed the tag, so this one passes and takes the guard
    // again. It is still out when the guards are reset below.
    EXPECT_TRUE(sendGuarded("gamestart"));
    // Back from the background: a guarded tag whose reply never came may go again.
    f.http->initSaveSendPacket();
    EXPECT_TRUE(sendGuarded("gamestart"));
    ASSERT_TRUE(settle());
    // Three posts: the first, the one after its reply and the one after the reset. The refused
    // attempt never reached the server.
    EXPECT_EQ(server->count("gamestart"), 3u);
}

TEST_F(ServerClientTest, BackgroundTagsShowNoOverlayWhileTheirReplyIsOut) {
    server->onAny([](const GameServer::Request&) { return Reply::json(R"({"returncode":1})").after(100ms); });
    f.http->SendRequest("{}", "login");
    // Gives the client a frame in which a late overlay could still appear for the background tag.
    f.h.step();
    EXPECT_FALSE(LoadingMgr::getInstance()->IsShow());
    f.http->SendRequest("{}", "questlist");
    // The overlay goes up inside SendRequest, before another frame runs.
    EXPECT_TRUE(LoadingMgr::getInstance()->IsShow());
    ASSERT_TRUE(settle());
    EXPECT_FALSE(LoadingMgr::getInstance()->IsShow());
    EXPECT_EQ(Fixture::overlay(), 0);
}

TEST_F(ServerClientTest, AStringReturnCodeKeepsThePreviousOneAndTheHandlerStillRuns) {
    int runs = 0;
    f.http->setReplyHook("questlist", [&](const json::Document& doc) {
        ++runs;
        EXPECT_EQ(json::getInt(doc, "gold"), 50);
    });
    // Puts a known code in place first. -4 differs from the 1 in the string below, so a string
    // that was converted after all would show.
    server->on("questlist",
               [](const GameServer::Request&) { return Reply::json(R"({"returncode":-4,"gold":50})"); });
    f.http->SendRequest("{}", "questlist");
    ASSERT_TRUE(settle());
    EXPECT_EQ(f.http->m_nReturnCode, -4);
    server->on("questlist",
               [](const GameServer::Request&) { return Reply::json(R"({"returncode":"1","gold":50})"); });
    f.http->SendRequest("{}", "questlist");
    ASSERT_TRUE(settle());
    // The code of the last reply that carried an integer stays, so a handler that reads
    // m_nReturnCode here sees the earlier reply's value and not its own.
    EXPECT_EQ(f.http->m_nReturnCode, -4);
    EXPECT_EQ(runs, 2);
}

TEST_F(ServerClientTest, WrongKeyGarbageAndOversizedRepliesRunNoHandler) {
    int runs = 0;
    // A readable reply sets the last code to 2. Had the wrong-key reply been taken as readable,
    // the code would turn into 9.
    server->on("questlist", [](const GameServer::Request&) { return Reply::json(R"({"returncode":2})"); });
    server->on("maillist", [](const GameServer::Request&) { return Reply::wrongKey(R"({"returncode":9})"); });
    server->on("friendlist", [](const GameServer::Request&) { return Reply::garbage(); });
    server->on("helperlist", [](const GameServer::Request&) { return Reply::raw(""); });
    server->on("booklist", [](const GameServer::Request&) { return Reply::raw(std::string(300000, '}')); });
    const char* const unreadable[] = {"maillist", "friendlist", "helperlist", "booklist"};
    for (const char* tag : unreadable) f.http->setReplyHook(tag, [&](const json::Document&) { ++runs; });
    f.http->SendRequest("{}", "questlist");
    ASSERT_TRUE(settle());
    for (const char* tag : unreadable) f.http->SendRequest("{}", tag);
    // The questlist count was released by its reply, so these four come from the unreadable tags,
    // one for each request.
    EXPECT_EQ(Fixture::overlay(), 4);
    // An answer is never resent by itself, however bad it was: the player is asked, once, and the
    // requests keep their overlay counts meanwhile.
    ASSERT_TRUE(stepUntil([&] { return f.http->getResendWaitingCount() == 4; }));
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(f.http->m_nReturnCode, 2);
    // An unreadable answer is not a failed transfer. It leaves the fail counter alone and goes to
    // the popup directly, without the nine automatic resends.
    EXPECT_EQ(f.http->m_nFailCount, 0);
    // One questlist and one post for each of the four tags. An automatic resend would raise the
    // total.
    EXPECT_EQ(server->total(), 5u);
    EXPECT_EQ(f.popupCount(), 1);
    EXPECT_EQ(Fixture::overlay(), 4);
    EXPECT_TRUE(f.http->getTagReply("booklist").pending);

    // OK asks the server again; the same answers wait again; Cancel drops them.
    f.h.step();
    f.tapOk();
    ASSERT_TRUE(stepUntil([&] { return f.http->getResendWaitingCount() == 4; }));
    // Five posts before the tap plus the four that OK sent again.
    EXPECT_EQ(server->total(), 9u);
    f.h.step();
    f.tapCancel();
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(Fixture::overlay(), 0);
    EXPECT_EQ(f.http->getOutstandingCount(), 0u);
    // Arrived and readable are separate facts. An answer came, so the tag counts as arrived even
    // after Cancel, whereas a cancelled transfer failure leaves it not arrived.
    EXPECT_TRUE(f.http->isReplyArrived("booklist"));
    EXPECT_FALSE(f.http->getTagReply("booklist").readable);
}

TEST_F(ServerClientTest, ABrokenTransferIsResentNineTimesThenTheResendPopupAsks) {
    // Atomic because the test changes it while the server's handler may be reading it.
    std::atomic<bool> healthy{false};
    server->on("questlist", [&](const GameServer::Request&) {
        return healthy ? Reply::json(R"({"returncode":1})") : Reply::drop();
    });
    server->on("friendlist", [](const GameServer::Request&) { return Reply::httpStatus(500); });
    int runs = 0;
    f.http->setReplyHook("questlist", [&](const json::Document&) { ++runs; });
    f.http->SendRequest("{\"q\":1}", "questlist");
    f.http->SendRequest("{}", "friendlist");
    // One counter for both: nine failures are resent, the tenth and eleventh wait for one popup.
    ASSERT_TRUE(stepUntil([&] { return f.http->getResendWaitingCount() == 2; }));
    // Two first posts plus nine resends. How the resends split between the two tags depends on
    // which transfer fails first, so the sum is checked and not each count.
    EXPECT_EQ(server->count("questlist") + server->count("friendlist"), 11u);
    for (const auto& r : server->requestsOf("questlist")) EXPECT_EQ(r.body, "{\"q\":1}");
    EXPECT_EQ(f.popupCount(), 1);
    EXPECT_TRUE(f.popupShows("Resend the request?"));

    healthy = true;
    server->on("friendlist", [](const GameServer::Request&) { return Reply::json(R"({"returncode":1})"); });
    // Taken before the tap because the split above varies from run to run. The server is already
    // healthy by then, so OK adds exactly one post for this tag.
    const size_t questlists = server->count("questlist");
    f.tapOk();
    ASSERT_TRUE(settle());
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(server->count("questlist"), questlists + 1);
    // The tap on OK zeroed the counter. A successful reply by itself leaves it as it is.
    EXPECT_EQ(f.http->m_nFailCount, 0);
    EXPECT_EQ(Fixture::overlay(), 0);
    EXPECT_EQ(f.popup(), nullptr);
}

// A server that answers a post on a kept-alive connection and then drops the connection on the next
// one without a byte: each failed "gameend" is one post on the wire, so the resend question comes
// after the tenth, as with HTTP 500.
TEST_F(ServerClientTest, ADroppedKeptAliveConnectionCountsEachPostOnce) {
    // The script server sends its bytes as given, so the reply has to be encrypted beforehand with
    // the cipher the client expects.
    const std::string accepted = server->encrypt(R"({"returncode":1})");
    vqtest::SocketScriptServer raw(
        [accepted](size_t, const std::string& path, const std::string&) -> std::optional<std::string> {
            if (path == "/gameend") return std::nullopt;
            return vqtest::SocketScriptServer::keptAlive(accepted);
        });
    ASSERT_TRUE(raw.ok());
    // From here on the client posts to the script server. The GameServer from SetUp only supplied
    // the encrypted reply.
    AppConfig::set(AppConfig::kServerBaseUrl, raw.url(""));
    // This exchange has to succeed first: it leaves a kept-alive connection open, so the gameend
    // post can go out on a reused connection instead of a fresh one.
    f.http->SendRequest("{}", "questlist");
    ASSERT_TRUE(settle()) << raw.requestCount() << " requests, " << raw.connectionCount() << " connections";
    ASSERT_TRUE(f.http->isReplyArrived("questlist"));
    // A baseline instead of a fixed number, so requests that followed from questlist don't enter
    // the count below.
    const size_t before = raw.requestCount();

    f.http->SendRequest("{}", "gameend");
    ASSERT_TRUE(stepUntil([&] { return f.http->getResendWaitingCount() == 1; }));
    const std::vector<std::string> paths = raw.paths();
    // One first post plus nine resends. If the transport quietly repeated a post after losing a
    // reused connection, the server would see more than ten.
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "/gameend"), 10);
    EXPECT_EQ(paths.size(), before + 10);
    EXPECT_EQ(f.popupCount(), 1);
    EXPECT_TRUE(f.popupShows("Resend the request?"));
    // The back key leaves the resend question up; its Cancel drops the post.
    f.h.backKey();
    f.h.step();
    EXPECT_EQ(f.popupCount(), 1);
    f.tapCancel();
    EXPECT_EQ(f.http->getOutstandingCount(), 0u);
    EXPECT_EQ(raw.requestCount(), before + 10);
}

TEST_F(ServerClientTest, ACancelledResendReleasesTheGuardAndTheOverlay) {
    server->on("gamestart", [](const GameServer::Request&) { return Reply::drop(); });
    ASSERT_TRUE(sendGuarded("gamestart"));
    // The popup comes after the tenth failure, so nine automatic resends pass before this holds.
    ASSERT_TRUE(stepUntil([&] { return f.http->getResendWaitingCount() == 1; }));
    // Waiting on the popup still counts as in flight for the guard, so the same guarded request
    // can't be posted beside the one the player may yet resend.
    EXPECT_FALSE(sendGuarded("gamestart"));
    EXPECT_EQ(Fixture::overlay(), 1);
    f.tapCancel();
    EXPECT_EQ(Fixture::overlay(), 0);
    EXPECT_FALSE(f.http->getTagReply("gamestart").pending);
    EXPECT_TRUE(sendGuarded("gamestart"));
    // Clears the guard that the send just above took, since its reply is not awaited here.
    f.http->initSaveSendPacket();
}

TEST_F(ServerClientTest, SharedReturnCodePopupsEndTheAppThroughTheClient) {
    platform::registerJavaSurface();
    struct Case {
        int code;
        const char* text;
        bool opensStore;
    };
    const Case cases[] = {{-3, "Please update the game", true},
                          {-28, "Under maintenance", false},
                          {-44, "The game ends", false}};
    // A stand-in for a handler that lists the three codes.
    f.http->setReplyHook("itemBuy", [&](const json::Document& doc) {
        f.http->showReturnCodePopup(f.screen, json::getInt(doc, "returncode"));
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Captures the array element by reference. The array lives until the test ends, and
        // settle() below gets the reply before the next case replaces the answer.
        server->on("itemBuy", [&c](const GameServer::Request&) {
            return Reply::json("{\"returncode\":" + std::to_string(c.code) + "}");
        });
        // The recorded calls add up over the cases, so they are cleared to make the OpenMarket
        // check below count this case alone.
        platform::JniHelper::getInstance()->clearCalls();
        const int endedBefore = f.ended;
        f.http->SendRequest("{}", "itemBuy");
        ASSERT_TRUE(settle());
        // Fatal on failure, because the next line dereferences the popup.
        ASSERT_TRUE(f.popupShows(c.text));
        EXPECT_EQ(f.popup()->getCancelItem(), nullptr);
        // Showing the popup ends nothing. The app ends on the tap on OK, which is the one way out
        // as there is no Cancel item.
        EXPECT_EQ(f.ended, endedBefore);
        f.h.step();
        f.tapOk();
        EXPECT_EQ(f.ended, endedBefore + 1);
        EXPECT_EQ(platform::JniHelper::getInstance()->callsOf("OpenMarket").size(), c.opensStore ? 1u : 0u);
        EXPECT_EQ(f.popup(), nullptr);
    }
    // For codes outside the shared three, such as success or -6, the call returns false and shows
    // nothing, which leaves them to the calling handler.
    EXPECT_FALSE(f.http->showReturnCodePopup(f.screen, 1));
    EXPECT_FALSE(f.http->showReturnCodePopup(f.screen, -6));
    EXPECT_EQ(f.popup(), nullptr);
}

TEST_F(ServerClientTest, PerTagCountsOfOutstandingRequestsAndEachRequestsOwnOutcome) {
    // Three "mailreceive" out at once: code 1, code -5, a broken transfer that ends on the resend
    // popup. Each later one takes over the tag's record; each still ends by its own reply.
    server->on("mailreceive", [](const GameServer::Request& r) {
        // The three requests share a tag, so the body is what tells the server which answer to
        // give.
        if (r.body == "{\"n\":1}") return Reply::json(R"({"returncode":1})");
        if (r.body == "{\"n\":2}") return Reply::json(R"({"returncode":-5})");
        return Reply::drop();
    });
    server->on("maillist", [](const GameServer::Request&) { return Reply::json(R"({"returncode":1})"); });
    f.http->setReplyHook("mailreceive", [](const json::Document&) {});  // no follow-up requests
    // Slots 1 to 3 match the n in the bodies. Slot 0 is unused.
    uint64_t serial[4] = {};
    for (int n = 1; n <= 3; ++n)
        serial[n] = f.http->SendRequest("{\"n\":" + std::to_string(n) + "}", "mailreceive");
    f.http->SendRequest("{}", "maillist");
    EXPECT_EQ(f.http->getOutstandingCount("mailreceive"), 3u);
    EXPECT_EQ(f.http->getOutstandingCount("maillist"), 1u);
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(f.http->getOwnOutcome("mailreceive", serial[n]), Outcome::kPending);
    // The third request is dropped ten times before it waits here, nine of them followed by an
    // automatic resend.
    ASSERT_TRUE(stepUntil([&] { return f.http->getResendWaitingCount() == 1; }));
    // The popup being up doesn't prove that the other replies are in, so they are awaited
    // separately. The per-tag count includes the request on the popup, which is why it stops at 1
    // and not 0.
    ASSERT_TRUE(stepUntil([&] {
        return f.http->getOutstandingCount("maillist") == 0 &&
               f.http->getOutstandingCount("mailreceive") == 1;
    }));
    // The request waiting for the popup is still outstanding.
    EXPECT_EQ(f.http->getOutstandingCount("mailreceive"), 1u);
    EXPECT_EQ(f.http->getOwnOutcome("mailreceive", serial[1]), Outcome::kAccepted);
    EXPECT_EQ(f.http->getOwnOutcome("mailreceive", serial[2]), Outcome::kRefused);
    EXPECT_EQ(f.http->getOwnOutcome("mailreceive", serial[3]), Outcome::kPending);
    // The single-request query keeps reading a taken-over request as dropped.
    EXPECT_EQ(f.http->getOutcome("mailreceive", serial[1]), Outcome::kDropped);
    f.tapCancel();
    EXPECT_EQ(f.http->getOutstandingCount("mailreceive"), 0u);
    EXPECT_EQ(f.http->getOwnOutcome("mailreceive", serial[1]), Outcome::kAccepted);
    EXPECT_EQ(f.http->getOwnOutcome("mailreceive", serial[3]), Outcome::kDropped);
    // Serial 0 stands for nothing posted and reads as refused, while a serial the tag doesn't know
    // reads as dropped.
    EXPECT_EQ(f.http->getOwnOutcome("mailreceive", 0), Outcome::kRefused);
    EXPECT_EQ(f.http->getOwnOutcome("maillist", serial[1]), Outcome::kDropped);  // not of that tag
}

TEST_F(ServerClientTest, OnlyTheLatestTakenOverRecordsAreKept) {
    // Requests that never end: each one posted takes over the one before while it is out.
    server->on("mailreceive", [](const GameServer::Request&) { return Reply::json(R"({"returncode":1})"); });
    f.http->setReplyHook("mailreceive", [](const json::Document&) {});
    std::vector<uint64_t> serials;
    // Eight more than the number of earlier records kept, and no frame runs between the posts, so
    // the limit is passed while every request is still out.
    for (size_t n = 0; n < HttpMgr::kEarlierKept + 8; ++n)
        serials.push_back(f.http->SendRequest("{}", "mailreceive"));
    ASSERT_TRUE(stepUntil([&] { return f.http->getOutstandingCount("mailreceive") == 0; }));
    // All were out together, so none of the records was given up: each ended by its reply.
    for (uint64_t s : serials) EXPECT_EQ(f.http->getOwnOutcome("mailreceive", s), Outcome::kAccepted) << s;
    // Later ones push the oldest ended records out; the newest stay.
    for (size_t n = 0; n < HttpMgr::kEarlierKept + 8; ++n) f.http->SendRequest("{}", "mailreceive");
    ASSERT_TRUE(stepUntil([&] { return f.http->getOutstandingCount("mailreceive") == 0; }));
    // A record that was pushed out reads as dropped, although this request was accepted above. An
    // outcome has to be read before too many later requests of the tag have ended.
    EXPECT_EQ(f.http->getOwnOutcome("mailreceive", serials.front()), Outcome::kDropped);
}

namespace {

class OutcomeTest : public ServerClientTest {
protected:
    // Taps Cancel on the resend popup once it is up.
    bool cancelResend() {
        // Finds the text first and climbs its parents to the popup, so it doesn't matter which
        // layer the popup was attached to.
        const auto popup = [this]() -> CustomPopup* {
            for (engine::Node* n = f.h.firstByText("Resend the request?"); n; n = n->getParent())
                if (auto* p = dynamic_cast<CustomPopup*>(n)) return p;
            return nullptr;
        };
        if (!stepUntil([&] { return popup() != nullptr; })) return false;
        f.h.tapNode(popup()->getCancelItem());
        f.h.frames(1);
        // True just when no request is left waiting, so a Cancel that missed one fails the
        // caller's assertion.
        return f.http->getResendWaitingCount() == 0;
    }
};

}  // namespace

TEST_F(OutcomeTest, EachRequestEndsAcceptedRefusedOrDroppedByItsTagAndSerial) {
    // The last two rows both end as dropped; the unreadable flag is what separates an answer that
    // made no sense from no usable answer at all. The HTTP 500 row takes ten failures to reach the
    // popup, and Cancel leaves that count standing, so a failing row added after it would ask at
    // its first failure.
    const struct {
        const char* name;
        Reply reply;
        Outcome outcome;
        bool unreadable;
    } cases[] = {
        {"CodeOne", Reply::json(R"({"returncode":1})"), Outcome::kAccepted, false},
        {"OtherCode", Reply::json(R"({"returncode":-4})"), Outcome::kRefused, false},
        {"NoIntegerCode", Reply::json(R"({"returncode":"1"})"), Outcome::kRefused, false},
        {"Unreadable", Reply::garbage(), Outcome::kDropped, true},
        {"FailedTransfers", Reply::httpStatus(500), Outcome::kDropped, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The reply is copied into the handler, so the handler doesn't depend on the loop
        // variable.
        server->on("questlist", [reply = c.reply](const GameServer::Request&) { return reply; });
        const uint64_t serial = f.http->SendRequest("{}", "questlist");
        ASSERT_NE(serial, 0u);
        EXPECT_EQ(f.http->getOutcome("questlist", serial), Outcome::kPending);
        ASSERT_TRUE(settle());
        // settle() has returned with the request still waiting on the popup, so it becomes dropped
        // through Cancel and not by itself.
        if (c.outcome == Outcome::kDropped) {
            ASSERT_TRUE(cancelResend());
        }
        EXPECT_EQ(f.http->getOutcome("questlist", serial), c.outcome);
        // The follow-up outcome takes in the request's own result, so a refused or dropped request
        // can't read as accepted here.
        EXPECT_EQ(f.http->getFollowUpOutcome("questlist", serial), c.outcome);
        EXPECT_EQ(f.http->wasUnreadable("questlist", serial), c.unreadable);
        EXPECT_EQ(Fixture::overlay(), 0);
    }
    // Nothing posted reads as refused; a later request of the tag takes the record over.
    EXPECT_EQ(f.http->getOutcome("questlist", 0), Outcome::kRefused);
    server->on("questlist", [](const GameServer::Request&) { return Reply::json(R"({"returncode":1})"); });
    const uint64_t first = f.http->SendRequest("{}", "questlist");
    // Posted while the first is still out, which makes this one the tag's record. The first then
    // reads as dropped even though the server answers both with code 1.
    const uint64_t second = f.http->SendRequest("{}", "questlist");
    ASSERT_TRUE(settle());
    EXPECT_EQ(f.http->getOutcome("questlist", first), Outcome::kDropped);
    EXPECT_EQ(f.http->getOutcome("questlist", second), Outcome::kAccepted);
}

TEST_F(OutcomeTest, TheRequestsAReplysHandlerPostsAreItsFollowUps) {
    // "cardsell" posts "inventoryupdate", whose handler posts "questlist".
    f.http->setReplyHook("cardsell",
                         [this](const json::Document&) { f.http->SendRequest("{}", "inventoryupdate"); });
    // The hooks form a chain of cardsell, inventoryupdate and questlist, each posted from inside
    // the handler of the one before. That is how the client can tie them to the first request.
    f.http->setReplyHook("inventoryupdate",
                         [this](const json::Document&) { f.http->SendRequest("{}", "questlist"); });
    const struct {
        const char* name;
        const char* refusedTag;  // null: every reply carries code 1
        Outcome followUps;
    } cases[] = {
        {"AllAccepted", nullptr, Outcome::kAccepted},
        {"DirectFollowUpRefused", "inventoryupdate", Outcome::kRefused},
        {"NestedFollowUpRefused", "questlist", Outcome::kRefused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Refuses one reply of the tag and then wears off: the questlist refusal of the last case
        // no longer affects the accepted chain at the end.
        if (c.refusedTag) server->endNext(c.refusedTag, GameServer::Ending::Refused);
        const uint64_t serial = f.http->SendRequest("{}", "cardsell");
        // Waits for the whole chain, since each handler posts the next request while its own reply
        // is being handled.
        ASSERT_TRUE(settle());
        EXPECT_EQ(f.http->getOutcome("cardsell", serial), Outcome::kAccepted) << "its own reply stands";
        // In the nested case cardsell and inventoryupdate are both accepted and questlist, two
        // steps down, is refused. The refusal still reaches cardsell's follow-up outcome.
        EXPECT_EQ(f.http->getFollowUpOutcome("cardsell", serial), c.followUps);
    }
    // A follow-up still out keeps the wait pending.
    server->on("inventoryupdate",
               [](const GameServer::Request&) { return Reply::json(R"({"returncode":1})").after(200ms); });
    const uint64_t serial = f.http->SendRequest("{}", "cardsell");
    // Waits for cardsell's own reply and not with settle(), which would also wait out the 200 ms
    // of the follow-up and miss the pending state.
    ASSERT_TRUE(stepUntil([&] { return f.http->getOutcome("cardsell", serial) == Outcome::kAccepted; }));
    EXPECT_EQ(f.http->getFollowUpOutcome("cardsell", serial), Outcome::kPending);
    ASSERT_TRUE(settle());
    // Accepted once questlist, posted by the delayed reply's handler, has ended too.
    EXPECT_EQ(f.http->getFollowUpOutcome("cardsell", serial), Outcome::kAccepted);
}
