#pragma once
// The outcome of one HTTP transfer, handed to a request's completion on the main thread.

#include <string>
#include <vector>

#include "engine/Ref.h"

namespace engine {

class HttpRequest;

// Why a transfer did not succeed.
enum class HttpError {
    None,
    Status,       // the server answered with a code outside 200..299 (code and body kept)
    Scheme,       // a malformed URL, or a URL or redirect to a scheme other than http / https
    Connect,      // refused, unreachable or unresolvable
    Timeout,      // connect, read ("no data for N seconds") or total timeout
    TooLarge,     // the body passed the request's cap
    Tls,          // handshake or certificate verification failed
    Transfer,     // the connection broke (closed mid-body, garbled reply, too many redirects)
    WriteFailed,  // a download could not be written to its file
};

// The plain outcome, as the blocking helpers return it.
struct HttpTransferResult {
    bool succeeded = false;
    long responseCode = 0;  // 0 when no reply status was received
    HttpError error = HttpError::None;
    std::string errorText;  // empty on success
};

// A Ref made by the client; it retains its request. The completion may retain it to keep it longer.
class HttpResponse : public Ref {
public:
    explicit HttpResponse(HttpRequest* request);
    ~HttpResponse() override;

    HttpRequest* getHttpRequest() const { return request_; }
    // True for a complete transfer with a 2xx code.
    bool isSucceed() const { return result_.succeeded; }
    long getResponseCode() const { return result_.responseCode; }
    HttpError getError() const { return result_.error; }
    const std::string& getErrorBuffer() const { return result_.errorText; }
    // The body of a complete reply, also for a non-2xx code; empty when the transfer broke.
    const std::vector<char>& getResponseData() const { return body_; }
    std::string getResponseDataString() const { return std::string(body_.begin(), body_.end()); }
    // Header lines of the last reply ("Name: value"), without the status line.
    const std::vector<std::string>& getResponseHeaders() const { return headers_; }

    void setResult(HttpTransferResult result) { result_ = std::move(result); }
    void setResponseData(std::vector<char> body) { body_ = std::move(body); }
    void setResponseHeaders(std::vector<std::string> headers) { headers_ = std::move(headers); }

private:
    HttpRequest* request_;
    HttpTransferResult result_;
    std::vector<char> body_;
    std::vector<std::string> headers_;
};

}  // namespace engine
