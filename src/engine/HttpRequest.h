#pragma once
// One HTTP request for the asynchronous client. Built and sent on the main thread; the client copies
// what the transfer needs, so changing a request after send() affects only its completion.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/Ref.h"

namespace engine {

class HttpClient;
class HttpResponse;

using SEL_HttpResponse = void (Ref::*)(HttpClient*, HttpResponse*);
#define httpresponse_selector(S) static_cast<engine::SEL_HttpResponse>(&S)

using HttpCompletion = std::function<void(HttpClient*, HttpResponse*)>;

// Timeouts of one transfer, in seconds. A value of 0 or below means "the client's default".
struct HttpTimeouts {
    // Until the connection (and the TLS handshake) is up.
    double connect = 0.0;
    // No byte received for this long ends the transfer. libcurl measures the rate once a second,
    // so this is rounded up to whole seconds (at least 1).
    double read = 0.0;
    // A cap on the whole transfer, redirects included.
    double total = 0.0;
};

// A Ref. The completion target is retained from setResponseCallback until the request is destroyed,
// so a screen taken off the tree stays alive until its request is done. The client retains the
// request from send() until its completion has run.
class HttpRequest : public Ref {
public:
    enum class Type { GET, POST };
    static constexpr size_t kDefaultMaxResponseBytes = size_t{32} << 20;

    // Autoreleased. `new HttpRequest()` followed by release() after send() works as well.
    static HttpRequest* create();
    HttpRequest() = default;
    ~HttpRequest() override;

    void setRequestType(Type type) { type_ = type; }
    Type getRequestType() const { return type_; }
    void setUrl(const std::string& url) { url_ = url; }
    const std::string& getUrl() const { return url_; }
    // "name:value" lines, sent as given ("name:" removes a header the transfer would add).
    void setHeaders(const std::vector<std::string>& headers) { headers_ = headers; }
    const std::vector<std::string>& getHeaders() const { return headers_; }
    // The raw body of a POST (bytes, not text: may hold NUL).
    void setRequestData(const char* data, size_t size);
    const std::vector<char>& getRequestData() const { return body_; }
    void setTag(const std::string& tag) { tag_ = tag; }
    const std::string& getTag() const { return tag_; }
    // Not owned and never touched by the client.
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }

    void setConnectTimeout(double seconds) { timeouts_.connect = seconds; }
    void setReadTimeout(double seconds) { timeouts_.read = seconds; }
    void setTotalTimeout(double seconds) { timeouts_.total = seconds; }
    const HttpTimeouts& getTimeouts() const { return timeouts_; }
    // Past this many body bytes the transfer stops with an error result.
    void setMaxResponseBytes(size_t bytes) { maxResponseBytes_ = bytes; }
    size_t getMaxResponseBytes() const { return maxResponseBytes_; }

    // Completion as a member of `target` (retained; the previous target and any function are dropped).
    void setResponseCallback(Ref* target, SEL_HttpResponse selector);
    // Completion as a function object (drops a target set before).
    void setResponseCallback(HttpCompletion completion);
    Ref* getTarget() const { return target_; }
    SEL_HttpResponse getSelector() const { return selector_; }
    const HttpCompletion& getCompletion() const { return completion_; }

private:
    Type type_ = Type::GET;
    std::string url_;
    std::vector<std::string> headers_;
    std::vector<char> body_;
    std::string tag_;
    void* userData_ = nullptr;
    HttpTimeouts timeouts_;
    size_t maxResponseBytes_ = kDefaultMaxResponseBytes;
    Ref* target_ = nullptr;
    SEL_HttpResponse selector_ = nullptr;
    HttpCompletion completion_;
};

}  // namespace engine
