#include "boot/PatchDownloader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "core/AppConfig.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "engine/Scheduler.h"
#include "engine/Unzip.h"
#include "engine/UserDefault.h"

using namespace engine;

namespace {

// A package transfer has no total cap; this only keeps the number finite.
constexpr double kNoTotalCap = 30.0 * 24 * 3600;
constexpr size_t kMaxDocumentBytes = 1u << 20;

class PatchPump : public Ref {
public:
    explicit PatchPump(PatchDownloader* owner) : owner_(owner) {}
    void tick(float) { owner_->pump(); }

private:
    PatchDownloader* owner_;
};

double documentTimeout() {
    const double t = std::atof(AppConfig::get(AppConfig::kDocumentTimeout).c_str());
    return t > 0 ? t : 15.0;
}

}  // namespace

PatchDownloader::PatchDownloader(const std::string& packageUrl, const std::string& versionFileUrl,
                                 const std::string& storagePath)
    : m_strPackageUrl(packageUrl), m_strVersionFileUrl(versionFileUrl) {
    setStoragePath(storagePath);
    auto* pump = new PatchPump(this);
    m_pPump = pump;
    Director::getInstance()->getScheduler()->scheduleSelector(schedule_selector(PatchPump::tick), pump, 0.f,
                                                              false);
}

void PatchDownloader::setStoragePath(const std::string& path) {
    m_strStoragePath = path;
    if (!m_strStoragePath.empty() && m_strStoragePath.back() != '/') m_strStoragePath += '/';
}

bool PatchDownloader::update() {
    m_nLastCheckError = -1;
    if (m_bRunning.load() || m_strVersionFileUrl.empty() || m_strPackageUrl.empty() ||
        m_strPackageUrl.find(".zip") == std::string::npos)
        return false;
    if (!checkUpdate()) return false;
    m_strDownloadedVersion = UserDefault::getInstance()->getStringForKey("downloaded-version-code");
    m_bRunning = true;
    std::thread([this] { work(); }).detach();
    return true;
}

bool PatchDownloader::checkUpdate() {
    HttpTimeouts t;
    t.connect = m_nConnectionTimeout;
    t.total = documentTimeout();
    std::string text;
    const HttpTransferResult r = HttpClient::getBlocking(m_strVersionFileUrl, t, 4096, text);
    if (!r.succeeded || r.responseCode < 200 || r.responseCode >= 300) {
        m_nLastCheckError = kNetwork;
        return false;
    }
    m_strVersion = text;
    // The comparison below is on the whole text; the numbers come from the trimmed text.
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t' || text[b] == '\r' || text[b] == '\n')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t' || text[e - 1] == '\r' || text[e - 1] == '\n'))
        --e;
    const std::string trimmed = text.substr(b, e - b);
    auto leading = [](const std::string& s) {
        long long v = 0;
        for (char c : s) {
            if (c < '0' || c > '9') break;
            v = v * 10 + (c - '0');
            if (v > 1000000000) break;
        }
        return static_cast<int>(v);
    };
    const size_t us = trimmed.find('_');
    const int n = leading(trimmed.substr(0, us));
    const int m = us == std::string::npos ? 0 : leading(trimmed.substr(us + 1));
    if (m_pDelegate) m_pDelegate->onPatchNumber(n, m);
    // Whitespace around the version text does not make it a new version.
    if (UserDefault::getInstance()->getStringForKey("current-version-code") == trimmed) {
        m_nLastCheckError = kNoNewVersion;
        setSearchPath();
        return false;
    }
    m_strVersion = trimmed;
    return true;
}

bool PatchDownloader::downLoad() {
    const std::string path = tempPath();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        push(3, kCreateFile);
        return false;
    }
    ::close(fd);
    push(2, 0);
    HttpTimeouts t;
    t.connect = m_nConnectionTimeout;
    t.total = kNoTotalCap;
    const HttpTransferResult r = HttpClient::downloadToFile(m_strPackageUrl, path, t);
    if (!r.succeeded || r.responseCode < 200 || r.responseCode >= 300) {
        push(3, kNetwork);
        return false;
    }
    push(1, 0);
    push(2, 100);
    return true;
}

bool PatchDownloader::uncompress() {
    return unzipToDirectory(tempPath(), m_strStoragePath) == UnzipResult::Ok;
}

void PatchDownloader::work() {
    if (m_strDownloadedVersion != m_strVersion && !downLoad()) {
        m_bRunning = false;  // the error is already queued; the pump reads no state of the worker
        return;
    }
    const bool ok = uncompress();
    m_bRunning = false;
    if (ok)
        push(0, 0);
    else
        push(3, kUncompress);
}

void PatchDownloader::setSearchPath() {
    // The storage folder is the writable folder, which the engine already searches first.
    FileUtils* files = FileUtils::getInstance();
    if (m_strStoragePath != files->getWritablePath()) files->addSearchPath(m_strStoragePath);
}

void PatchDownloader::push(int kind, int value) {
    std::lock_guard<std::mutex> g(m_lock);
    m_queue.push_back({kind, value});
}

void PatchDownloader::pump() {
    Message msg{};
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (m_queue.empty()) return;
        // A progress message with a newer one behind it is stale.
        for (size_t i = 0; i + 1 < m_queue.size();) {
            bool newer = false;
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
            if (m_pDelegate) m_pDelegate->onError(msg.value);
            break;
    }
}

std::string PatchDownloader::checkWebEvent(const std::string& url) {
    HttpTimeouts t;
    t.total = documentTimeout();
    std::string text;
    const HttpTransferResult r = HttpClient::getBlocking(url, t, kMaxDocumentBytes, text);
    if (!r.succeeded || r.responseCode < 200 || r.responseCode >= 300) {
        std::puts("Failed Get XML.");
        return {};
    }
    return text;
}

bool PatchDownloader::downloadImage(const std::string& url, const std::string& fileName) {
    FileUtils* files = FileUtils::getInstance();
    const std::string target = FileUtils::joinChecked(files->getWritablePath(), fileName, true);
    if (target.empty()) return false;
    files->removeFile(target);
    HttpTimeouts t;
    t.total = documentTimeout();
    const HttpTransferResult r = HttpClient::downloadToFile(url, target, t, 8u << 20);
    return r.succeeded && r.responseCode >= 200 && r.responseCode < 300;
}
