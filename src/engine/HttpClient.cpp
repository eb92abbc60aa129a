/*
 * Runs HTTP transfers through libcurl, either queued to one worker thread or blocking on the
 * caller's thread. send() retains the request, files it under an id and queues a plain copy of its
 * data; the worker performs the job and posts an outcome back, and deliver() looks up the id,
 * calls the completion and drops the reference. The blocking helpers skip the queue but share
 * perform(), so the limits and error mapping are the same. The job queue is guarded by a mutex,
 * while the table of pending requests belongs to the main thread.
 */
#include "engine/HttpClient.h"

#include <curl/curl.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "engine/Director.h"

namespace engine {

namespace {

constexpr const char* kSchemes = "http,https";
// One redirect more than this ends the transfer, and classify() reports it as Transfer.
constexpr long kMaxRedirects = 8;
// Bounds the memory a reply's headers can take; further lines are dropped without failing the
// transfer.
constexpr size_t kMaxHeaderLines = 256;

// Everything a transfer needs, owned by value: the worker never looks at the request.
struct TransferPlan {
    bool post = false;
    std::string url;
    std::vector<std::string> headers;
    std::vector<char> body;
    HttpTimeouts timeouts;  // resolved: every value above 0
    // With 0 no body is accepted at all: libcurl gets no limit, but the sink refuses the first
    // byte.
    size_t maxBytes = 0;
};

// Where the body goes: memory or an open file, never past `cap` bytes.
struct BodySink {
    std::vector<char>* memory = nullptr;
    FILE* file = nullptr;
    size_t cap = 0;
    // Never exceeds `cap`, which lets onBody subtract the two without wrapping below zero.
    size_t received = 0;
    // libcurl reports a refused write with one general code, so this flag and the next keep the
    // real reason for perform().
    bool overCap = false;
    bool writeFailed = false;
};

// Called by libcurl for each piece of the body, which is taken whole or refused whole.
size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<BodySink*>(user);
    const size_t n = size * count;
    // Compares with the room left instead of adding, which could overflow. With cap 100 and 90
    // received, a piece of 10 passes and one of 11 stops the transfer.
    if (n > sink->cap - sink->received) {
        sink->overCap = true;
        return 0;  // anything short of n stops the transfer
    }
    if (sink->file) {
        if (std::fwrite(data, 1, n, sink->file) != n) {
            sink->writeFailed = true;
            return 0;
        }
    } else {
        // An exception must not travel through libcurl's C code, so running out of memory becomes
        // a flag and ends up as TooLarge.
        try {
            sink->memory->insert(sink->memory->end(), data, data + n);
        } catch (const std::bad_alloc&) {
            sink->overCap = true;
            return 0;
        }
    }
    sink->received += n;
    return n;
}

// Called once per header line. The status line only clears the list and is not stored, and the
// blank line that ends the headers is skipped.
size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* lines = static_cast<std::vector<std::string>*>(user);
    const size_t n = size * count;
    size_t len = n;
    while (len > 0 && (data[len - 1] == '\r' || data[len - 1] == '\n')) --len;
    try {
        std::string line(data, len);
        // Each reply of a redirect chain (or a 100 Continue) starts again: keep only the last one's.
        if (line.rfind("HTTP/", 0) == 0)
            lines->clear();
        else if (!line.empty() && lines->size() < kMaxHeaderLines)
            lines->push_back(std::move(line));
    } catch (const std::bad_alloc&) {
        // Headers are informative only; losing one must not stop the transfer.
    }
    // The full count, line endings included, even when the line was dropped: a smaller number
    // would abort the transfer.
    return n;
}

// Clamps negative counts to 0 before the unsigned casts. An expected length of 0 means none is
// known.
int onTransferInfo(void* user, curl_off_t expected, curl_off_t received, curl_off_t, curl_off_t) {
    const auto* progress = static_cast<const HttpProgress*>(user);
    (*progress)(received > 0 ? static_cast<uint64_t>(received) : 0,
                expected > 0 ? static_cast<uint64_t>(expected) : 0);
    // Anything but 0 would tell libcurl to abort.
    return 0;
}

// A NaN also takes the fallback, because its comparison with 0 is false.
double orDefault(double value, double fallback) { return value > 0.0 ? value : fallback; }

// Picks each value on its own: the request's, else the client's default, else the constant. A
// request with only read set to 5 keeps 5 and takes the other two from the defaults.
HttpTimeouts resolve(const HttpTimeouts& given, const HttpTimeouts& defaults) {
    return {orDefault(given.connect, orDefault(defaults.connect, HttpClient::kDefaultConnectTimeout)),
            orDefault(given.read, orDefault(defaults.read, HttpClient::kDefaultReadTimeout)),
            orDefault(given.total, orDefault(defaults.total, HttpClient::kDefaultTotalTimeout))};
}

// The lower bound keeps a tiny timeout from rounding to 0, which libcurl reads as "use the
// built-in default" or "no limit": 0.0002 s gives 1 ms. The upper bound gives 1,000,000,000 ms,
// which still fits a 32-bit long.
long toMillis(double seconds) {
    return static_cast<long>(std::lround(std::min(std::max(seconds, 0.001), 1e6) * 1000.0));
}

bool startsWithNoCase(const std::string& text, const char* prefix) {
    const size_t n = std::char_traits<char>::length(prefix);
    return text.size() >= n && ::strncasecmp(text.c_str(), prefix, n) == 0;
}

// Sees only what perform() has not already explained through the sink's flags. Codes not listed,
// such as a connection lost midway, become Transfer.
HttpError classify(CURLcode rc) {
    switch (rc) {
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
            return HttpError::Scheme;
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
            return HttpError::Connect;
        case CURLE_OPERATION_TIMEDOUT:
            return HttpError::Timeout;
        case CURLE_FILESIZE_EXCEEDED:
            return HttpError::TooLarge;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
            return HttpError::Tls;
        default:
            return HttpError::Transfer;
    }
}

// Global setup must not run twice at once, and blocking calls may come from several threads; late
// callers wait here until the first has finished.
void ensureCurlGlobal() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpTransferResult failure(HttpError error, std::string text) {
    HttpTransferResult r;
    r.error = error;
    r.errorText = std::move(text);
    return r;
}

// One transfer on `curl` (reset first, so a reused handle keeps only its connection cache).
HttpTransferResult perform(CURL* curl, const TransferPlan& plan, BodySink& sink,
                           std::vector<std::string>* headersOut, const HttpProgress* progress = nullptr) {
    curl_easy_reset(curl);
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_slist* headerList = nullptr;
    bool hasExpect = false;
    for (const std::string& h : plan.headers) {
        if (h.find('\0') != std::string::npos || h.find('\n') != std::string::npos ||
            h.find('\r') != std::string::npos)
            continue;  // one line each: a header may not smuggle in another
        if (startsWithNoCase(h, "expect:")) hasExpect = true;
        // A failed append returns null and leaves the old list intact, so the list is replaced
        // only on success and can still be freed.
        if (curl_slist* grown = curl_slist_append(headerList, h.c_str())) headerList = grown;
    }
    // Without this libcurl waits up to a second for a "100 Continue" many servers never send.
    if (plan.post && !hasExpect) {
        // A name with nothing after the colon makes libcurl leave out the header it would add
        // itself.
        if (curl_slist* grown = curl_slist_append(headerList, "Expect:")) headerList = grown;
    }

    curl_easy_setopt(curl, CURLOPT_URL, plan.url.c_str());
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, kSchemes);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, kSchemes);
#else
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps libcurl from using signals for timeouts, which would be unsafe with transfers on
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // The game talks to its servers directly; a proxy from the environment is not followed.
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, toMillis(plan.timeouts.connect));
    // Works together with the next option: under 1 byte per second for that many seconds counts as
    // a read timeout. The time is in whole seconds, so 2.3 becomes 3 and 0.2 becomes 1.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME,
                     static_cast<long>(std::ceil(std::min(std::max(plan.timeouts.read, 1.0), 1e6))));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, toMillis(plan.timeouts.total));
    // Refuses a declared length over the cap before any byte arrives (0 would mean "no limit").
    if (plan.maxBytes > 0)
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(plan.maxBytes));
    // onBody counts what really arrives, so the cap also holds when the server declares no length.
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    // onHeader needs a list to write to even when the caller wants no headers; this one must live
    // until the transfer ends.
    std::vector<std::string> scratchHeaders;
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, headersOut ? headersOut : &scratchHeaders);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    // libcurl keeps the pointer without copying the list, so it is freed only after the transfer.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerList);
    if (progress && *progress) {
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onTransferInfo);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, progress);
        // Progress is off by default, and the callback would not be called without this.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    }
    if (plan.post) {
        // A post has its own connection, closed after it: libcurl resends a request by itself when a
        // reused connection dies without a byte, and the server may have acted on it already. The
        // price is a connect (and a TLS handshake) per post.
        curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // The explicit size lets the body hold NUL bytes; otherwise libcurl would measure it as a
        // C string. The body is not copied either, so `plan` must outlive the transfer.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(plan.body.size()));
        // Never null: libcurl would read the body from a read callback (stdin) instead.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, plan.body.empty() ? "" : plan.body.data());
    } else {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }

    const CURLcode rc = curl_easy_perform(curl);
    // Stays 0 when no reply came.
    long code = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    // The handle outlives this call: drop its pointers to our stack and list.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, nullptr);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, nullptr);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 1L);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, nullptr);
    curl_slist_free_all(headerList);

    HttpTransferResult result;
    result.responseCode = code;
    if (rc == CURLE_OK) {
        if (code >= 200 && code < 300) {
            result.succeeded = true;
        } else {
            // The exchange itself worked, so callers keep the body of, say, a 404.
            result.error = HttpError::Status;
            result.errorText = "HTTP status " + std::to_string(code);
        }
    } else if (sink.overCap || rc == CURLE_FILESIZE_EXCEEDED) {
        result.error = HttpError::TooLarge;
        result.errorText = "response body over the cap of " + std::to_string(plan.maxBytes) + " bytes";
    } else if (sink.writeFailed) {
        result.error = HttpError::WriteFailed;
        result.errorText = "could not write the response body";
    } else {
        result.error = classify(rc);
        // The buffer holds the more detailed text but may be empty; the general text for the code
        // then stands in.
        result.errorText = errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc);
    }
    return result;
}

// True when the body may be cut short. A non-2xx status does not count, since its reply arrived
// whole.
bool isTransportFailure(const HttpTransferResult& r) { return !r.succeeded && r.error != HttpError::Status; }

}  // namespace

// A finished transfer on its way to the main thread.
struct HttpClient::Outcome {
    uint64_t id = 0;
    HttpTransferResult result;
    std::vector<char> body;
    std::vector<std::string> headers;
};

// The queue between the main thread and the transfer thread.
struct HttpClient::Worker {
    struct Job {
        uint64_t id = 0;
        TransferPlan plan;
        Director* director = nullptr;  // the one at sending: its completion goes there
    };

    // Guards `jobs` and nothing else; it is not held during a transfer, so send() never waits for
    // the network.
    std::mutex lock;
    std::condition_variable ready;
    std::deque<Job> jobs;
    bool started = false;  // main thread only

    // The worker thread's whole life: never returns, the process may exit while it waits.
    static void run(Worker* self, HttpClient* client) {
        // One handle serves all jobs, so a GET can reuse an open connection from an earlier one.
        CURL* curl = curl_easy_init();
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> hold(self->lock);
                // The condition is checked before sleeping and after each wake-up, so a job queued
                // early is not missed and a false wake-up takes nothing from an empty queue.
                self->ready.wait(hold, [self] { return !self->jobs.empty(); });
                job = std::move(self->jobs.front());
                self->jobs.pop_front();
            }
            // Shared with the closure below, which outlives this turn of the loop.
            auto outcome = std::make_shared<Outcome>();
            outcome->id = job.id;
            // A handle that could not be made is tried again for each job.
            if (!curl) curl = curl_easy_init();
            if (curl) {
                BodySink sink;
                sink.memory = &outcome->body;
                sink.cap = job.plan.maxBytes;
                outcome->result = perform(curl, job.plan, sink, &outcome->headers);
                // A partial body is dropped so that the completion cannot take it for a whole one.
                if (isTransportFailure(outcome->result)) outcome->body.clear();
            } else {
                outcome->result = failure(HttpError::Transfer, "could not start a transfer");
            }
            job.director->performOnMainThread([client, outcome] { client->deliver(*outcome); });
        }
    }
};

// The object is never deleted, so the detached worker can use its pointer to it for as long as the
// process runs.
HttpClient* HttpClient::getInstance() {
    static HttpClient* client = new HttpClient();
    return client;
}

HttpClient::HttpClient() : worker_(new Worker()) {}

// On failure `started` stays false, so the next send() tries again.
bool HttpClient::startWorker() {
    if (worker_->started) return true;
    try {
        std::thread(&Worker::run, worker_, this).detach();
    } catch (const std::system_error&) {
        return false;
    }
    worker_->started = true;
    return true;
}

void HttpClient::send(HttpRequest* request) {
    if (!request) return;
    ensureCurlGlobal();
    // Retained and filed before anything can fail, so deliver() finds the request on the error
    // path too.
    request->retain();
    const uint64_t id = nextId_++;
    pending_.emplace(id, request);

    Worker::Job job;
    job.id = id;
    job.director = Director::getInstance();
    job.plan.post = request->getRequestType() == HttpRequest::Type::POST;
    job.plan.url = request->getUrl();
    job.plan.headers = request->getHeaders();
    // A GET leaves the plan's body empty even if the request holds data.
    if (job.plan.post) job.plan.body = request->getRequestData();
    job.plan.timeouts = resolve(request->getTimeouts(), defaults_);
    job.plan.maxBytes = request->getMaxResponseBytes();

    if (!startWorker()) {
        // A failed start travels the same way as a worker's result, so the completion still runs
        // and the reference is released.
        auto outcome = std::make_shared<Outcome>();
        outcome->id = id;
        outcome->result = failure(HttpError::Transfer, "could not start the transfer thread");
        Director::getInstance()->performOnMainThread([this, outcome] { deliver(*outcome); });
        return;
    }
    {
        std::lock_guard<std::mutex> hold(worker_->lock);
        worker_->jobs.push_back(std::move(job));
    }
    // Signalled after the lock is gone, so the woken worker need not wait for it.
    worker_->ready.notify_one();
}

void HttpClient::deliver(Outcome& outcome) {
    const auto it = pending_.find(outcome.id);
    if (it == pending_.end()) return;
    HttpRequest* request = it->second;
    // Erased before the callback: the pending count no longer includes this request, and a send()
    // from the callback may change the table freely.
    pending_.erase(it);

    // The reference made here is released after the callback, so a callback that keeps the
    // response must retain it.
    auto* response = new HttpResponse(request);
    response->setResult(std::move(outcome.result));
    response->setResponseData(std::move(outcome.body));
    response->setResponseHeaders(std::move(outcome.headers));
    if (Ref* target = request->getTarget(); target && request->getSelector()) {
        const SEL_HttpResponse selector = request->getSelector();
        // The callback may give the request a new target, which releases this one while its method
        // is still running.
        RefGuard hold(target);
        (target->*selector)(this, response);
    } else if (request->getCompletion()) {
        // A copy: the completion may replace the request's callback while it runs.
        const HttpCompletion completion = request->getCompletion();
        completion(this, response);
    }
    response->release();
    // Balances the retain in send() and may destroy the request, so it comes last.
    request->release();
}

HttpTransferResult HttpClient::getBlocking(const std::string& url, const HttpTimeouts& timeouts,
                                           size_t maxBytes, std::string& out) {
    out.clear();
    ensureCurlGlobal();
    CURL* curl = curl_easy_init();
    if (!curl) return failure(HttpError::Transfer, "could not start a transfer");
    TransferPlan plan;
    plan.url = url;
    // Empty defaults lead straight to the constants; the client's own settings belong to the main
    // thread and are not read here.
    plan.timeouts = resolve(timeouts, {});
    plan.maxBytes = maxBytes;
    std::vector<char> body;
    BodySink sink;
    sink.memory = &body;
    sink.cap = maxBytes;
    HttpTransferResult result = perform(curl, plan, sink, nullptr);
    curl_easy_cleanup(curl);
    // The body of a non-2xx reply is handed over as well; after a broken transfer `out` stays
    // empty.
    if (!isTransportFailure(result)) out.assign(body.begin(), body.end());
    return result;
}

HttpTransferResult HttpClient::downloadToFile(const std::string& url, const std::string& fullPath,
                                              const HttpTimeouts& timeouts, size_t maxBytes,
                                              const HttpProgress& progress) {
    if (fullPath.empty()) return failure(HttpError::WriteFailed, "no destination file");
    ensureCurlGlobal();
    // A name of its own per download: several threads may download at once.
    static std::atomic<unsigned> counter{0};
    // The process id separates processes and the counter separates calls: "a.zip" may become
    // "a.zip.part4321_0". Staying in the target's folder lets the rename work within one file
    // system.
    const std::string temp =
        fullPath + ".part" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file) return failure(HttpError::WriteFailed, "could not create " + temp);
    CURL* curl = curl_easy_init();
    if (!curl) {
        std::fclose(file);
        std::remove(temp.c_str());
        return failure(HttpError::Transfer, "could not start a transfer");
    }
    TransferPlan plan;
    plan.url = url;
    plan.timeouts = resolve(timeouts, {});
    plan.maxBytes = maxBytes;
    BodySink sink;
    sink.file = file;
    sink.cap = maxBytes;
    HttpTransferResult result = perform(curl, plan, sink, nullptr, &progress);
    curl_easy_cleanup(curl);
    // Buffered bytes may fail to reach the file only now, for example on a full disk. Both results
    // are stored first, so the file is closed even when the flush fails.
    const bool flushed = std::fflush(file) == 0;
    const bool closed = std::fclose(file) == 0;
    // failure() builds a new result with code 0, so the server's code is saved and put back.
    const long code = result.responseCode;
    if (result.succeeded && (!flushed || !closed)) {
        result = failure(HttpError::WriteFailed, "could not write " + temp);
        result.responseCode = code;
    }
    // Only a complete, closed file gets here, so readers of the target see the old content or the
    // new, never a part.
    if (result.succeeded && std::rename(temp.c_str(), fullPath.c_str()) != 0) {
        result = failure(HttpError::WriteFailed, "could not move the download to " + fullPath);
        result.responseCode = code;
    }
    // Covers a failed transfer, flush, close and rename alike.
    if (!result.succeeded) std::remove(temp.c_str());
    return result;
}

}  // namespace engine
