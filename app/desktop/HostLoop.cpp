// The host's frame loop and the fast run's hold on its clock.

#include "HostLoop.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "boot/LoadingLayer.h"
#include "boot/PatchDownloader.h"
#include "core/AppConfig.h"
#include "engine/Director.h"
#include "engine/EditBox.h"
#include "engine/HttpClient.h"
#include "engine/Touch.h"
#include "net/HttpMgr.h"

namespace host {
namespace {

// Searches depth-first, the node itself before its children, and returns the first edit box with
// an open keyboard. A null node or a tree without one gives null, and runFrames then drops the
// typed text.
engine::EditBox* openEditBox(engine::Node* node) {
    if (!node) return nullptr;
    if (auto* box = dynamic_cast<engine::EditBox*>(node); box && box->isKeyboardOpen()) return box;
    for (engine::Node* child : node->getChildren())
        if (engine::EditBox* box = openEditBox(child)) return box;
    return nullptr;
}

// atof gives 0 for an empty or non-numeric text, so these fall back just as zero and negative
// values do.
double secondsOf(const char* key, double fallback) {
    const double v = std::atof(AppConfig::get(key).c_str());
    return v > 0 ? v : fallback;
}

bool packageTransferRuns() {
    const LoadingLayer* boot = HttpMgr::getInstance()->m_pLoadingLayer;
    const PatchDownloader* downloader = boot ? boot->getDownloader() : nullptr;
    return downloader && downloader->isRunning();
}

// Frames of no time until nothing is out, or until `limit` seconds pass without progress.
void holdWhileBusy(const std::function<bool()>& busy) {
    using Clock = std::chrono::steady_clock;
    engine::Director* director = engine::Director::getInstance();
    size_t lastPending = engine::HttpClient::getInstance()->getPendingCount();
    auto since = Clock::now();
    while (!director->hasEnded() && busy()) {
        // Chosen anew on each pass, because a package transfer can start or end during the hold
        // and the two cases have different limits.
        const double limit = packageTransferRuns() ? engine::HttpClient::kDefaultTotalTimeout : holdLimit();
        if (std::chrono::duration<double>(Clock::now() - since).count() > limit) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        director->mainLoop(0.f);
        const size_t pending = engine::HttpClient::getInstance()->getPendingCount();
        // A change in either direction counts as progress: going from 2 requests to 1 restarts the
        // full limit.
        if (pending != lastPending) {
            lastPending = pending;
            since = Clock::now();
        }
    }
}

}  // namespace

bool transfersOut() {
    return engine::HttpClient::getInstance()->getPendingCount() > 0 || packageTransferRuns();
}

double holdLimit() {
    const double request =
        HttpMgr::kConnectTimeout + secondsOf(AppConfig::kServerReadTimeout, HttpMgr::kDefaultReadTimeout);
    // The slower of the two kinds of transfer decides, plus one second so its own timeout can fire
    // first. A request sum of 30 and a document timeout of 40 give 41.
    return std::max(request, secondsOf(AppConfig::kDocumentTimeout, 15.0)) + 1.0;
}

long long runFrames(const HostOptions& options, const std::function<bool()>& busy,
                    const std::function<void()>& perFrame) {
    engine::Director* director = engine::Director::getInstance();
    const double interval = director->getAnimationInterval();
    // Adding 0.5 before the cast rounds to the nearest frame: 10 s at 1/60 s is 600 frames even if
    // the division lands just under 600.
    const long long frames = static_cast<long long>(options.seconds / interval + 0.5);
    std::vector<ScriptedTap> taps = options.taps;
    // Stable, so a tap and a text set for the same second keep their command-line order.
    std::stable_sort(taps.begin(), taps.end(),
                     [](const ScriptedTap& a, const ScriptedTap& b) { return a.at < b.at; });
    size_t nextTap = 0;
    auto next = std::chrono::steady_clock::now();
    long long f = 0;
    for (; f < frames && !director->hasEnded(); ++f) {
        // Frames run inside the hold do not count in `f`, so script times and the returned total
        // measure frames of time only.
        if (options.fast) holdWhileBusy(busy);
        const double now = static_cast<double>(f) * interval;
        // An entry runs in the first frame whose start has reached its time: at 1/60 s, a tap at
        // 0.51 waits for frame 31 (0.517). All entries due by then run in that one frame.
        for (; nextTap < taps.size() && taps[nextTap].at <= now; ++nextTap) {
            const ScriptedTap& tap = taps[nextTap];
            if (tap.typing) {
                if (engine::EditBox* box = openEditBox(director->getRunningScene())) {
                    box->typeText(tap.text);
                    box->pressReturn();
                }
                continue;
            }
            const engine::Point p(tap.x, tap.y);
            director->getTouchDispatcher()->handleTouchBegin(0, p);
            director->getTouchDispatcher()->handleTouchEnd(0, p);
        }
        if (perFrame) perFrame();
        // perFrame may end the director, as the road does; that frame is then neither run nor
        // counted.
        if (director->hasEnded()) break;
        director->mainLoop(static_cast<float>(interval));
        if (!options.fast) {
            // The deadline moves on from the previous deadline, not from the present time, so a
            // late frame is made up by shorter sleeps after it.
            next += std::chrono::microseconds(static_cast<long long>(interval * 1e6));
            std::this_thread::sleep_until(next);
        }
    }
    return f;
}

}  // namespace host
