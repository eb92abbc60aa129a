#pragma once
// The patch channel's downloader: a version check through the engine's HTTP worker, one package
// transfer and unzip on a worker thread of its own, and a main-thread message pump (scheduled every
// frame) that reports to the delegate. Also the two plain fetches of the boot documents, which run on
// the HTTP worker too, so no fetch ever holds the main loop. Created by the boot scene and never
// destroyed (the pump stays scheduled for the rest of the process).

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "engine/Ref.h"

namespace engine {
class HttpResponse;
}

class PatchDownloaderDelegate {
public:
    virtual ~PatchDownloaderDelegate() = default;
    virtual void onError(int code) { (void)code; }
    virtual void onProgress(int percent) { (void)percent; }
    virtual void onSuccess() {}
    virtual void onUnCompress() {}
    virtual void onPatchNumber(int newest, int second) {
        (void)newest;
        (void)second;
    }
};

class PatchDownloader {
public:
    enum ErrorCode { kCreateFile = 0, kNetwork = 1, kNoNewVersion = 2, kUncompress = 3 };
    static constexpr const char* kTempPackage = "vq_patch_package.zip";

    // How the channel reads a version number ("current-version-code", the version file's parts):
    // the decimal value of the leading digits, 0 without any ("-5", "x"), so a stored text that is
    // not a number reads as no package at all.
    static int leadingNumber(const std::string& s);

    PatchDownloader(const std::string& packageUrl, const std::string& versionFileUrl,
                    const std::string& storagePath);
    // Never while isRunning(): the transfer thread works on the downloader.
    ~PatchDownloader();
    PatchDownloader(const PatchDownloader&) = delete;
    PatchDownloader& operator=(const PatchDownloader&) = delete;

    void setStoragePath(const std::string& path);
    void setPackageUrl(const std::string& url) { m_strPackageUrl = url; }
    void setVersionFileUrl(const std::string& url) { m_strVersionFileUrl = url; }
    void setDelegate(PatchDownloaderDelegate* delegate) { m_pDelegate = delegate; }
    PatchDownloaderDelegate* getDelegate() const { return m_pDelegate; }
    void setConnectionTimeout(unsigned seconds) { m_nConnectionTimeout = seconds; }
    const std::string& getPackageUrl() const { return m_strPackageUrl; }
    const std::string& getVersionFileUrl() const { return m_strVersionFileUrl; }
    const std::string& getStoragePath() const { return m_strStoragePath; }

    // Starts a version check; true when it was started. Its outcome reaches the delegate later, on
    // the main thread: onPatchNumber, then onError(1) for a failed fetch, onError(2) when the stored
    // version is current, onSuccess when the server's newest number is below the stored one (nothing
    // is transferred), or else a package transfer on the worker. False (nothing reported) while a check
    // or a transfer runs, or when an address is missing or the package address holds no ".zip".
    bool update();
    // The version check alone: sends the fetch of the version file; false when it could not be sent.
    bool checkUpdate();
    bool downLoad();
    bool uncompress();
    void setSearchPath();
    // A package transfer or unzip runs on the worker.
    bool isRunning() const { return m_bRunning.load(); }
    // A version check is out on the HTTP worker (counted in HttpClient::getPendingCount too).
    bool isChecking() const { return m_bChecking; }

    // The plain fetches of the boot documents, through the HTTP worker; `done` runs on the main thread.
    // A document: the whole text, empty on failure ("Failed Get XML." is logged).
    void checkWebEvent(const std::string& url, std::function<void(const std::string& text)> done);
    // A picture into a plain file name of the writable folder (an existing file is deleted first).
    void downloadImage(const std::string& url, const std::string& fileName,
                       std::function<void(bool ok)> done);

    // The pump's frame: handles at most one queued message.
    void pump();

private:
    struct Message {
        int kind;  // 0 success, 1 downloaded, 2 progress, 3 error
        int value;
    };
    void push(int kind, int value);
    void work();
    // Clears the running flag, then queues the worker's last message, so an update() started from
    // that message never finds this transfer still running.
    void finish(int kind, int value);
    void onVersionFetched(engine::HttpResponse* response);
    std::string tempPath() const { return m_strStoragePath + kTempPackage; }

    std::string m_strStoragePath;
    std::string m_strVersion;
    std::string m_strPackageUrl;
    std::string m_strVersionFileUrl;
    std::string m_strDownloadedVersion;
    std::mutex m_lock;
    std::deque<Message> m_queue;
    std::atomic<bool> m_bRunning{false};
    bool m_bChecking = false;
    int m_nTransferError = kNetwork;  // worker only: why downLoad() failed
    unsigned m_nConnectionTimeout = 0;
    PatchDownloaderDelegate* m_pDelegate = nullptr;
    engine::Ref* m_pPump = nullptr;
};
