#pragma once
// A real HTTP server on 127.0.0.1 at an ephemeral port, for tests of code that talks HTTP. Register
// handlers, start(), point the code at url("/path"). Every request that reaches a handler is
// recorded (method, path, headers, body). Handlers that must stall use sleepFor(), which returns
// early once the server stops, so no test waits for a stalled handler at its end.
// Also here: a loopback port that refuses connections and a listener that never answers a connect.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vqtest {

class LoopbackServer {
public:
    struct Record {
        std::string method;
        std::string path;
        std::string body;
        httplib::Headers headers;  // names compare case-insensitively

        // The first value of header `name`, empty when absent.
        std::string header(const std::string& name) const {
            const auto it = headers.find(name);
            return it == headers.end() ? std::string() : it->second;
        }
        bool hasHeader(const std::string& name) const { return headers.find(name) != headers.end(); }
    };
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    // Plain HTTP.
    LoopbackServer();
    // HTTPS with a self-signed certificate made on the spot for 127.0.0.1, which no client trusts.
    // Null when the certificate could not be made.
    static std::unique_ptr<LoopbackServer> createSelfSignedTls();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Handlers, registered before start(); each request is recorded before its handler runs.
    void get(const std::string& pattern, Handler handler);
    void post(const std::string& pattern, Handler handler);
    // For what the two above do not cover (register before start()).
    httplib::Server& raw() { return *server_; }

    // Binds 127.0.0.1 on a free port and serves on a thread of its own; false when binding failed.
    bool start();
    // Idempotent; the destructor calls it. On return no handler runs any more: the accept loop and
    // the handler threads are joined.
    void stop();
    bool stopped() const;
    int port() const { return port_; }
    // "http://127.0.0.1:<port>" (or https) followed by `path`.
    std::string url(const std::string& path) const;

    std::vector<Record> requests() const;
    size_t requestCount() const;

    // For handlers: waits up to `duration`; false when cut short because the server is stopping.
    bool sleepFor(std::chrono::milliseconds duration);

private:
    LoopbackServer(std::unique_ptr<httplib::Server> server, bool tls);
    Handler recorded(Handler handler);

    std::unique_ptr<httplib::Server> server_;
    bool tls_ = false;
    int port_ = -1;
    std::thread thread_;
    std::atomic<bool> listenReturned_{false};
    mutable std::mutex lock_;
    std::condition_variable stopping_;
    bool stopRequested_ = false;
    std::vector<Record> records_;
};

// A port of 127.0.0.1 with nothing listening on it (bound, then closed): a connect is refused.
int closedLoopbackPort();

// A listening socket on 127.0.0.1 that never accepts and whose backlog is full already, so a further
// connect gets no answer at all to its SYN: only the client's connect timeout ends it.
class UnansweredListener {
public:
    UnansweredListener();
    ~UnansweredListener();
    UnansweredListener(const UnansweredListener&) = delete;
    UnansweredListener& operator=(const UnansweredListener&) = delete;
    // False when the socket could not be set up or its backlog could not be filled.
    bool ok() const { return ok_; }
    int port() const { return port_; }

private:
    int listenFd_ = -1;
    std::vector<int> fillers_;
    int port_ = -1;
    bool ok_ = false;
};

// A bare HTTP/1.1 server on 127.0.0.1 that decides per request, at the socket: answer with the
// given bytes and keep the connection for the next request, or close it without sending a byte
// (what a server does when it drops a kept-alive connection). It counts every request that reached
// it whole, so a test sees how many went over the wire.
class SocketScriptServer {
public:
    // The answer to request `index` (0-based over all connections) for `path` ("/tag"), called on
    // the connection's thread: the full response (status line, headers and body), or nothing to
    // close the connection unanswered.
    using Script = std::function<std::optional<std::string>(size_t index, const std::string& path,
                                                            const std::string& body)>;

    explicit SocketScriptServer(Script script);
    ~SocketScriptServer();
    SocketScriptServer(const SocketScriptServer&) = delete;
    SocketScriptServer& operator=(const SocketScriptServer&) = delete;

    bool ok() const { return port_ > 0; }
    std::string url(const std::string& path) const;
    size_t requestCount() const;
    // Connections accepted so far.
    size_t connectionCount() const;
    std::vector<std::string> bodies() const;
    // The request targets ("/path"), in order.
    std::vector<std::string> paths() const;

    // A 200 reply with `body` that keeps the connection open.
    static std::string keptAlive(const std::string& body);

private:
    void serve();
    void serveConnection(int fd);

    Script script_;
    int listenFd_ = -1;
    int port_ = -1;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
    mutable std::mutex lock_;
    std::vector<std::string> bodies_;
    std::vector<std::string> paths_;
    size_t connections_ = 0;
};

}  // namespace vqtest
