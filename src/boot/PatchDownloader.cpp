/*
 * Compares a small version text from the server with the stored one and, when a package is due,
 * downloads and unpacks it on a detached thread. checkUpdate sends the request, onVersionFetched
 * decides, and work runs downLoad and uncompress. The worker does not call the delegate itself: it
 * queues messages under m_lock, and pump, ticked by the scheduler, hands out one per tick and
 * updates UserDefault. The stored "downloaded-version-code" names a package that has been fetched
 * but not yet applied. Document and picture fetches at the end are independent of all this.
 */
#include "boot/PatchDownloader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <vector>

#include "core/AppConfig.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "engine/HttpResponse.h"
#include "engine/Scheduler.h"
#include "engine/Unzip.h"
#include "engine/UserDefault.h"

using namespace engine;

namespace {

// A package transfer has no total cap; this only keeps the number finite.
constexpr double kNoTotalCap = 30.0 * 24 * 3600;
// The four caps come to 1 MiB, 4 KiB, 8 MiB and 256 MiB, and each kind of fetch passes its own.
constexpr size_t kMaxDocumentBytes = 1u << 20;
constexpr size_t kMaxVersionBytes = 4096;
constexpr size_t kMaxPictureBytes = 8u << 20;
constexpr size_t kMaxPackageBytes = size_t{256} << 20;

}  // namespace

// Reads digits up to the first other character: "12_3" gives 12, while "v3" and empty text give 0.
int PatchDownloader::leadingNumber(const std::string& s) {
    long long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') break;
        v = v * 10 + (c - '0');
        if (v > 1000000000) break;
    }
    return static_cast<int>(v);
}

namespace {

// The Ref that the scheduler ticks on the downloader's behalf. It holds a plain pointer to its
// owner, so it must be unscheduled before the owner goes, as the destructor does.
class PatchPump : public Ref {
public:
    explicit PatchPump(PatchDownloader* owner) : owner_(owner) {}
    void tick(float) { owner_->pump(); }

private:
    PatchDownloader* owner_;
};

double documentTimeout() {
    const double t = std::atof(AppConfig::get(AppConfig::kDocumentTimeout).c_str());
    // atof returns 0 for text that is not a number, so an unreadable, zero or negative setting
    // falls back to 15 seconds.
    return t > 0 ? t : 15.0;
}

}  // namespace

PatchDownloader::PatchDownloader(const std::string& packageUrl, const std::string& versionFileUrl,
                                 const std::string& storagePath)
    : m_strPackageUrl(packageUrl), m_strVersionFileUrl(versionFileUrl) {
    setStoragePath(storagePath);
    auto* pump = new PatchPump(this);
    m_pPump = pump;
    // Interval 0 means a tick every frame. The reference from new stays in m_pPump until the
    // destructor releases it.
    Director::getInstance()->getScheduler()->scheduleSelector(schedule_selector(PatchPump::tick), pump, 0.f,
                                                              false);
}

PatchDownloader::~PatchDownloader() {
    if (!m_pPump) return;
    Director::getInstance()->getScheduler()->unscheduleAllForTarget(m_pPump);
    m_pPump->release();
}

void PatchDownloader::setStoragePath(const std::string& path) {
    m_strStoragePath = path;
    // The closing slash lets setSearchPath compare this text with the writable path; "patch"
    // becomes "patch/", and an empty path stays empty.
    if (!m_strStoragePath.empty() && m_strStoragePath.back() != '/') m_strStoragePath += '/';
}

bool PatchDownloader::update() {
    // A false return means no check was sent, so the delegate will hear nothing from this call.
    if (m_bRunning.load() || m_bChecking || m_strVersionFileUrl.empty() || m_strPackageUrl.empty() ||
        m_strPackageUrl.find(".zip") == std::string::npos)
        return false;
    return checkUpdate();
}

bool PatchDownloader::checkUpdate() {
    if (m_bChecking || m_strVersionFileUrl.empty()) return false;
    auto* request = new HttpRequest();
    request->setUrl(m_strVersionFileUrl);
    if (m_nConnectionTimeout > 0) request->setConnectTimeout(m_nConnectionTimeout);
    request->setTotalTimeout(documentTimeout());
    request->setMaxResponseBytes(kMaxVersionBytes);
    // The downloader lives for the whole process, so the completion may keep `this`.
    request->setResponseCallback([this](HttpClient*, HttpResponse* response) { onVersionFetched(response); });
    // Set before send, so the completion that clears it cannot come first.
    m_bChecking = true;
    HttpClient::getInstance()->send(request);
    request->release();
    return true;
}

void PatchDownloader::onVersionFetched(HttpResponse* response) {
    m_bChecking = false;
    if (!response->isSucceed()) {
        if (m_pDelegate) m_pDelegate->onError(kNetwork);
        return;
    }
    const std::string text = response->getResponseDataString();
    // The comparison below is on the trimmed text, as are the numbers.
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t' || text[b] == '\r' || text[b] == '\n')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t' || text[e - 1] == '\r' || text[e - 1] == '\n'))
        --e;
    const std::string trimmed = text.substr(b, e - b);
    // "12_11" gives n = 12 and m = 11. Without an underscore the whole text is read as n, and m is
    // 0.
    const size_t us = trimmed.find('_');
    const int n = leadingNumber(trimmed.substr(0, us));
    const int m = us == std::string::npos ? 0 : leadingNumber(trimmed.substr(us + 1));
    // Told before the outcome, so the delegate already has the numbers when onError or onSuccess
    // follows.
    if (m_pDelegate) m_pDelegate->onPatchNumber(n, m);
    UserDefault* ud = UserDefault::getInstance();
    // Whitespace around the version text does not make it a new version.
    const std::string current = ud->getStringForKey("current-version-code");
    if (current == trimmed) {
        // Files unpacked by an earlier run still have to be found, so the path is added here too.
        // The "no new version" answer then travels through onError although nothing failed.
        setSearchPath();
        if (m_pDelegate) m_pDelegate->onError(kNoNewVersion);
        return;
    }
    // A server that went back has no package for us: whatever it serves would land over newer data.
    // The delegate's success step finds the stored number above the newest and says so.
    if (leadingNumber(current) > n) {
        if (m_pDelegate) m_pDelegate->onSuccess();
        return;
    }
    // Both texts are set before the thread starts because the worker reads them without a lock;
    // they must not change while it runs.
    m_strVersion = trimmed;
    m_strDownloadedVersion = ud->getStringForKey("downloaded-version-code");
    // Raised before the thread exists, so update refuses from this point on; taken back below if
    // the thread cannot be started.
    m_bRunning = true;
    try {
        std::thread([this] { work(); }).detach();
    } catch (const std::system_error&) {
        m_bRunning = false;
        if (m_pDelegate) m_pDelegate->onError(kNetwork);
    }
}

bool PatchDownloader::downLoad() {
    const std::string path = tempPath();
    // Empties any leftover file and shows that the path can be written before a transfer is begun,
    // so this failure is reported as kCreateFile and not as a network error.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        m_nTransferError = kCreateFile;
        return false;
    }
    ::close(fd);
    HttpTimeouts t;
    t.connect = m_nConnectionTimeout;
    t.total = kNoTotalCap;
    // A message each time the whole percentage changes. 100 is kept for the end of a complete
    // transfer: the delegate unpacks on it.
    int last = -1;
    const HttpProgress progress = [this, &last](uint64_t received, uint64_t expected) {
        int percent = 0;
        // 50 of 200 bytes gives 25. With an unknown size, expected is 0 and the figure stays at 0,
        // so a single message is sent.
        if (expected > 0) percent = static_cast<int>(std::min<uint64_t>(received, expected) * 100 / expected);
        percent = std::min(percent, 99);
        if (percent == last) return;
        last = percent;
        push(2, percent);
    };
    const HttpTransferResult r =
        HttpClient::downloadToFile(m_strPackageUrl, path, t, kMaxPackageBytes, progress);
    if (!r.succeeded) {
        m_nTransferError = kNetwork;
        return false;
    }
    // The order matters: pump first announces 100 and the unpacking, and on a later tick records
    // the package as downloaded. The worker does not wait for either and goes on to unpack.
    push(2, 100);
    push(1, 0);
    return true;
}

bool PatchDownloader::uncompress() {
    if (unzipToDirectory(tempPath(), m_strStoragePath) != UnzipResult::Ok) return false;
    // Once the success message lands, the package counts as applied: its files go to the disk first,
    // all of them at once.
    const int dir = ::open(m_strStoragePath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::syncfs(dir);
        ::close(dir);
    }
    return true;
}

void PatchDownloader::work() {
    // A run that ended after the transfer of "12_11" was recorded but before it was applied finds
    // the same text here, skips the download and unpacks the file it has.
    if (m_strDownloadedVersion != m_strVersion && !downLoad()) {
        finish(3, m_nTransferError);
        return;
    }
    if (uncompress())
        finish(0, 0);
    else
        finish(3, kUncompress);
}

void PatchDownloader::finish(int kind, int value) {
    // Cleared before the message is queued, so a delegate that calls update from its callback is
    // not refused because of this run.
    m_bRunning = false;
    push(kind, value);
}

void PatchDownloader::setSearchPath() {
    // The storage folder is the writable folder, which the engine already searches first.
    FileUtils* files = FileUtils::getInstance();
    if (m_strStoragePath != files->getWritablePath()) files->addSearchPath(m_strStoragePath);
}

// Kinds are 0 for success, 1 for transfer complete, 2 for progress with its percentage, and 3 for
// failure with its error code.
void PatchDownloader::push(int kind, int value) {
    std::lock_guard<std::mutex> g(m_lock);
    m_queue.push_back({kind, value});
}

void PatchDownloader::pump() {
    Message msg{};
    {
        // The lock covers the queue work alone; the delegate runs after it is released, so a slow
        // callback does not hold up the worker.
        std::lock_guard<std::mutex> g(m_lock);
        if (m_queue.empty()) return;
        // A progress message with a newer one behind it is stale.
        for (size_t i = 0; i + 1 < m_queue.size();) {
            bool newer = false;
            // With 10%, 11% and a kind 1 message waiting, the 10% is dropped and the others keep
            // their order. The closing 100 of a transfer has no later progress behind it, so it
            // gets through.
            if (m_queue[i].kind == 2)
                for (size_t j = i + 1; j < m_queue.size() && !newer; ++j) newer = m_queue[j].kind == 2;
            if (newer)
                m_queue.erase(m_queue.begin() + static_cast<long>(i));
            else
                ++i;
        }
        msg = m_queue.front();
        m_queue.pop_front();
    }
    UserDefault* ud = UserDefault::getInstance();
    switch (msg.kind) {
        case 0:
            // Cleared and flushed before the file is removed: a stop in between leaves a stray
            // file, whereas the other order could leave a record of a package that is gone.
            ud->setStringForKey("downloaded-version-code", "");
            ud->flush();
            setSearchPath();
            FileUtils::getInstance()->removeFile(tempPath());
            if (m_pDelegate) m_pDelegate->onSuccess();
            break;
        case 1:
            ud->setStringForKey("downloaded-version-code", m_strVersion);
            ud->flush();
            break;
        case 2:
            if (m_pDelegate) {
                m_pDelegate->onProgress(msg.value);
                if (msg.value == 100) m_pDelegate->onUnCompress();
            }
            break;
        default:
            if (msg.value == kUncompress) {
                // A package that does not unpack is fetched again by the next check, not unpacked
                // again from the same bad file.
                ud->setStringForKey("downloaded-version-code", "");
                ud->flush();
                FileUtils::getInstance()->removeFile(tempPath());
            }
            if (m_pDelegate) m_pDelegate->onError(msg.value);
            break;
    }
}

void PatchDownloader::checkWebEvent(const std::string& url, std::function<void(const std::string&)> done) {
    auto* request = new HttpRequest();
    request->setUrl(url);
    request->setTotalTimeout(documentTimeout());
    request->setMaxResponseBytes(kMaxDocumentBytes);
    request->setResponseCallback([done = std::move(done)](HttpClient*, HttpResponse* response) {
        if (!response->isSucceed()) {
            std::puts("Failed Get XML.");
            // Failure arrives as empty text, so the caller's next step still runs; an empty
            // document looks the same to it.
            if (done) done(std::string());
            return;
        }
        if (done) done(response->getResponseDataString());
    });
    HttpClient::getInstance()->send(request);
    request->release();
}

void PatchDownloader::downloadImage(const std::string& url, const std::string& fileName,
                                    std::function<void(bool)> done) {
    FileUtils* files = FileUtils::getInstance();
    const std::string target = FileUtils::joinChecked(files->getWritablePath(), fileName, true);
    if (target.empty()) {
        // A refused name is answered at once, before this function returns; otherwise the answer
        // comes with the response.
        if (done) done(false);
        return;
    }
    // The old picture goes first, so after a failed request no earlier copy remains to be taken
    // for the new one.
    files->removeFile(target);
    auto* request = new HttpRequest();
    request->setUrl(url);
    request->setTotalTimeout(documentTimeout());
    request->setMaxResponseBytes(kMaxPictureBytes);
    request->setResponseCallback([target, done = std::move(done)](HttpClient*, HttpResponse* response) {
        const std::vector<char>& body = response->getResponseData();
        const bool ok =
            response->isSucceed() && FileUtils::getInstance()->writeFile(target, body.data(), body.size());
        if (done) done(ok);
    });
    HttpClient::getInstance()->send(request);
    request->release();
}
