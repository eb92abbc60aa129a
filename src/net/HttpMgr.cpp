// The instance, posting, the body cipher, receiving, the guard and the resend rule.

#include "net/HttpMgr.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/AppConfig.h"
#include "core/GameDataMgr.h"
#include "engine/Director.h"
#include "engine/HttpClient.h"
#include "engine/HttpRequest.h"
#include "engine/HttpResponse.h"
#include "engine/Lifetime.h"
#include "net/PacketCipher.h"
#include "ui/widgets/LoadingMgr.h"

using namespace engine;

namespace {

// Parses the configured text on every call, so a changed setting counts from the next post. Text
// with no leading number, zero or a negative value falls back to the default: "abc" and "0" both
// give 60, while "12.5s" gives 12.5, because strtod stops at the first character it cannot use.
double configuredReadTimeout() {
    const std::string text = AppConfig::get(AppConfig::kServerReadTimeout);
    char* end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    return end != text.c_str() && seconds > 0.0 ? seconds : HttpMgr::kDefaultReadTimeout;
}

// The serial itself travels in the pointer-sized user data of the HTTP request. It points at
// nothing and must not be dereferenced; RecvResponse turns it back into the key of m_mapOutgoing.
void* serialToUserData(uint64_t serial) { return reinterpret_cast<void*>(static_cast<uintptr_t>(serial)); }
uint64_t userDataToSerial(void* data) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(data)); }

}  // namespace

HttpMgr* HttpMgr::getInstance() {
    static HttpMgr* instance = nullptr;
    // The reset lets go of the resend popup the instance holds, then of the instance.
    return engine::lifetime::single(
        instance,
        [] {
            auto* made = new HttpMgr();
            made->init();
            return made;
        },
        [](HttpMgr* gone) {
            if (gone->m_pResendPopup) gone->m_pResendPopup->release();
            gone->m_pResendPopup = nullptr;
            gone->release();
        });
}

HttpMgr::HttpMgr() { HttpClient::getInstance()->setTimeoutForConnect(kConnectTimeout); }

// The comparison matters when a new screen has registered before the old one goes away: the old
// screen's late clear then leaves the new pointer alone.
void HttpMgr::clearLoadingLayer(const LoadingLayer* layer) {
    if (m_pLoadingLayer == layer) m_pLoadingLayer = nullptr;
}

void HttpMgr::clearLobbyLayer(const LobbyLayer* layer) {
    if (m_pLobbyLayer == layer) m_pLobbyLayer = nullptr;
}

// An empty hook is erased rather than stored, since calling an empty std::function throws;
// dispatchReply then falls back to the table's handler. Hooks are looked up by an entry's
// dispatchTag, so a hook for an aliased tag has to be set under the tag it dispatches to.
void HttpMgr::setReplyHook(const std::string& tag, ReplyHook hook) {
    if (hook)
        m_mapReplyHook[tag] = std::move(hook);
    else
        m_mapReplyHook.erase(tag);
}

void HttpMgr::setCipher(Cipher cipher) { m_cipher = std::move(cipher); }
void HttpMgr::setTransport(Transport transport) { m_transport = std::move(transport); }
void HttpMgr::setAppEnd(std::function<void()> end) { m_appEnd = std::move(end); }

void HttpMgr::endApp() {
    if (m_appEnd)
        m_appEnd();
    else
        Director::getInstance()->end();
}

// Only switches limits on. A best stage of 3 sets both, 2 sets the first, and 1 changes nothing,
// even when an earlier call has already set them.
void HttpMgr::setStageLimitOption(int bestStage) {
    GameDataMgr* data = GameDataMgr::getInstance();
    if (bestStage >= 2) data->set_LimitAutoSkillMode(true);
    if (bestStage >= 3) data->set_LimitPuzzleMode(true);
}

HttpMgr::TagReply HttpMgr::getTagReply(const std::string& tag) const {
    const auto it = m_mapTagReply.find(tag);
    return it == m_mapTagReply.end() ? TagReply{} : it->second;
}

// waitForResend moves a request from the map to the wait list, so no request is counted twice.
// RecvResponse erases a request before its handler runs, so a handler asking here does not count
// the request it is answering.
size_t HttpMgr::getOutstandingCount(const std::string& tag) const {
    size_t n = 0;
    for (const auto& [serial, request] : m_mapOutgoing)
        if (request.tag == tag) ++n;
    for (const Outgoing& request : m_vecResendWait)
        if (request.tag == tag) ++n;
    return n;
}

// Reads only the tag's current record. If a tag is posted as serial 7 and again as 9, asking for 7
// gives kDropped whatever its reply said; getOwnOutcome is the one that still finds 7 among the
// earlier records.
HttpMgr::Outcome HttpMgr::getOutcome(const std::string& tag, uint64_t serial) const {
    if (serial == 0) return Outcome::kRefused;
    const auto it = m_mapTagReply.find(tag);
    if (it == m_mapTagReply.end() || it->second.serial != serial) return Outcome::kDropped;
    const TagReply& r = it->second;
    if (r.pending) return Outcome::kPending;
    if (!r.arrived || !r.readable) return Outcome::kDropped;
    return r.hasReturnCode && r.returnCode == 1 ? Outcome::kAccepted : Outcome::kRefused;
}

HttpMgr::Outcome HttpMgr::getFollowUpOutcome(const std::string& tag, uint64_t serial) const {
    const Outcome own = getOutcome(tag, serial);
    if (own != Outcome::kAccepted) return own;
    Outcome failed = Outcome::kAccepted;
    // at() cannot throw here: an accepted outcome means getOutcome has just found this tag's
    // record with this serial.
    for (const auto& [nextTag, nextSerial] : m_mapTagReply.at(tag).followUps) {
        // A follow-up's serial is always higher than its parent's: the walk ends.
        const Outcome next = getFollowUpOutcome(nextTag, nextSerial);
        // A pending follow-up outranks a failure seen before it. With follow-ups refused, pending,
        // the result is pending; once the second is accepted, the result becomes refused.
        if (next == Outcome::kPending) return next;
        if (next != Outcome::kAccepted && failed == Outcome::kAccepted) failed = next;
    }
    return failed;
}

bool HttpMgr::wasUnreadable(const std::string& tag, uint64_t serial) const {
    const auto it = m_mapTagReply.find(tag);
    if (it == m_mapTagReply.end() || serial == 0 || it->second.serial != serial) return false;
    return !it->second.pending && it->second.arrived && !it->second.readable;
}

const HttpMgr::TagReply* HttpMgr::recordOf(const std::string& tag, uint64_t serial) const {
    if (serial == 0) return nullptr;
    const auto it = m_mapTagReply.find(tag);
    if (it != m_mapTagReply.end() && it->second.serial == serial) return &it->second;
    // Serials are unique across tags, so the earlier records are keyed by serial alone; the tag
    // comparison rejects a serial paired with the wrong tag.
    const auto earlier = m_mapEarlier.find(serial);
    return earlier != m_mapEarlier.end() && earlier->second.first == tag ? &earlier->second.second : nullptr;
}

HttpMgr::TagReply* HttpMgr::recordOf(const std::string& tag, uint64_t serial) {
    return const_cast<TagReply*>(static_cast<const HttpMgr*>(this)->recordOf(tag, serial));
}

HttpMgr::Outcome HttpMgr::getOwnOutcome(const std::string& tag, uint64_t serial) const {
    if (serial == 0) return Outcome::kRefused;
    const TagReply* r = recordOf(tag, serial);
    if (!r) return Outcome::kDropped;  // taken over before its end was kept, or never posted
    if (r->pending) return Outcome::kPending;
    if (!r->arrived || !r->readable) return Outcome::kDropped;
    return r->hasReturnCode && r->returnCode == 1 ? Outcome::kAccepted : Outcome::kRefused;
}

// ---- The guard ----

bool HttpMgr::checkSaveSendPacket(const std::string& tag) {
    // SendRequest does not consult this list, so a guarded message has to ask here before it
    // posts. The entry stays until the reply is read, the list is cleared, or releasePending is
    // called for the tag.
    for (const std::string& pending : m_vecSendPacket)
        if (pending == tag) return false;
    m_vecSendPacket.push_back(tag);
    return true;
}

// Runs for every readable reply, guarded or not, so a tag that is not listed is normal and changes
// nothing. It returns right after the erase because the erase invalidates the iterator.
void HttpMgr::releasePending(const std::string& tag) {
    for (auto it = m_vecSendPacket.begin(); it != m_vecSendPacket.end(); ++it) {
        if (*it == tag) {
            m_vecSendPacket.erase(it);
            return;
        }
    }
}

// ---- The body cipher ----

bool HttpMgr::encrypt(const std::string& in, std::string& out) const {
    if (m_cipher) return m_cipher(in, out);
    return net::aes128Ofb(in, AppConfig::get(AppConfig::kCipherKey), AppConfig::get(AppConfig::kCipherIv),
                          out);
}

const char* HttpMgr::cryptPacket(const std::string& body, std::string& out, int& length) {
    // The body ends at its first NUL, as a C text would.
    const std::string plain(body.c_str());
    std::string cipher;
    if (!encrypt(plain, cipher)) {
        out.clear();
        return "";
    }
    out.swap(cipher);
    length = static_cast<int>(out.size());
    return out.c_str();
}

std::string HttpMgr::decryptPacket(const char* data, size_t size) {
    std::string plain;
    if (!decryptInto(data, size, plain)) return {};
    return plain;
}

bool HttpMgr::decryptInto(const char* data, size_t size, std::string& plain) {
    bool ok = false;
    // Null data is treated as zero bytes on both paths, so a size passed along with a null pointer
    // is ignored.
    if (m_cipher)
        ok = m_cipher(std::string(data ? data : "", data ? size : 0), plain);
    else
        ok = net::aes128Ofb(data, data ? size : 0, AppConfig::get(AppConfig::kCipherKey),
                            AppConfig::get(AppConfig::kCipherIv), plain);
    if (!ok) {
        plain.clear();
        std::fputs("Decrypt Error\n", stdout);
        std::fflush(stdout);
        return false;
    }
    // strnlen is bounded by the size, so a text without any NUL is kept whole. Shrinking the
    // string keeps its storage for the next reply.
    plain.resize(strnlen(plain.data(), plain.size()));
    return true;
}

// ---- Posting ----

uint64_t HttpMgr::SendRequest(const std::string& body, const std::string& tag) {
    Outgoing request;
    // Incrementing first makes the first serial 1. That leaves 0 free to mean "nothing posted" in
    // the outcome methods and "no handler running" in m_dispatching.
    request.serial = ++m_nNextSerial;
    request.body = body;
    request.tag = tag;

    const TagInfo* info = findTag(tag);
    GameDataMgr* data = GameDataMgr::getInstance();
    const bool overlay =
        !(info && info->background) && !data->m_bPendingPurchase && data->getReserveCallFunc() == 0;
    if (overlay) {
        // The overlay counts nothing while there is no scene: remember whether this request holds
        // a count, so that only a count it took is released.
        LoadingMgr* loading = LoadingMgr::getInstance();
        const int before = loading->getRefCount();
        loading->ShowLoading(0.f, nullptr);
        // The flag stays with the request through every resend, so one request takes at most one
        // count however often post runs for it.
        request.holdsOverlay = loading->getRefCount() > before;
    }

    // Noted on the running reply's record before this tag's record is reset: a handler may post
    // its own tag again.
    if (m_dispatching.second != 0)
        if (TagReply* parent = recordOf(m_dispatching.first, m_dispatching.second))
            parent->followUps.emplace_back(tag, request.serial);

    TagReply& record = m_mapTagReply[tag];
    if (record.pending) {
        // Still out: it keeps a record of its own to end by. The oldest ended ones go first; the
        // running reply's record stays (its handler may be posting this request).
        m_mapEarlier[record.serial] = {tag, record};
        // The map is ordered by serial, so the walk meets the oldest request first. With 65
        // entries it erases the first ended one and stops at 64. Pending records are skipped, so
        // the map may stay above the limit while too many requests are still out.
        for (auto it = m_mapEarlier.begin(); m_mapEarlier.size() > kEarlierKept && it != m_mapEarlier.end();)
            it = it->second.second.pending || it->first == m_dispatching.second ? std::next(it)
                                                                                : m_mapEarlier.erase(it);
    }
    // The reset also drops the previous request's return code and follow-ups, so they cannot be
    // read as belonging to the new serial.
    record = TagReply{};
    record.serial = request.serial;
    record.pending = true;

    // Stored before posting, so that a transport which completes at once finds the entry in
    // RecvResponse. That completion may erase the entry, which is why post and the return below
    // use the local copy.
    m_mapOutgoing[request.serial] = request;
    post(request);
    return request.serial;
}

// Serves first posts and resends alike: the body is encrypted again each time from the plain text
// kept in the request, and the last-sent fields then describe the resent request.
void HttpMgr::post(const Outgoing& request) {
    m_strLastSendBody = request.body;
    m_strLastSendTag = request.tag;

    std::string cipher;
    // Must start at 0, because cryptPacket leaves the length untouched when the cipher fails; the
    // request then carries no data and a content length of 0.
    int length = 0;
    cryptPacket(request.body, cipher, length);
    // Large enough for any int: 15 characters of header name and colon, at most 11 for the number,
    // and the ending NUL make 27.
    char contentLength[40];
    std::snprintf(contentLength, sizeof contentLength, "content-length:%d", length);

    HttpRequest* http = HttpRequest::create();
    http->setRequestType(HttpRequest::Type::POST);
    http->setUrl(AppConfig::get(AppConfig::kServerBaseUrl) + "/" + request.tag);
    http->setHeaders({"content-type:text/x-jbt7-data", contentLength});
    http->setRequestData(cipher.data(), static_cast<size_t>(length));
    http->setTag(request.tag);
    http->setUserData(serialToUserData(request.serial));
    http->setResponseCallback(this, httpresponse_selector(HttpMgr::RecvResponse));
    http->setConnectTimeout(kConnectTimeout);
    http->setReadTimeout(configuredReadTimeout());
    http->setMaxResponseBytes(kMaxReplyBytes);

    HttpClient::getInstance()->setTimeoutForConnect(kConnectTimeout);
    if (m_transport)
        m_transport(http);
    else
        HttpClient::getInstance()->send(http);
}

// ---- Receiving ----

void HttpMgr::RecvResponse(HttpClient*, HttpResponse* response) {
    if (!response || !response->getHttpRequest()) return;
    const uint64_t serial = userDataToSerial(response->getHttpRequest()->getUserData());
    const auto it = m_mapOutgoing.find(serial);
    // Also ends a second completion of a request that was already answered or has moved to the
    // resend wait list, since both have left this map.
    if (it == m_mapOutgoing.end()) return;  // not posted by SendRequest

    // Only a status 200 makes it a reply; any other status is a failed transfer. A reply over the
    // cap would be the same again: it is an unreadable reply, not a failed transfer.
    const bool tooLarge = response->getError() == HttpError::TooLarge && response->getResponseCode() == 200;
    const bool transferred = response->isSucceed() && response->getResponseCode() == 200;
    if (!transferred && !tooLarge) {
        ++m_nFailCount;
        // The counter is raised before the test, so failures 1 to 9 resend at once and the 10th
        // waits for the popup. The entry stays in the map under its serial, so the completion of
        // the resend finds it again.
        if (m_nFailCount <= kMaxResends)
            post(it->second);
        else
            waitForResend(serial, false);
        return;
    }

    // Has to outlive dispatchReply: the handler reads the document held here, and the destructor
    // hands the shared buffers back for the next reply.
    ReplyDocument reply(*this);
    json::Document& doc = reply.doc();
    const std::vector<char>& bytes = response->getResponseData();
    if (tooLarge || !readReply(bytes.data(), bytes.size(), reply)) {
        waitForResend(serial, true);
        return;
    }

    // Taken out of the map and released from the guard before the handler runs, so the handler can
    // post the same guarded tag again without being refused.
    Outgoing done = std::move(it->second);
    m_mapOutgoing.erase(it);
    releasePending(done.tag);
    // The record of this request is written before the handler runs: a handler that posts the same
    // tag again starts a new record.
    TagReply* record = recordOf(done.tag, done.serial);
    if (record) {
        record->pending = false;
        record->arrived = true;
        record->readable = true;
    }
    // Saved and restored because a reply may be handled inside another's handler. If the handler
    // of 7 posts 8 and 8 is answered on the spot, a later post of 9 is still noted as a follow-up
    // of 7.
    const auto outer = m_dispatching;
    m_dispatching = {done.tag, done.serial};
    dispatchReply(done.tag, doc, record);
    m_dispatching = outer;
    // Released only after the handler, so a follow-up that shows the overlay has taken its own
    // count first: the count goes 1, 2, 1 and the overlay does not drop out in between.
    if (done.holdsOverlay) LoadingMgr::getInstance()->HideLoading();
}

void HttpMgr::waitForResend(uint64_t serial, bool unreadable) {
    const auto it = m_mapOutgoing.find(serial);
    if (it == m_mapOutgoing.end()) return;
    it->second.unreadable = unreadable;
    m_vecResendWait.push_back(std::move(it->second));
    m_mapOutgoing.erase(it);
    openResendPopup();
}

// Works without a posted request: the null record means no tag record, guard entry or overlay
// count is touched, though m_nReturnCode is still updated and the handler still runs.
bool HttpMgr::processReply(const std::string& tag, const char* data, size_t size) {
    ReplyDocument reply(*this);
    if (!readReply(data, size, reply)) return false;
    dispatchReply(tag, reply.doc(), nullptr);
    return true;
}

namespace {
// The parser's first block, kept across replies: a login-sized reply parses without a call to malloc.
constexpr size_t kReplyPoolBytes = 512u * 1024u;
}  // namespace

HttpMgr::ReplyDocument::ReplyDocument(HttpMgr& http) : m_http(http) {
    if (!http.m_bReplyBusy) {
        http.m_bReplyBusy = true;
        m_bShared = true;
        if (!http.m_pReplyAllocator) {
            // Sized once, 524288 bytes, on the first reply. The allocator works inside this
            // buffer, so it must not be resized afterwards.
            http.m_vecReplyPool.resize(kReplyPoolBytes);
            http.m_pReplyAllocator =
                std::make_unique<json::Allocator>(http.m_vecReplyPool.data(), http.m_vecReplyPool.size());
            http.m_pReplyDoc = std::make_unique<json::Document>(http.m_pReplyAllocator.get());
        }
        // The pool frees nothing one by one: the last reply's values go with the blocks past the first.
        http.m_pReplyDoc->SetObject();
        http.m_pReplyAllocator->Clear();
        m_pDoc = http.m_pReplyDoc.get();
        m_pText = &http.m_strReplyText;
    } else {
        m_pOwnDoc = std::make_unique<json::Document>();
        m_pDoc = m_pOwnDoc.get();
        m_pText = &m_strOwnText;
    }
}

HttpMgr::ReplyDocument::~ReplyDocument() {
    // Only the reader that took the shared buffers frees them. A nested reader doing so would let
    // the next reply overwrite the document an outer handler is still reading.
    if (m_bShared) m_http.m_bReplyBusy = false;
}

bool HttpMgr::readReply(const char* data, size_t size, ReplyDocument& reply) {
    std::string& text = reply.text();
    if (!decryptInto(data, size, text)) return false;
    // Drops whatever follows the last closing brace. For {"returncode":1} with three stray bytes
    // behind it, close is 15 and 16 bytes are parsed. A text without a brace, such as an empty
    // reply, counts as unreadable.
    const size_t close = text.rfind('}');
    if (close == std::string::npos) return false;
    return json::parse(reply.doc(), text.data(), close + 1);
}

void HttpMgr::dispatchReply(const std::string& tag, const json::Document& doc, TagReply* record) {
    const json::Value* code = json::member(doc, "returncode");
    // Without an integer code m_nReturnCode keeps the value of an earlier reply, while the
    // record's hasReturnCode stays false and the request reads as refused. The record is written
    // before the handler runs, because a handler that posts the same tag again resets it for the
    // new request.
    if (json::isInteger(code)) {
        m_nReturnCode = json::asInt(code);
        if (record) {
            record->hasReturnCode = true;
            record->returnCode = m_nReturnCode;
        }
    }

    const TagInfo* info = findTag(tag);
    if (!info || !info->dispatchTag) return;
    const auto hook = m_mapReplyHook.find(info->dispatchTag);
    if (hook != m_mapReplyHook.end()) {
        const ReplyHook run = hook->second;  // the hook may replace itself
        run(doc);
        return;
    }
    // The handler comes from the entry of the dispatch tag, not from the reply's own entry, so an
    // alias needs no handler of its own. With no handler there, the reply ends with its return
    // code kept.
    const TagInfo* target = findTag(info->dispatchTag);
    if (target && target->handler) (this->*(target->handler))(doc);
}

// StartGoogleLogin lives with the social-link messages (HttpMgrSocialLink.cpp).
