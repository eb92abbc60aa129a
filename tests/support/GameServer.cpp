/*
 * Answers the game client's POSTs with encrypted replies over a loopback HTTP server and keeps
 * what was sent. Each request runs through answer(), which decrypts the body, records it, picks an
 * armed ending or a handler, and turns the resulting Reply into an HTTP response. Handlers,
 * endings and the request log share one mutex, because requests are answered on the server's
 * threads while a test reads and changes them. AES in OFB mode XORs a keystream, so the same call
 * encrypts and decrypts.
 */
#include "support/GameServer.h"

#include "core/AppConfig.h"
#include "net/PacketCipher.h"

namespace vqtest {

namespace {

constexpr const char* kWrongKey = "NotTheKey-16byte";
constexpr const char* kContentType = "text/x-jbt7-data";

}  // namespace

GameServer::GameServer()
    : key_(AppConfig::get(AppConfig::kCipherKey)), iv_(AppConfig::get(AppConfig::kCipherIv)) {}

// Stops serving before any member goes: server_ is declared first and so destroyed last, and a
// late answer() would otherwise use maps and a mutex already gone.
GameServer::~GameServer() { server_.stop(); }

void GameServer::on(const std::string& tag, Handler handler) {
    std::lock_guard<std::mutex> hold(lock_);
    handlers_[tag] = std::move(handler);
}

void GameServer::onAny(Handler handler) {
    std::lock_guard<std::mutex> hold(lock_);
    fallback_ = std::move(handler);
}

void GameServer::endNext(const std::string& tag, Ending ending, int code) {
    std::lock_guard<std::mutex> hold(lock_);
    endings_[tag] = Armed{ending, code};
}

void GameServer::endDrop(const std::string& tag) {
    std::lock_guard<std::mutex> hold(lock_);
    const auto it = endings_.find(tag);
    // Only a lasting drop is removed; a Refused or Unreadable ending armed for the tag stays for
    // its request.
    if (it != endings_.end() && it->second.ending == Ending::Dropped) endings_.erase(it);
}

bool GameServer::endingArmed(const std::string& tag) const {
    std::lock_guard<std::mutex> hold(lock_);
    return endings_.count(tag) != 0;
}

bool GameServer::start() {
    server_.post(R"(/([A-Za-z0-9_]+))",
                 [this](const httplib::Request& req, httplib::Response& res) { answer(req, res); });
    if (!server_.start()) return false;
    // The port is known only after a successful start, so the client's base address is set last.
    AppConfig::set(AppConfig::kServerBaseUrl, baseUrl());
    return true;
}

std::string GameServer::encrypt(const std::string& plain) const {
    std::string out;
    net::aes128Ofb(plain, key_, iv_, out);
    return out;
}

void GameServer::answer(const httplib::Request& req, httplib::Response& res) {
    Request seen;
    seen.tag = req.matches.size() > 1 ? std::string(req.matches[1]) : std::string();
    seen.cipher = req.body;
    seen.headers = req.headers;
    net::aes128Ofb(req.body, key_, iv_, seen.body);
    Handler handler;
    bool armed = false;
    Reply reply;
    {
        // Recording and choosing happen under one lock, but the handler is copied and run after
        // its release, so it may call requests() or endNext() without deadlocking on the
        // non-recursive mutex.
        std::lock_guard<std::mutex> hold(lock_);
        requests_.push_back(seen);
        const auto it = handlers_.find(seen.tag);
        handler = it != handlers_.end() ? it->second : fallback_;
        const auto ending = endings_.find(seen.tag);
        if (ending != endings_.end()) {
            armed = true;
            switch (ending->second.ending) {
                case Ending::Refused:
                    reply = Reply::json("{\"returncode\":" + std::to_string(ending->second.code) + "}");
                    break;
                case Ending::Dropped:
                    reply = Reply::httpStatus(500);
                    break;
                case Ending::Unreadable:
                    reply = Reply::garbage();
                    break;
            }
            // One-shot endings are used up here, after their code was read; Dropped stays until
            // endDrop() or a new endNext().
            if (ending->second.ending != Ending::Dropped) endings_.erase(ending);
        }
    }
    if (!armed) reply = handler ? handler(seen) : Reply::json(R"({"returncode":1})");
    // sleepFor returns false when the server is stopping; the reply is then given up so that
    // stop() need not wait out the delay.
    if (reply.delay.count() > 0 && !server_.sleepFor(reply.delay)) return;

    switch (reply.kind) {
        case Reply::Kind::Json:
            res.set_content(encrypt(reply.text), kContentType);
            break;
        case Reply::Kind::WrongKey: {
            std::string out;
            net::aes128Ofb(reply.text, kWrongKey, iv_, out);
            res.set_content(out, kContentType);
            break;
        }
        case Reply::Kind::Garbage:
            // The length is explicit because the text holds a zero byte: read as a C string it
            // would end after 25 of the 33 bytes.
            res.set_content(std::string("\x13\x37 plainly not a reply \xff\xfe\x00 at all", 33),
                            kContentType);
            break;
        case Reply::Kind::Drop:
            // The headers promise 64 bytes; the provider gives none and the connection closes.
            res.set_content_provider(64, kContentType,
                                     [](size_t, size_t, httplib::DataSink&) { return false; });
            break;
        case Reply::Kind::Status:
            res.status = reply.status;
            res.set_content(encrypt(R"({"returncode":1})"), kContentType);
            break;
        case Reply::Kind::Raw:
            res.set_content(reply.text, kContentType);
            break;
    }
}

std::vector<GameServer::Request> GameServer::requests() const {
    std::lock_guard<std::mutex> hold(lock_);
    return requests_;
}

std::vector<GameServer::Request> GameServer::requestsOf(const std::string& tag) const {
    std::lock_guard<std::mutex> hold(lock_);
    std::vector<Request> out;
    for (const Request& r : requests_)
        if (r.tag == tag) out.push_back(r);
    return out;
}

size_t GameServer::count(const std::string& tag) const { return requestsOf(tag).size(); }

size_t GameServer::total() const {
    std::lock_guard<std::mutex> hold(lock_);
    return requests_.size();
}

}  // namespace vqtest
