/*
 * Keeps every request the client posts and lets a test finish any of them by index, in whatever
 * order it likes. reply, replyRaw, fail and status differ only in the result and bytes they build;
 * all end in complete, which calls the client's handler directly. Nothing here removes an entry,
 * so an index keeps naming the same request.
 */
#include "support/RecordingTransport.h"

#include "core/AppConfig.h"
#include "engine/HttpRequest.h"
#include "net/HttpMgr.h"
#include "net/PacketCipher.h"

namespace vqtest {

namespace {

// The same call encrypts and decrypts, as OFB only combines the data with a key stream.
std::string configuredCipher(const std::string& in) {
    std::string out;
    net::aes128Ofb(in, AppConfig::get(AppConfig::kCipherKey), AppConfig::get(AppConfig::kCipherIv), out);
    return out;
}

}  // namespace

RecordingTransport::RecordingTransport() {
    HttpMgr::getInstance()->setTransport([this](engine::HttpRequest* request) {
        request->retain();
        posted_.push_back(request);
    });
}

RecordingTransport::~RecordingTransport() {
    // Unhooked first, since the transport captures this object; then the references taken on
    // posting are given back.
    HttpMgr::getInstance()->setTransport(nullptr);
    for (engine::HttpRequest* r : posted_) r->release();
}

const std::string& RecordingTransport::tagAt(size_t i) const { return posted_.at(i)->getTag(); }

std::string RecordingTransport::plainBodyAt(size_t i) const {
    const std::vector<char>& data = posted_.at(i)->getRequestData();
    return configuredCipher(std::string(data.begin(), data.end()));
}

std::vector<std::string> RecordingTransport::tags() const {
    std::vector<std::string> out;
    for (engine::HttpRequest* r : posted_) out.push_back(r->getTag());
    return out;
}

void RecordingTransport::complete(size_t i, engine::HttpTransferResult result, const std::string& bytes) {
    // at() throws on an index that was never posted.
    engine::HttpRequest* request = posted_.at(i);
    auto* response = new engine::HttpResponse(request);
    response->setResult(std::move(result));
    response->setResponseData(std::vector<char>(bytes.begin(), bytes.end()));
    HttpMgr::getInstance()->RecvResponse(nullptr, response);
    response->release();
}

void RecordingTransport::reply(size_t i, const std::string& plain) { replyRaw(i, configuredCipher(plain)); }

// The bytes go out as given, so a test can send a reply that doesn't decrypt to anything valid.
void RecordingTransport::replyRaw(size_t i, const std::string& bytes) {
    engine::HttpTransferResult ok;
    ok.succeeded = true;
    ok.responseCode = 200;
    complete(i, ok, bytes);
}

void RecordingTransport::fail(size_t i, engine::HttpError error) {
    engine::HttpTransferResult broken;
    broken.error = error;
    broken.errorText = "test failure";
    complete(i, broken, {});
}

// Any 2xx counts as success, so 204 passes and 404 fails with Status; the body is the same either
// way.
void RecordingTransport::status(size_t i, long code) {
    engine::HttpTransferResult r;
    r.responseCode = code;
    r.succeeded = code >= 200 && code < 300;
    r.error = r.succeeded ? engine::HttpError::None : engine::HttpError::Status;
    complete(i, r, configuredCipher(R"({"returncode":1})"));
}

}  // namespace vqtest
