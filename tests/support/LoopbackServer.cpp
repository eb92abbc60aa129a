/*
 * Provides local network peers for client tests: an HTTP or HTTPS server, a port that refuses
 * connections, a listener that leaves them unanswered, and a raw-socket server whose replies come
 * from a script. All use the loopback address and a port that the system picks. LoopbackServer
 * records a request before its handler runs, and SocketScriptServer before its script does; both
 * keep these logs under a mutex, as serving and reading happen on different threads. To stop, both
 * raise a flag that their waits watch and then join their serving thread.
 */
#include "support/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

namespace vqtest {

namespace {

sockaddr_in loopbackAddress(int port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return addr;
}

int boundPort(int fd) {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return -1;
    return ntohs(addr.sin_port);
}

// A P-256 key and a one-hour certificate for 127.0.0.1, signed by itself.
bool makeSelfSigned(EVP_PKEY*& key, X509*& cert) {
    key = EVP_EC_gen("P-256");
    cert = X509_new();
    // On false one or both may already be allocated; the caller frees key and cert in either case.
    if (!key || !cert) return false;
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    X509_set_issuer_name(cert, name);
    return X509_sign(cert, key, EVP_sha256()) > 0;
}

// A socket listening on a free port of 127.0.0.1 with room for `backlog` connects; -1 on failure.
int listenOnLoopback(int backlog) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in addr = loopbackAddress(0);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, backlog) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

LoopbackServer::LoopbackServer() : LoopbackServer(std::make_unique<httplib::Server>(), false) {}

LoopbackServer::LoopbackServer(std::unique_ptr<httplib::Server> server, bool tls)
    : server_(std::move(server)), tls_(tls) {
    // One request per connection: an idle kept-alive connection would hold stop() for seconds.
    server_->set_keep_alive_max_count(1);
}

std::unique_ptr<LoopbackServer> LoopbackServer::createSelfSignedTls() {
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    std::unique_ptr<LoopbackServer> made;
    if (makeSelfSigned(key, cert)) {
        // The server's TLS context takes references of its own.
        auto server = std::make_unique<httplib::SSLServer>(cert, key);
        if (server->is_valid()) made.reset(new LoopbackServer(std::move(server), true));
    }
    X509_free(cert);
    EVP_PKEY_free(key);
    return made;
}

LoopbackServer::~LoopbackServer() { stop(); }

LoopbackServer::Handler LoopbackServer::recorded(Handler handler) {
    // The record is made first and the lock released before the handler runs, so a handler can
    // call requests() or sleepFor(), which take the same mutex. The lambda keeps this, so the
    // object must stay in place while the server runs.
    return [this, handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
        {
            std::lock_guard<std::mutex> hold(lock_);
            records_.push_back({req.method, req.path, req.body, req.headers});
        }
        handler(req, res);
    };
}

void LoopbackServer::get(const std::string& pattern, Handler handler) {
    server_->Get(pattern, recorded(std::move(handler)));
}

void LoopbackServer::post(const std::string& pattern, Handler handler) {
    server_->Post(pattern, recorded(std::move(handler)));
}

bool LoopbackServer::start() {
    if (thread_.joinable()) return true;
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return false;
    // Bound and listening already: connections made before the thread runs wait in the backlog.
    thread_ = std::thread([this] {
        server_->listen_after_bind();
        listenReturned_ = true;
    });
    return true;
}

void LoopbackServer::stop() {
    {
        // Set under the lock so that a sleepFor() between its check and its wait cannot miss the
        // wake-up. Sleepers are woken before the join below, which would otherwise last until
        // their delays end.
        std::lock_guard<std::mutex> hold(lock_);
        stopRequested_ = true;
    }
    stopping_.notify_all();
    // Never started or already joined: a second stop(), such as the destructor's, ends here.
    if (!thread_.joinable()) return;
    // stop() is lost when it comes before the accept loop runs: wait for it (bounded).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // listenReturned_ ends the wait when the accept loop has already come back, as is_running()
    // could then stay false for the whole five seconds.
    while (!server_->is_running() && !listenReturned_ && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    server_->stop();
    thread_.join();
}

bool LoopbackServer::stopped() const {
    std::lock_guard<std::mutex> hold(lock_);
    return stopRequested_;
}

std::string LoopbackServer::url(const std::string& path) const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<LoopbackServer::Record> LoopbackServer::requests() const {
    std::lock_guard<std::mutex> hold(lock_);
    return records_;
}

size_t LoopbackServer::requestCount() const {
    std::lock_guard<std::mutex> hold(lock_);
    return records_.size();
}

bool LoopbackServer::sleepFor(std::chrono::milliseconds duration) {
    std::unique_lock<std::mutex> hold(lock_);
    // wait_for gives the predicate's value, and true there means stopping, so the result is true
    // only when the full duration passed without a stop.
    return !stopping_.wait_for(hold, duration, [this] { return stopRequested_; });
}

int closedLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in addr = loopbackAddress(0);
    int port = -1;
    // Bound but never listening, and closed before returning: a connect to the port is refused
    // until something else listens on it.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) port = boundPort(fd);
    ::close(fd);
    return port;
}

UnansweredListener::UnansweredListener() {
    // A backlog of 0 keeps the accept queue tiny, and nothing here accepts from it, so a few
    // connects fill it.
    listenFd_ = listenOnLoopback(0);
    if (listenFd_ < 0) return;
    port_ = boundPort(listenFd_);
    if (port_ <= 0) return;
    const sockaddr_in target = loopbackAddress(port_);
    // Connect until one attempt stays unanswered: from then on the kernel drops every new SYN.
    for (int i = 0; i < 16 && !ok_; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0) return;
        // Stored before the connect, so that the destructor closes it on each path; an open filler
        // also keeps its place in the queue.
        fillers_.push_back(fd);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0) continue;
        if (errno != EINPROGRESS) return;
        pollfd p{fd, POLLOUT, 0};
        // 200 ms without an answer is the wanted state. A poll that returns earlier means that
        // this connect completed or failed, and the loop tries another, up to 16 in all.
        if (::poll(&p, 1, 200) == 0) ok_ = true;
    }
}

UnansweredListener::~UnansweredListener() {
    for (int fd : fillers_) ::close(fd);
    if (listenFd_ >= 0) ::close(listenFd_);
}

SocketScriptServer::SocketScriptServer(Script script) : script_(std::move(script)) {
    listenFd_ = listenOnLoopback(8);
    if (listenFd_ < 0) return;
    port_ = boundPort(listenFd_);
    if (port_ > 0) thread_ = std::thread([this] { serve(); });
}

SocketScriptServer::~SocketScriptServer() {
    // The order matters: the flag ends serve(), serve() joins the connection threads, and only
    // then is the listening socket closed.
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    if (listenFd_ >= 0) ::close(listenFd_);
}

std::string SocketScriptServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

size_t SocketScriptServer::requestCount() const {
    std::lock_guard<std::mutex> hold(lock_);
    return bodies_.size();
}

size_t SocketScriptServer::connectionCount() const {
    std::lock_guard<std::mutex> hold(lock_);
    return connections_;
}

std::vector<std::string> SocketScriptServer::bodies() const {
    std::lock_guard<std::mutex> hold(lock_);
    return bodies_;
}

std::vector<std::string> SocketScriptServer::paths() const {
    std::lock_guard<std::mutex> hold(lock_);
    return paths_;
}

std::string SocketScriptServer::keptAlive(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: keep-alive\r\n"
           "Content-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

// A thread per connection (a client may hold one open while it opens the next), every wait polled
// so the destructor ends them all within a tick.
void SocketScriptServer::serve() {
    std::vector<std::thread> connections;
    while (!stopping_) {
        pollfd p{listenFd_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        {
            std::lock_guard<std::mutex> hold(lock_);
            ++connections_;
        }
        connections.emplace_back([this, fd] {
            serveConnection(fd);
            ::close(fd);
        });
    }
    for (std::thread& t : connections) t.join();
}

void SocketScriptServer::serveConnection(int fd) {
    std::string buffer;
    char chunk[4096];
    for (;;) {
        // Reads one whole request: the head, then as many body bytes as it declares.
        size_t headEnd = std::string::npos, need = 0;
        for (;;) {
            if (headEnd == std::string::npos) {
                headEnd = buffer.find("\r\n\r\n");
                if (headEnd != std::string::npos) {
                    std::string head = buffer.substr(0, headEnd);
                    for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                    const size_t at = head.find("content-length:");
                    // The lower-cased copy lets the name match in any case, and 15 is the length
                    // of "content-length:". For "POST /a HTTP/1.1" with "Content-Length: 5" as its
                    // one header, the head ends at 35 and need becomes 35 + 4 + 5 = 44.
                    const size_t length = at == std::string::npos ? 0 : std::stoul(head.substr(at + 15));
                    need = headEnd + 4 + length;
                }
            }
            if (headEnd != std::string::npos && buffer.size() >= need) break;
            pollfd p{fd, POLLIN, 0};
            if (stopping_) return;
            if (::poll(&p, 1, 20) <= 0) continue;
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) return;  // the client closed the connection
            buffer.append(chunk, static_cast<size_t>(n));
        }
        const std::string body = buffer.substr(headEnd + 4, need - headEnd - 4);
        const size_t targetAt = buffer.find(' ');
        const size_t targetEnd = targetAt == std::string::npos ? targetAt : buffer.find(' ', targetAt + 1);
        const std::string path = targetEnd == std::string::npos || targetEnd > headEnd
                                     ? std::string()
                                     : buffer.substr(targetAt + 1, targetEnd - targetAt - 1);
        // Bytes past this request belong to the next one on the connection, so they stay in the
        // buffer and are looked at before more is read.
        buffer.erase(0, need);
        size_t index = 0;
        {
            std::lock_guard<std::mutex> hold(lock_);
            // Index and log entry are taken under one lock: the index counts requests over all
            // connections from 0, and no two get the same one.
            index = bodies_.size();
            bodies_.push_back(body);
            paths_.push_back(path);
        }
        // Called without the lock, possibly from several connection threads at once. The script
        // returns the complete bytes to send, HTTP head included; no value closes the connection
        // without an answer.
        const std::optional<std::string> answer = script_(index, path, body);
        if (!answer) return;
        for (size_t sent = 0; sent < answer->size();) {
            // send may take only part of the bytes, hence the loop; MSG_NOSIGNAL turns a closed
            // peer into an error return instead of a SIGPIPE, which by default ends the process.
            const ssize_t n = ::send(fd, answer->data() + sent, answer->size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<size_t>(n);
        }
    }
}

}  // namespace vqtest
