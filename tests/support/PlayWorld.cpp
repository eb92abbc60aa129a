/*
 * Lets the whole client run with no server, app store or messenger behind it. The transport, the
 * photo fetch and the Java hooks only append to pending_; answerOldest takes the front entry,
 * builds a result and hands it back through the client's own reply path, which may queue further
 * entries. Accepted requests go through the development model, whose state_ lives as long as the
 * world. The constructor installs the hooks before the login, since both the login and the lobby's
 * entry are answered through the same queue.
 */
#include "support/PlayWorld.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "boot/LoadingLayer.h"
#include "boot/LogoLayer.h"
#include "core/AppConfig.h"
#include "core/Rand48.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HttpRequest.h"
#include "engine/HttpResponse.h"
#include "engine/Lifetime.h"
#include "engine/MenuItem.h"
#include "engine/UserDefault.h"
#include "lobby/LobbyLayer.h"
#include "lobby/ScrollWorldMap.h"
#include "net/HttpMgr.h"
#include "net/PacketCipher.h"
#include "platform/JniHelper.h"
#include "platform/NativeEntry.h"
#include "social/ProfilePhotoLoader.h"
#include "support/AssetFixtures.h"
#include "support/ImageFiles.h"
#include "support/MessengerBridge.h"
#include "support/TableFixture.h"
#include "ui/widgets/CustomPopup.h"
#include "ui/widgets/UINoticeBoard.h"

namespace vqtest {

namespace {

constexpr const char* kKey = "TestKey-16-bytes";
constexpr const char* kIv = "TestIV--16-bytes";
constexpr const char* kUser = "dev-1";
constexpr const char* kPassword = "dev-password";

// OFB combines the text with a key stream, so this one call both encrypts and decrypts: request
// bodies are read with it and replies written with it. Key and IV come from AppConfig, so the
// constructor must set them before the first request.
std::string cipher(const std::string& in) {
    std::string out;
    net::aes128Ofb(in, AppConfig::get(AppConfig::kCipherKey), AppConfig::get(AppConfig::kCipherIv), out);
    return out;
}

// A file that can't be opened gives an empty string, not an error.
std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The match is exact: a battle mode whose end tag is missing from this list would leave no entry
// in sentEnds_.
bool isBattleEnd(const std::string& tag) {
    return tag == "gameend" || tag == "ext1gameend" || tag == "ext2gameend" || tag == "ext3end";
}

// The frame clock as the server's date: the harness's fixed epoch plus the frames run.
std::string clockText(const char* format) {
    // Broken down as UTC, so the text doesn't depend on the machine's time zone. The longer format
    // used here gives 19 characters, well within the 32 of the buffer.
    const std::time_t now = static_cast<std::time_t>(EngineHarness::epochClock());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, format, &tm);
    return buf;
}

}  // namespace

// Each step that fails sets setupError_ and returns early, leaving ready_ false, so a caller must
// look at ready() before playing.
PlayWorld::PlayWorld(uint64_t seed) : rng_(seed) {
    // The generators that seed from a clock take the frame clock: a run is its events' alone.
    Rand48::setClock(&EngineHarness::epochClock);
    UINoticeBoard::setClock(&EngineHarness::epochClock64);
    ScrollWorldMap::setClock(&EngineHarness::epochClock64);
    AppConfig::set(AppConfig::kCipherKey, kKey);
    AppConfig::set(AppConfig::kCipherIv, kIv);
    AppConfig::set(AppConfig::kServerBaseUrl, "http://127.0.0.1:9/");
    const std::string data = std::string(VQ_SOURCE_DIR) + "/data";
    tables_ = std::make_unique<TableFixture>(data);
    if (!tables_->loadAll()) {
        setupError_ = "the development tables did not load";
        return;
    }
    // Read from the same folder as the client's tables, so the model and the client work from one
    // set of data.
    catalog_ = devmodel::Catalog::fromCsv(data);
    state_.addAccount(kUser, kPassword);
    // The project's assets stand in as placeholders from the harness's asset folder.
    engine::FileUtils::getInstance()->setAssetRoot(h_.tempDir() + "/assets");
    engine::FileUtils::getInstance()->createDirectory(h_.tempDir() + "/assets");
    if (!writeManifest(h_, fileText(std::string(VQ_SOURCE_DIR) + "/assets/manifest.tsv"))) {
        setupError_ = "the asset manifest could not be written";
        return;
    }

    HttpMgr* http = HttpMgr::getInstance();
    // The hooks capture this world, so they must not outlive it. Queueing rather than answering
    // here means a reply never arrives inside the call that sent the request.
    http->setTransport([this](engine::HttpRequest* r) { post(r); });
    http->setAppEnd([this] { appEnded_ = true; });
    ProfilePhotoLoader::setFetch([this](engine::HttpRequest* r) {
        // The entry outlives this call, so it keeps its own reference, given back in answerOldest
        // or in the destructor.
        r->retain();
        pending_.push_back({Kind::Photo, r->getUrl(), r, 0});
    });
    bridge_ = std::make_unique<MessengerBridge>();  // the whole Java surface and the bridge object
    platform::JniHelper* java = platform::JniHelper::getInstance();
    java->setHook("onPurchaseGem", [this](const platform::JavaCall& c) {
        pending_.push_back({Kind::Purchase, "purchase", nullptr, c.args.empty() ? 0 : c.args[0].i});
    });
    java->setHook(platform::kBridgeEntryMethod, [this](const platform::JavaCall& c) {
        pending_.push_back({Kind::Messenger, c.args.empty() ? std::string() : c.args[0].s, nullptr, 0});
    });

    // Logged in, then the lobby, every request of the way accepted.
    http->CSLogin(kUser, kPassword, 1, {});
    // The order matters: answerAll delivers the reply, and only once it has arrived is its return
    // code read. 1 is the code for success.
    if (!answerAll() || !http->isReplyArrived("login") || http->getTagReply("login").returnCode != 1) {
        setupError_ = "the development login failed";
        return;
    }
    h_.runScene(LobbyLayer::scene());
    // answerAll(1) runs a frame of its own before the step below, so a turn is two frames and the
    // wait at most 1200.
    for (int i = 0; i < 600; ++i) {
        answerAll(1);
        h_.step();
        engine::Scene* s = h_.runningScene();
        auto* lobby = s ? dynamic_cast<LobbyLayer*>(s->getChildByTag(LobbyLayer::kTag)) : nullptr;
        // Being entered isn't enough: the last frame may have queued another request, and a run
        // should start from an empty queue.
        if (lobby && lobby->isEntered() && pending_.empty()) {
            ready_ = true;
            break;
        }
    }
    if (!ready_) setupError_ = "the lobby did not finish entering";
    noteActivity();
}

PlayWorld::~PlayWorld() {
    // The client's whole state goes with the world (its hooks and transport with it), while what a
    // leaving screen still sends lands in this world's queue; the next world starts afresh.
    engine::lifetime::reset();
    // Cleared only after the reset, so that a photo asked for while the screens go still finds
    // this hook.
    ProfilePhotoLoader::setFetch(nullptr);
    // Entries left unanswered still hold their reference. This comes after the reset too, which
    // may have added some; purchases and messenger calls have no request to release.
    for (Pending& p : pending_)
        if (p.request) p.request->release();
}

// The two texts are fixed at the moment of the call, so a fresh clock is made for each accepted
// request. Ids and random numbers draw from the one seeded generator, so the same order of answers
// gives the same draws; n of 0 or less gives 0 and avoids a division by zero.
devmodel::Clock PlayWorld::clock() {
    return {clockText("%Y-%m-%d %H:%M:%S"), clockText("%Y%m%d"),
            [this] { return "pw" + std::to_string(rng_() % 1000000); },
            [this](int n) { return n > 0 ? static_cast<int>(rng_() % static_cast<uint64_t>(n)) : 0; }};
}

void PlayWorld::post(engine::HttpRequest* request) {
    request->retain();
    pending_.push_back({Kind::Request, request->getTag(), request, 0});
    if (isBattleEnd(request->getTag())) {
        const std::vector<char>& data = request->getRequestData();
        // The user data pointer is the serial number itself, not an address to follow.
        sentEnds_.push_back({request->getTag(), cipher(std::string(data.begin(), data.end())),
                             static_cast<uint64_t>(reinterpret_cast<uintptr_t>(request->getUserData()))});
    }
}

bool PlayWorld::anyPending(Kind kind) const {
    return std::any_of(pending_.begin(), pending_.end(), [kind](const Pending& p) { return p.kind == kind; });
}

bool PlayWorld::ended() const {
    if (appEnded_ || engine::Director::getInstance()->hasEnded()) return true;
    engine::Scene* s = engine::Director::getInstance()->getRunningScene();
    if (!s) return true;
    // Only the scene's direct children are looked at for the boot layers.
    for (engine::Node* child : s->getChildren())
        if (dynamic_cast<LogoLayer*>(child) || dynamic_cast<LoadingLayer*>(child)) return true;
    return false;
}

// A broken transfer reports code 0 whatever `status` says, and of the rest only 200 succeeds: a
// 404 arrives with its code kept and the error Status.
void PlayWorld::completeRequest(engine::HttpRequest* request, bool transferOk, long status,
                                const std::string& bytes) {
    engine::HttpTransferResult result;
    result.succeeded = transferOk && status == 200;
    result.responseCode = transferOk ? status : 0;
    result.error = !transferOk     ? engine::HttpError::Transfer
                   : status == 200 ? engine::HttpError::None
                                   : engine::HttpError::Status;
    auto* response = new engine::HttpResponse(request);
    response->setResult(result);
    response->setResponseData(std::vector<char>(bytes.begin(), bytes.end()));
    // A request that carries its own completion is answered there; the others go to the server
    // client's common handler.
    if (request->getCompletion())
        request->getCompletion()(nullptr, response);
    else
        HttpMgr::getInstance()->RecvResponse(nullptr, response);
    response->release();
}

// Only Accepted reaches the model. The other outcomes leave state_ as it was, as if the server had
// never acted on the request.
std::string PlayWorld::answerRequest(const Pending& p, Outcome outcome, int code) {
    const std::vector<char>& data = p.request->getRequestData();
    switch (outcome) {
        case Outcome::Accepted: {
            const std::string reply = devmodel::answer(p.tag, cipher(std::string(data.begin(), data.end())),
                                                       state_, catalog_, clock());
            completeRequest(p.request, true, 200, cipher(reply));
            return "accepted \"" + p.tag + "\"";
        }
        case Outcome::Refused: {
            // A code of 1000 stands for a reply without an integer code.
            const std::string reply =
                code == 1000 ? R"({"returncode":"no"})" : R"({"returncode":)" + std::to_string(code) + "}";
            completeRequest(p.request, true, 200, cipher(reply));
            return "refused \"" + p.tag + "\" with " +
                   (code == 1000 ? std::string("no code") : std::to_string(code));
        }
        case Outcome::Unreadable:
            // Sent without cipher(), unlike the replies above, while the transfer itself counts as
            // a success.
            completeRequest(p.request, true, 200, "\x13\x37garbage that is no reply");
            return "unreadable reply to \"" + p.tag + "\"";
        case Outcome::Dropped:
            completeRequest(p.request, false, 0, {});
            return "dropped \"" + p.tag + "\"";
    }
    return {};
}

// Pictures travel unencrypted. Unreadable succeeds as a transfer and leaves the failure to whoever
// decodes the bytes, while Refused and Dropped already fail as transfers.
void PlayWorld::completePhoto(const Pending& p, Outcome outcome) {
    switch (outcome) {
        case Outcome::Accepted: {
            const std::vector<uint8_t> png = makePng(4, 4);
            completeRequest(p.request, true, 200, std::string(png.begin(), png.end()));
            break;
        }
        case Outcome::Refused:
            completeRequest(p.request, true, 404, {});
            break;
        case Outcome::Unreadable:
            completeRequest(p.request, true, 200, "not a picture");
            break;
        case Outcome::Dropped:
            completeRequest(p.request, false, 0, {});
            break;
    }
}

// For a refusal `code` is the return code sent; for a dropped request its lowest bit picks the
// popup's button, so 3 presses OK and 2 Cancel.
std::string PlayWorld::answerOldest(Outcome outcome, int code) {
    if (pending_.empty()) return {};
    // Copied and removed before it is answered, because the answer can make the client post again
    // and change the queue. The copy takes over the entry's reference.
    const Pending p = pending_.front();
    pending_.pop_front();
    noteActivity();
    std::string said;
    switch (p.kind) {
        case Kind::Request:
            if (outcome == Outcome::Dropped) {
                // The transfer fails, and so does every resend of the tag, until the resend popup
                // stands (or the client gives up without one); then its OK or Cancel.
                said = answerRequest(p, outcome, code);
                HttpMgr* http = HttpMgr::getInstance();
                // Each failure may make the client post the tag again through post(), so the next
                // turn finds it in the queue. The bound keeps a client that resends without end
                // from hanging the run.
                for (int i = 0; i < 3 * HttpMgr::kMaxResends && http->getResendWaitingCount() == 0; ++i) {
                    const auto again = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& q) {
                        return q.kind == Kind::Request && q.tag == p.tag;
                    });
                    // No resend was queued, so the client gave up and there is no popup to answer.
                    if (again == pending_.end()) break;
                    // Copied before the erase, which destroys the entry `again` points to. Entries
                    // with other tags keep their places.
                    const Pending retry = *again;
                    pending_.erase(again);
                    completeRequest(retry.request, false, 0, {});
                    retry.request->release();
                }
                if (http->getResendWaitingCount() > 0) {
                    h_.step();
                    CustomPopup* popup = nullptr;
                    // When several popups stand, the last one listed is taken.
                    for (engine::Node* n : h_.byType("CustomPopup")) popup = static_cast<CustomPopup*>(n);
                    engine::MenuItem* button =
                        popup ? (code & 1 ? popup->getOkItem() : popup->getCancelItem()) : nullptr;
                    if (button) {
                        h_.tapNode(button);
                        said += code & 1 ? ", resend popup OK" : ", resend popup Cancel";
                    }
                }
            } else {
                said = answerRequest(p, outcome, code);
            }
            break;
        case Kind::Photo:
            completePhoto(p, outcome);
            said = "photo " + std::string(outcome == Outcome::Accepted ? "accepted" : "failed");
            break;
        case Kind::Purchase:
            // Any other outcome makes no call into the client; the entry is simply gone.
            if (outcome == Outcome::Accepted) {
                BuyGemData(p.product, "signature", R"({"orderId":"dev"})", "payload", 1);
                said = "purchase of product " + std::to_string(p.product) + " made";
            } else {
                said = "purchase of product " + std::to_string(p.product) + " given up";
            }
            break;
        case Kind::Messenger:
            MessengerBridge::answer(
                outcome == Outcome::Accepted ? MessengerBridge::kDone : MessengerBridge::kFailed,
                outcome == Outcome::Accepted ? "{}" : R"({"code":-1})");
            said = std::string("messenger call ") + (outcome == Outcome::Accepted ? "done" : "failed");
            break;
    }
    // Balances the retain made when the entry was queued, and comes last because the answers above
    // still use the request.
    if (p.request) p.request->release();
    return said;
}

// The inner loop also takes entries queued by the answers themselves. The frame after it lets the
// client act on them, and can queue more, hence the rounds.
bool PlayWorld::answerAll(int rounds) {
    for (int i = 0; i < rounds; ++i) {
        while (!pending_.empty()) answerOldest(Outcome::Accepted, 1);
        h_.step();
        if (pending_.empty() && HttpMgr::getInstance()->getOutstandingCount() == 0) return true;
    }
    return pending_.empty();
}

}  // namespace vqtest
