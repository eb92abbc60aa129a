#pragma once
// A world the whole client plays in: the engine harness with the development tables and the
// project's assets, the server client answered in-process by the development server's model, the
// Java side (purchases, web views, the messenger) and profile photos answered in-process, and a
// logged-in development account in the lobby. Nothing goes to a socket and nothing answers by
// itself: every request, photo, purchase and messenger call waits in one queue, oldest first, until
// the driver answers it. Free of the test framework and the HTTP server library, so a fuzz target
// can drive it too.

#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <string>

#include "support/DevModel.h"
#include "support/EngineHarness.h"

namespace engine {
class HttpRequest;
}

namespace vqtest {

class MessengerBridge;
class TableFixture;

class PlayWorld {
public:
    enum class Kind { Request, Photo, Purchase, Messenger };
    enum class Outcome { Accepted, Refused, Dropped, Unreadable };
    struct Pending {
        Kind kind = Kind::Request;
        std::string tag;                         // message tag, photo address, product or action
        engine::HttpRequest* request = nullptr;  // retained for requests and photos
        int product = 0;
    };

    // Sets everything up with the model's generator seeded by `seed`; ready() tells whether the
    // lobby stands.
    explicit PlayWorld(uint64_t seed);
    ~PlayWorld();
    PlayWorld(const PlayWorld&) = delete;
    PlayWorld& operator=(const PlayWorld&) = delete;

    bool ready() const { return ready_; }
    const std::string& setupError() const { return setupError_; }
    EngineHarness& harness() { return h_; }
    devmodel::State& model() { return state_; }

    // The queue, oldest first.
    const std::deque<Pending>& pending() const { return pending_; }
    bool anyPending(Kind kind) const;
    // Answers the oldest entry: accepted through the model, refused with `code`, dropped (transfers
    // fail until the resend popup stands, for requests; a purchase or messenger call fails) or
    // unreadable. Says what was done, in words. Nothing when the queue is empty.
    std::string answerOldest(Outcome outcome, int code);
    // Answers everything out as accepted, frames between, at most `rounds` times; true when nothing
    // is left out.
    bool answerAll(int rounds = 200);

    // The run ended: the app's end, or back to the boot (log-out, account deletion, restart).
    bool ended() const;
    // Seconds since the last answer (or the start).
    double sinceAnswer() const { return EngineHarness::simulatedSeconds() - lastAnswer_; }
    void noteActivity() { lastAnswer_ = EngineHarness::simulatedSeconds(); }
    // Battle end requests posted (resends included), in order.
    struct SentEnd {
        std::string tag;
        std::string body;     // decrypted
        uint64_t serial = 0;  // the server client's serial of the request
    };
    const std::vector<SentEnd>& sentEnds() const { return sentEnds_; }

private:
    void post(engine::HttpRequest* request);
    void completeRequest(engine::HttpRequest* request, bool transferOk, long status,
                         const std::string& bytes);
    std::string answerRequest(const Pending& p, Outcome outcome, int code);
    void completePhoto(const Pending& p, Outcome outcome);
    devmodel::Clock clock();

    EngineHarness h_;
    std::unique_ptr<TableFixture> tables_;
    std::mt19937_64 rng_;
    devmodel::State state_;
    devmodel::Catalog catalog_;
    std::deque<Pending> pending_;
    std::vector<SentEnd> sentEnds_;
    bool ready_ = false;
    bool appEnded_ = false;
    std::string setupError_;
    double lastAnswer_ = 0;
    std::unique_ptr<MessengerBridge> bridge_;
};

}  // namespace vqtest
