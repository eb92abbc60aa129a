#pragma once
// The loopback game server: a real HTTP server on 127.0.0.1 at an ephemeral port that speaks the
// body cipher. Every POST to "/<tag>" is decrypted and recorded, then answered by the test's handler
// of that tag (by default {"returncode":1}). An answer can also come late, break off, be garbage,
// be encrypted with another key or carry an HTTP error status. start() points the client's
// configured base address at the server.

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "support/LoopbackServer.h"

namespace vqtest {

class GameServer {
public:
    // One request as the server saw it.
    struct Request {
        std::string tag;
        std::string body;    // decrypted
        std::string cipher;  // as received
        httplib::Headers headers;
        std::string header(const std::string& name) const {
            const auto it = headers.find(name);
            return it == headers.end() ? std::string() : it->second;
        }
    };

    struct Reply {
        enum class Kind { Json, WrongKey, Garbage, Drop, Status, Raw };
        Kind kind = Kind::Json;
        std::string text;  // the plain text (Json, WrongKey) or the bytes sent as they are (Raw)
        int status = 200;
        std::chrono::milliseconds delay{0};

        static Reply json(std::string plain) { return {Kind::Json, std::move(plain)}; }
        // Encrypted with a key the client does not have.
        static Reply wrongKey(std::string plain) { return {Kind::WrongKey, std::move(plain)}; }
        // Bytes that decrypt to noise.
        static Reply garbage() { return {Kind::Garbage, {}}; }
        // Headers promising a body, then the connection closes: a broken transfer.
        static Reply drop() { return {Kind::Drop, {}}; }
        static Reply httpStatus(int code) { return {Kind::Status, {}, code}; }
        static Reply raw(std::string bytes) { return {Kind::Raw, std::move(bytes)}; }
        Reply after(std::chrono::milliseconds wait) && {
            delay = wait;
            return std::move(*this);
        }
    };
    using Handler = std::function<Reply(const Request&)>;

    // The cipher key and IV the client is configured with when the server is made.
    GameServer();
    ~GameServer();

    // Register before start(); a later registration of the same tag replaces the earlier one.
    void on(const std::string& tag, Handler handler);
    // Answers every tag that has no handler of its own.
    void onAny(Handler handler);

    // How the next request of a tag ends, in place of its handler; callable from any thread, also
    // after start(). Refused: {"returncode": code}. Dropped: every transfer of the tag fails (HTTP
    // 500) until endDrop (the client gives up and asks to resend; the test taps Cancel, then ends
    // the drop). Unreadable: one reply that cannot be decrypted.
    enum class Ending { Refused, Dropped, Unreadable };
    void endNext(const std::string& tag, Ending ending, int code = -1);
    void endDrop(const std::string& tag);
    // Whether the ending set for the tag is still waiting for its request (drops: still failing).
    bool endingArmed(const std::string& tag) const;

    // Binds, serves, and sets the client's base address to this server. False when binding failed.
    bool start();
    void stop() { server_.stop(); }
    std::string baseUrl() const { return server_.url(""); }

    std::vector<Request> requests() const;
    std::vector<Request> requestsOf(const std::string& tag) const;
    size_t count(const std::string& tag) const;
    size_t total() const;

    // The cipher of the game, for tests that build replies by hand.
    std::string encrypt(const std::string& plain) const;

private:
    void answer(const httplib::Request& req, httplib::Response& res);

    LoopbackServer server_;
    std::string key_;
    std::string iv_;
    mutable std::mutex lock_;
    std::map<std::string, Handler> handlers_;
    struct Armed {
        Ending ending;
        int code;
    };
    std::map<std::string, Armed> endings_;
    Handler fallback_;
    std::vector<Request> requests_;
};

}  // namespace vqtest
