#pragma once
// A transport for the server client that sends nothing: it keeps every request the client posts and
// lets the caller complete any of them, in any order, through the client's own completion
// (HttpMgr::RecvResponse) with a reply, a broken transfer or an HTTP status. Installed for its
// lifetime. Needs no network; the fuzz target and the benchmark use it too.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/HttpResponse.h"

namespace engine {
class HttpRequest;
}

namespace vqtest {

class RecordingTransport {
public:
    RecordingTransport();
    ~RecordingTransport();
    RecordingTransport(const RecordingTransport&) = delete;
    RecordingTransport& operator=(const RecordingTransport&) = delete;

    size_t size() const { return posted_.size(); }
    engine::HttpRequest* at(size_t i) const { return posted_.at(i); }
    const std::string& tagAt(size_t i) const;
    // The posted bytes decrypted with the configured cipher.
    std::string plainBodyAt(size_t i) const;
    // Every tag posted, in order.
    std::vector<std::string> tags() const;

    // Completes request i with `plain` encrypted by the configured cipher (status 200).
    void reply(size_t i, const std::string& plain);
    // Completes request i with these bytes as they are (status 200).
    void replyRaw(size_t i, const std::string& bytes);
    // Completes request i as a failed transfer (no reply; `error` says why).
    void fail(size_t i, engine::HttpError error = engine::HttpError::Transfer);
    // Completes request i with an HTTP status other than 200.
    void status(size_t i, long code);

private:
    void complete(size_t i, engine::HttpTransferResult result, const std::string& bytes);

    std::vector<engine::HttpRequest*> posted_;  // retained
};

}  // namespace vqtest
