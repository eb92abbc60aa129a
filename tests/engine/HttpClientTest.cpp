// The asynchronous HTTP client against a real server on 127.0.0.1.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "engine/HttpRequest.h"
#include "engine/HttpResponse.h"
#include "engine/Layer.h"
#include "support/EngineHarness.h"
#include "support/LoopbackServer.h"

using namespace engine;
using namespace std::chrono_literals;
using vqtest::LoopbackServer;

namespace {

// What a completion saw, copied out so the test can look at it after the frame.
struct Reply {
    // Stays false until the completion has run; fetch steps frames until it turns true.
    bool ran = false;
    bool succeeded = false;
    long code = 0;
    HttpError error = HttpError::None;
    std::string body;
    std::string errorText;
    // Whole lines in the form "Name: value", as hasHeader expects them.
    std::vector<std::string> headers;
    std::string tag;
    std::thread::id thread;
    bool duringFrame = false;
};

// Compares the complete line, so the case of the letters and the space after the colon count too.
bool hasHeader(const std::vector<std::string>& lines, const std::string& line) {
    for (const auto& l : lines)
        if (l == line) return true;
    return false;
}

std::string patternBody(size_t size) {
    std::string s(size, '\0');
    // Neighbouring letters differ by 7, and the term i / 4093 moves the pattern on by one letter
    // every 4093 bytes, so a block lost or repeated in the middle shows up even when its length is
    // a multiple of 26. At i = 4093 the sum is 28651 + 1, which gives 'a' where the plain pattern
    // would give 'z'.
    for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>('a' + (i * 7 + i / 4093) % 26);
    return s;
}

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Reply", "yes");
            res.set_content("hello there", "text/plain");
        });
        // The number in the path becomes both the status and part of the body: /status/404 answers
        // 404 with "status body 404".
        server.get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("status body " + std::string(req.matches[1]), "text/plain");
        });
        server.post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.body, "application/octet-stream");
        });
        // The shared routes are in place before the server starts; tests add their own later
        // through raw().
        ASSERT_TRUE(server.start());
    }

    // Runs frames until `done` holds, sleeping a little per frame so the worker can finish; the
    // number of frames is bounded, so a lost completion fails the test instead of hanging it.
    bool stepUntil(const std::function<bool()>& done, int maxFrames = 2000) {
        // 2000 frames of at least 5 ms give a completion ten seconds or more before the wait gives
        // up.
        for (int i = 0; i < maxFrames && !done(); ++i) {
            std::this_thread::sleep_for(5ms);
            // Set only around the step, so a completion can record whether it ran inside a frame.
            inFrame = true;
            harness.step();
            inFrame = false;
        }
        // Asked once more after the loop, so a completion in the very last frame still counts.
        return done();
    }

    // Gives `request` a completion that fills `reply` (and appends the tag to `order`, when given).
    void capture(HttpRequest* request, Reply& reply, std::vector<std::string>* order = nullptr) {
        // Holds `reply` and `order` by reference: both have to stay alive and in place until the
        // completion has run.
        request->setResponseCallback([this, &reply, order](HttpClient* client, HttpResponse* response) {
            if (order) order->push_back(response->getHttpRequest()->getTag());
            EXPECT_EQ(client, HttpClient::getInstance());
            reply.ran = true;
            reply.succeeded = response->isSucceed();
            reply.code = response->getResponseCode();
            reply.error = response->getError();
            reply.body = response->getResponseDataString();
            reply.errorText = response->getErrorBuffer();
            reply.headers = response->getResponseHeaders();
            reply.tag = response->getHttpRequest()->getTag();
            reply.thread = std::this_thread::get_id();
            reply.duringFrame = inFrame;
        });
    }

    // Sets no timeouts, so the client's defaults apply unless the test gives the request its own.
    HttpRequest* makeGet(const std::string& url) {
        HttpRequest* r = HttpRequest::create();
        r->setRequestType(HttpRequest::Type::GET);
        r->setUrl(url);
        return r;
    }

    // Sends `request` and runs frames until its completion ran.
    Reply fetch(HttpRequest* request) {
        Reply reply;
        capture(request, reply);
        HttpClient::getInstance()->send(request);
        EXPECT_TRUE(stepUntil([&] { return reply.ran; })) << request->getUrl();
        return reply;
    }

    Reply fetch(const std::string& url) { return fetch(makeGet(url)); }

    vqtest::EngineHarness harness;
    LoopbackServer server;
    bool inFrame = false;
};

TEST_F(HttpClientTest, GetDeliversCodeBodyAndHeadersBothWays) {
    HttpRequest* request = makeGet(server.url("/hello"));
    // One header has a space after the colon and one has none; the server must see the same clean
    // values for both.
    request->setHeaders({"X-Probe:one", "X-Other: two"});
    const Reply reply = fetch(request);
    EXPECT_TRUE(reply.succeeded) << reply.errorText;
    EXPECT_EQ(reply.code, 200);
    EXPECT_EQ(reply.error, HttpError::None);
    EXPECT_EQ(reply.body, "hello there");
    EXPECT_TRUE(reply.errorText.empty());
    EXPECT_TRUE(hasHeader(reply.headers, "X-Reply: yes"));

    const auto seen = server.requests();
    // Exactly one request: the client must not have asked twice to get its answer.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].path, "/hello");
    EXPECT_EQ(seen[0].header("X-Probe"), "one");
    EXPECT_EQ(seen[0].header("X-Other"), "two");
}

TEST_F(HttpClientTest, PostSendsTheRawBodyAndTheGivenHeaders) {
    // The length is given because the body contains zero bytes: 15 counts them, while a plain C
    // string would end after the first byte.
    const std::string body("\x01\x00\xff binary\x00tail", 15);
    HttpRequest* request = HttpRequest::create();
    request->setRequestType(HttpRequest::Type::POST);
    request->setUrl(server.url("/echo"));
    request->setTag("echo");
    // Names in lower case, no space after the colon and a length set by the caller: the client has
    // to take them as they are.
    request->setHeaders({"content-type:text/x-test-data", "content-length:" + std::to_string(body.size())});
    request->setRequestData(body.data(), body.size());
    const Reply reply = fetch(request);
    EXPECT_TRUE(reply.succeeded) << reply.errorText;
    EXPECT_EQ(reply.body, body);
    EXPECT_EQ(reply.tag, "echo");

    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].body, body);
    EXPECT_EQ(seen[0].header("Content-Type"), "text/x-test-data");
    // An Expect header would ask the server for an interim answer before the body is sent.
    EXPECT_FALSE(seen[0].hasHeader("Expect"));
}

TEST_F(HttpClientTest, ErrorCodesFailButKeepCodeAndBody) {
    for (int code : {404, 500}) {
        SCOPED_TRACE(code);
        const Reply reply = fetch(server.url("/status/" + std::to_string(code)));
        EXPECT_FALSE(reply.succeeded);
        EXPECT_EQ(reply.code, code);
        // The transfer itself worked, so unlike a broken connection this failure still carries the
        // server's code and body; only the status makes it one.
        EXPECT_EQ(reply.error, HttpError::Status);
        EXPECT_EQ(reply.body, "status body " + std::to_string(code));
        EXPECT_FALSE(reply.errorText.empty());
    }
}

TEST_F(HttpClientTest, CompletionsRunInOrderOnTheMainThreadInsideFrames) {
    HttpClient* client = HttpClient::getInstance();
    std::vector<std::string> order;
    // Sized in advance because each completion keeps a reference to its element; a vector that
    // grew would move them.
    std::vector<Reply> replies(3);
    const char* tags[] = {"first", "second", "third"};
    for (int i = 0; i < 3; ++i) {
        // The middle request fails, to show that an error neither changes the order nor holds up
        // the request after it.
        HttpRequest* r = makeGet(server.url(i == 1 ? "/status/404" : "/hello"));
        r->setTag(tags[i]);
        capture(r, replies[i], &order);
        client->send(r);
    }
    // All three still count as pending, since no frame has run to deliver anything.
    EXPECT_EQ(client->getPendingCount(), 3u);
    // The transfers finish meanwhile, but nothing is delivered outside a frame.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    // Waits without stepping, for five seconds at most, until the server has seen all three
    // requests.
    while (server.requestCount() < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    // The server's count only says that a request arrived; the pause lets the last answer travel
    // back to the client.
    std::this_thread::sleep_for(50ms);
    for (const Reply& r : replies) EXPECT_FALSE(r.ran);

    // Waiting for the third is enough: if delivery is in order, the other two have run by then,
    // and the checks below confirm it.
    ASSERT_TRUE(stepUntil([&] { return replies[2].ran; }));
    EXPECT_EQ(client->getPendingCount(), 0u);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "third"}));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(tags[i]);
        EXPECT_TRUE(replies[i].ran);
        EXPECT_EQ(replies[i].tag, tags[i]);
        EXPECT_EQ(replies[i].thread, std::this_thread::get_id());
        EXPECT_TRUE(replies[i].duringFrame);
    }
    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].path, "/hello");
    EXPECT_EQ(seen[1].path, "/status/404");
    EXPECT_EQ(seen[2].path, "/hello");
}

TEST_F(HttpClientTest, RefusedConnectionIsAConnectError) {
    // A port on which nothing listens, so the system refuses the connection at once; a result of 0
    // or less means none was found.
    const int port = vqtest::closedLoopbackPort();
    ASSERT_GT(port, 0);
    const auto start = std::chrono::steady_clock::now();
    const Reply reply = fetch("http://127.0.0.1:" + std::to_string(port) + "/x");
    EXPECT_FALSE(reply.succeeded);
    EXPECT_EQ(reply.error, HttpError::Connect);
    // No status line ever arrived, so the code stays 0.
    EXPECT_EQ(reply.code, 0);
    EXPECT_FALSE(reply.errorText.empty());
    // The short bound tells a refusal from a timeout that merely ran out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

TEST_F(HttpClientTest, ConnectTimeoutEndsAConnectNobodyAnswers) {
    vqtest::UnansweredListener listener;
    ASSERT_TRUE(listener.ok());
    HttpRequest* request = makeGet("http://127.0.0.1:" + std::to_string(listener.port()) + "/x");
    request->setConnectTimeout(0.3);
    // Much longer than the three seconds allowed below, so only the connect limit can end this
    // request in time.
    request->setReadTimeout(30);
    const auto start = std::chrono::steady_clock::now();
    const Reply reply = fetch(request);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(reply.succeeded);
    EXPECT_EQ(reply.error, HttpError::Timeout) << reply.errorText;
    // A little under the 0.3 seconds set, to leave room for timer rounding; an immediate failure
    // would still be caught.
    EXPECT_GE(elapsed, 250ms);
    EXPECT_LT(elapsed, 3s);
}

TEST_F(HttpClientTest, ReadTimeoutEndsAStalledReply) {
    server.raw().Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
        // Ten seconds is far more than the read limit of one second and the upper bound of four,
        // so the answer cannot arrive in time.
        server.sleepFor(10s);
        res.set_content("late", "text/plain");
    });
    HttpRequest* request = makeGet(server.url("/stall"));
    request->setReadTimeout(1);
    const auto start = std::chrono::steady_clock::now();
    const Reply reply = fetch(request);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(reply.succeeded);
    EXPECT_EQ(reply.error, HttpError::Timeout) << reply.errorText;
    EXPECT_TRUE(reply.body.empty());
    EXPECT_GE(elapsed, 900ms);
    EXPECT_LT(elapsed, 4s);
}

TEST_F(HttpClientTest, BodyOfSeveralMegabytesArrivesWhole) {
    // 6 x 1024 x 1024 = 6,291,456 bytes. The route refers to this string, which lives until the
    // reply is in.
    const std::string big = patternBody(6u << 20);
    server.raw().Get("/big", [&big](const httplib::Request&, httplib::Response& res) {
        res.set_content(big, "application/octet-stream");
    });
    const Reply reply = fetch(server.url("/big"));
    ASSERT_TRUE(reply.succeeded) << reply.errorText;
    ASSERT_EQ(reply.body.size(), big.size());
    // Compared inside EXPECT_TRUE so that a failure does not print both bodies of six megabytes.
    EXPECT_TRUE(reply.body == big);
}

// With a declared length the cap refuses before the body; chunked, it stops in the middle.
TEST_F(HttpClientTest, BodyCapHoldsForDeclaredAndChunkedLengths) {
    constexpr size_t kCap = 256 * 1024;
    server.raw().Get(R"(/sized/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        // A complete body set in one go is sent with its length declared, so the client can know
        // the size before the first byte.
        res.set_content(patternBody(std::stoul(req.matches[1])), "application/octet-stream");
    });
    server.raw().Get(R"(/chunked/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        // Shared with the provider below, which is called after this handler has returned and
        // still needs the string.
        auto body = std::make_shared<std::string>(patternBody(std::stoul(req.matches[1])));
        res.set_chunked_content_provider(
            "application/octet-stream", [body](size_t offset, httplib::DataSink& sink) {
                // At most 16 KiB a call: a body of exactly the cap takes 16 calls, and one byte
                // more needs a seventeenth.
                const size_t n = std::min<size_t>(16 * 1024, body->size() - offset);
                if (n > 0) sink.write(body->data() + offset, n);
                if (offset + n >= body->size()) sink.done();
                return true;
            });
    });
    struct Case {
        const char* kind;
        size_t size;
        bool fits;
    };
    // The cap is inclusive: 262144 bytes fit and 262145 do not, whichever way the length becomes
    // known.
    const Case cases[] = {
        {"sized", kCap, true},   {"sized", kCap + 1, false},   {"sized", 4 * kCap, false},
        {"chunked", kCap, true}, {"chunked", kCap + 1, false}, {"chunked", 4 * kCap, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.size));
        HttpRequest* request = makeGet(server.url("/" + std::string(c.kind) + "/" + std::to_string(c.size)));
        request->setMaxResponseBytes(kCap);
        const Reply reply = fetch(request);
        EXPECT_EQ(reply.succeeded, c.fits) << reply.errorText;
        if (c.fits) {
            EXPECT_EQ(reply.body.size(), c.size);
        } else {
            EXPECT_EQ(reply.error, HttpError::TooLarge);
            // What had arrived before the cap was reached is dropped, so a caller does not get
            // part of a body.
            EXPECT_TRUE(reply.body.empty());
        }
    }
}

TEST_F(HttpClientTest, ServerClosingMidBodyIsAnError) {
    server.raw().Get("/cut", [](const httplib::Request&, httplib::Response& res) {
        // Declares 1000 bytes; the first call writes 500 and the second, at offset 500, gives up.
        res.set_content_provider(1000, "text/plain", [](size_t offset, size_t, httplib::DataSink& sink) {
            if (offset > 0) return false;  // closes the connection with 500 of 1000 bytes sent
            const std::string half(500, 'x');
            sink.write(half.data(), half.size());
            return true;
        });
    });
    const Reply reply = fetch(server.url("/cut"));
    EXPECT_FALSE(reply.succeeded);
    EXPECT_EQ(reply.error, HttpError::Transfer) << reply.errorText;
    // The half that arrived is not handed over.
    EXPECT_TRUE(reply.body.empty());
}

// A server may act on a post and then drop its kept-alive connection without answering: the post
// fails once and is never sent again behind the caller's back, whatever came before it.
TEST_F(HttpClientTest, APostOnADroppedConnectionIsOneRequestOnTheWire) {
    struct Case {
        const char* name;
        bool firstIsPost;
    };
    for (const Case c : {Case{"after a post", true}, Case{"after a get", false}}) {
        SCOPED_TRACE(c.name);
        // Answers the first request and keeps the connection open; each later request is read and
        // then gets no answer.
        vqtest::SocketScriptServer raw(
            [](size_t index, const std::string&, const std::string&) -> std::optional<std::string> {
                if (index == 0) return vqtest::SocketScriptServer::keptAlive("first");
                return std::nullopt;
            });
        ASSERT_TRUE(raw.ok());
        HttpRequest* first = c.firstIsPost ? HttpRequest::create() : makeGet(raw.url("/first"));
        if (c.firstIsPost) {
            first->setRequestType(HttpRequest::Type::POST);
            first->setUrl(raw.url("/first"));
            first->setRequestData("one", 3);
        }
        const Reply answered = fetch(first);
        EXPECT_TRUE(answered.succeeded) << answered.errorText;
        EXPECT_EQ(answered.body, "first");

        HttpRequest* post = HttpRequest::create();
        post->setRequestType(HttpRequest::Type::POST);
        post->setUrl(raw.url("/second"));
        post->setRequestData("two", 3);
        const Reply dropped = fetch(post);
        EXPECT_FALSE(dropped.succeeded);
        // Only the fact of an error is checked, not which one.
        EXPECT_NE(dropped.error, HttpError::None);
        // A silent second attempt would add another "two" to this list. The get counts as an empty
        // body.
        EXPECT_EQ(raw.bodies(), (std::vector<std::string>{c.firstIsPost ? "one" : "", "two"}));
    }
}

TEST_F(HttpClientTest, OnlyHttpAndHttpsForRequestsAndRedirects) {
    // Nothing listens there, so a client that did try the ftp address would report a connect error
    // instead of the scheme error expected below.
    const std::string elsewhere = "127.0.0.1:" + std::to_string(vqtest::closedLoopbackPort());
    // The word in the path picks the target; "http" falls through to the redirect to /hello, which
    // must be followed.
    server.raw().Get(R"(/redirect/(\w+))", [elsewhere](const httplib::Request& req, httplib::Response& res) {
        const std::string to = req.matches[1];
        if (to == "ftp")
            res.set_redirect("ftp://" + elsewhere + "/x");
        else if (to == "file")
            res.set_redirect("file:///etc/passwd");
        else
            res.set_redirect("/hello");
    });
    struct Case {
        std::string url;
        bool succeeds;
    };
    // The first three start with an allowed scheme and meet the other one in the redirect; the
    // last two name it in the request itself.
    const Case cases[] = {
        {server.url("/redirect/http"), true},  {server.url("/redirect/ftp"), false},
        {server.url("/redirect/file"), false}, {"ftp://" + elsewhere + "/x", false},
        {"file:///etc/passwd", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const Reply reply = fetch(c.url);
        EXPECT_EQ(reply.succeeded, c.succeeds) << reply.errorText;
        if (c.succeeds) {
            EXPECT_EQ(reply.body, "hello there");
        } else {
            // The error has to name the scheme, which shows that the address was refused before
            // anything was opened.
            EXPECT_EQ(reply.error, HttpError::Scheme) << reply.errorText;
            EXPECT_TRUE(reply.body.empty());
        }
    }
}

TEST_F(HttpClientTest, TlsServerWithUntrustedCertificateIsRefused) {
    // The certificate is signed by itself, not by an authority the client knows. Creating the
    // server can fail, hence the null check.
    auto tls = LoopbackServer::createSelfSignedTls();
    ASSERT_NE(tls, nullptr);
    tls->get("/secret", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("secret", "text/plain");
    });
    ASSERT_TRUE(tls->start());
    const Reply reply = fetch(tls->url("/secret"));
    EXPECT_FALSE(reply.succeeded);
    EXPECT_EQ(reply.error, HttpError::Tls) << reply.errorText;
    EXPECT_TRUE(reply.body.empty());
    // The client gives up during the handshake, so neither the path nor a header has reached the
    // server.
    EXPECT_EQ(tls->requestCount(), 0u);
}

// A screen that waits for a reply; it logs the reply and its own end to the test.
class ReplyLayer : public Layer {
public:
    static ReplyLayer* create(std::vector<std::string>* log) {
        auto* layer = new ReplyLayer(log);
        layer->autorelease();
        return layer;
    }
    // Tells the test when the last reference to the layer was let go.
    ~ReplyLayer() override { log_->push_back("destroyed"); }
    void onReply(HttpClient*, HttpResponse* response) {
        // isRunning tells whether the layer was still on the tree when its reply came.
        log_->push_back(response->getResponseDataString() + (isRunning() ? " on screen" : " off screen"));
    }

private:
    explicit ReplyLayer(std::vector<std::string>* log) : log_(log) {}
    // Not owned: it points to a local of the test, so the layer has to be destroyed before that
    // test ends.
    std::vector<std::string>* log_;
};

TEST_F(HttpClientTest, TargetTakenOffTheTreeIsKeptUntilItsCompletionRan) {
    // Atomic because the test sets it while the handler reads it on a thread of the server.
    std::atomic<bool> answer{false};
    server.raw().Get("/gated", [&](const httplib::Request&, httplib::Response& res) {
        // Holds the answer back until the test allows it; the loop also ends when sleepFor returns
        // false.
        while (!answer && server.sleepFor(2ms)) {
        }
        res.set_content("hello there", "text/plain");
    });
    std::vector<std::string> log;
    ReplyLayer* layer = ReplyLayer::create(&log);
    harness.runLayer(layer);

    HttpRequest* request = makeGet(server.url("/gated"));
    request->setResponseCallback(layer, httpresponse_selector(ReplyLayer::onReply));
    HttpClient::getInstance()->send(request);
    // Off the tree while its request is still under way, so no parent keeps the layer any more.
    layer->removeFromParentAndCleanup(true);
    harness.frames(3);  // the pool drains: only the request, held by the client, keeps the layer
    // Empty means both that no reply has come and that the layer has not been destroyed.
    EXPECT_TRUE(log.empty());

    answer = true;
    // Stops after the first frame that logs something, so the two entries below show that the
    // layer is released in the same step as its completion.
    ASSERT_TRUE(stepUntil([&] { return !log.empty(); }));
    // The client lets the request go after the completion, and the request its target.
    EXPECT_EQ(log, (std::vector<std::string>{"hello there off screen", "destroyed"}));
    EXPECT_EQ(HttpClient::getInstance()->getPendingCount(), 0u);
}

TEST_F(HttpClientTest, ClientTimeoutDefaultsApplyToRequestsWithoutTheirOwn) {
    server.raw().Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
        server.sleepFor(10s);
        res.set_content("late", "text/plain");
    });
    // Set on the client, not the request; the request made below brings no read timeout of its
    // own.
    HttpClient::getInstance()->setTimeoutForRead(1);
    const auto start = std::chrono::steady_clock::now();
    const Reply reply = fetch(server.url("/stall"));
    EXPECT_EQ(reply.error, HttpError::Timeout) << reply.errorText;
    // Well under the ten seconds the handler sleeps, so it was the limit that ended the wait.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);
}

// The blocking helpers run on the calling thread, no frames needed.
TEST_F(HttpClientTest, GetBlockingReturnsTheBodyOrAClearError) {
    const HttpTimeouts quick{1, 1, 5};
    // Reused for all four calls, so each has to replace what the one before left in it.
    std::string out;
    HttpTransferResult r = HttpClient::getBlocking(server.url("/hello"), quick, 1024, out);
    EXPECT_TRUE(r.succeeded) << r.errorText;
    EXPECT_EQ(r.responseCode, 200);
    EXPECT_EQ(out, "hello there");

    // A status error hands over the server's body, as the asynchronous way does.
    r = HttpClient::getBlocking(server.url("/status/404"), quick, 1024, out);
    EXPECT_FALSE(r.succeeded);
    EXPECT_EQ(r.error, HttpError::Status);
    EXPECT_EQ(out, "status body 404");

    // "hello there" is 11 bytes, over the cap of 5. The 404 text from the call before has to be
    // gone as well.
    r = HttpClient::getBlocking(server.url("/hello"), quick, 5, out);
    EXPECT_EQ(r.error, HttpError::TooLarge);
    EXPECT_TRUE(out.empty());

    r = HttpClient::getBlocking("file:///etc/passwd", quick, 1024, out);
    EXPECT_EQ(r.error, HttpError::Scheme);
    EXPECT_TRUE(out.empty());
}

TEST_F(HttpClientTest, DownloadToFileReplacesTheFileOnlyOnSuccess) {
    // Read back through the engine, so the file lives in a folder the engine reads from.
    const std::string dir = FileUtils::getInstance()->getWritablePath() + "dl";
    // The folder must exist beforehand: the last check of this test shows that a download does not
    // create it.
    ASSERT_TRUE(FileUtils::getInstance()->createDirectory(dir));
    const std::string path = dir + "/file.bin";
    const HttpTimeouts quick{1, 1, 5};

    // Progress reports on the calling thread: bytes so far, never past the declared length, which
    // they reach at the end.
    std::vector<std::pair<uint64_t, uint64_t>> reports;
    const std::thread::id caller = std::this_thread::get_id();
    bool onCaller = true;
    HttpTransferResult r = HttpClient::downloadToFile(
        server.url("/hello"), path, quick, 1024, [&](uint64_t received, uint64_t expected) {
            // Joined with &&, so a single report from another thread leaves the flag false for
            // good.
            onCaller = onCaller && std::this_thread::get_id() == caller;
            reports.emplace_back(received, expected);
        });
    ASSERT_TRUE(r.succeeded) << r.errorText;
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile(path), "hello there");
    ASSERT_FALSE(reports.empty());
    EXPECT_TRUE(onCaller);
    // Both numbers are 11, the length of "hello there".
    EXPECT_EQ(reports.back(), std::make_pair(uint64_t{11}, uint64_t{11}));
    // Equal neighbours are allowed, but the count must not go back.
    for (size_t i = 1; i < reports.size(); ++i) EXPECT_GE(reports[i].first, reports[i - 1].first);

    const std::string refused = "http://127.0.0.1:" + std::to_string(vqtest::closedLoopbackPort()) + "/x";
    struct Case {
        std::string url;
        size_t cap;
        HttpError error;
    };
    // The three fail at different points: after a complete answer, on its size, and before there
    // is any connection.
    const Case failures[] = {
        {server.url("/status/404"), 1024, HttpError::Status},
        {server.url("/hello"), 5, HttpError::TooLarge},
        {refused, 1024, HttpError::Connect},
    };
    for (const Case& c : failures) {
        SCOPED_TRACE(c.url);
        // No progress callback this time; it is optional.
        r = HttpClient::downloadToFile(c.url, path, quick, c.cap);
        EXPECT_FALSE(r.succeeded);
        EXPECT_EQ(r.error, c.error) << r.errorText;
        // The earlier file stays as it was and no temporary file is left beside it.
        EXPECT_EQ(FileUtils::getInstance()->getStringFromFile(path), "hello there");
        size_t files = 0;
        // One entry means that only file.bin is there; a temporary file left behind would make it
        // two.
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++files;
        EXPECT_EQ(files, 1u);
    }
    // The server answers as usual, but the folder "missing" does not exist, so the failure is one
    // of writing, not of the transfer.
    r = HttpClient::downloadToFile(server.url("/hello"), dir + "/missing/file.bin", quick, 1024);
    EXPECT_EQ(r.error, HttpError::WriteFailed);
}

}  // namespace
