#pragma once
// The asynchronous HTTP client: one worker thread serves the requests in the order they were sent,
// with libcurl, and the completions run on the main thread in step 4 of a frame (see Director.h).
// The worker touches no Ref and no node: send() copies what the transfer needs into a plain job, and
// the response object is made on the main thread when the result comes back.
//
// Every transfer, the blocking helpers included: http and https only (for redirects too), TLS peer
// and host verification on, no proxy, a connect timeout, a read timeout ("no data for N seconds"),
// a total cap and a cap on the body bytes received.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "engine/HttpRequest.h"
#include "engine/HttpResponse.h"

namespace engine {

class Director;

// Reports of a download on the transferring thread: bytes received so far and the length the server
// declared (0 while none is known).
using HttpProgress = std::function<void(uint64_t received, uint64_t expected)>;

class HttpClient {
public:
    static constexpr double kDefaultConnectTimeout = 30.0;
    static constexpr double kDefaultReadTimeout = 60.0;
    static constexpr double kDefaultTotalTimeout = 600.0;

    // Never destroyed; its worker starts with the first send() and may be idle when the process exits.
    static HttpClient* getInstance();

    // Main thread only. The client retains the request until its completion has run (once, with a
    // response, whatever the outcome). Null is ignored.
    void send(HttpRequest* request);
    // Requests sent whose completion has not run yet.
    size_t getPendingCount() const { return pending_.size(); }

    // Defaults for requests that set no timeout of their own, read at send().
    void setTimeoutForConnect(double seconds) { defaults_.connect = seconds; }
    double getTimeoutForConnect() const { return defaults_.connect; }
    void setTimeoutForRead(double seconds) { defaults_.read = seconds; }
    double getTimeoutForRead() const { return defaults_.read; }

    // Blocking GET on the calling thread (any thread). `out` receives the body of a complete reply
    // (also for a non-2xx code) and is empty otherwise. Timeouts of 0 take the k...Timeout values.
    static HttpTransferResult getBlocking(const std::string& url, const HttpTimeouts& timeouts,
                                          size_t maxBytes, std::string& out);
    // Blocking GET into `fullPath`, written through a temporary file in the same folder that is
    // renamed into place on success and removed otherwise (an existing file stays as it was).
    // `progress`, when given, runs on the calling thread during the transfer.
    static HttpTransferResult downloadToFile(const std::string& url, const std::string& fullPath,
                                             const HttpTimeouts& timeouts = {},
                                             size_t maxBytes = size_t{256} << 20,
                                             const HttpProgress& progress = {});

private:
    struct Outcome;
    struct Worker;

    HttpClient();
    bool startWorker();
    void deliver(Outcome& outcome);

    Worker* worker_;
    HttpTimeouts defaults_{kDefaultConnectTimeout, kDefaultReadTimeout, kDefaultTotalTimeout};
    uint64_t nextId_ = 1;
    // Main thread only: the requests in flight, each holding one reference.
    std::unordered_map<uint64_t, HttpRequest*> pending_;
};

}  // namespace engine
