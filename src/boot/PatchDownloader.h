#pragma once
// The patch channel's downloader: a blocking version check on the main thread, one package transfer
// and unzip on a worker thread, and a main-thread message pump (scheduled every frame) that reports
// to the delegate. Also the two plain fetches of the boot documents. Created by the boot scene and
// never destroyed (the pump stays scheduled for the rest of the process).

#include <atomic>
#include <deque>
#include <mutex>
#include <string>

#include "engine/Ref.h"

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

    PatchDownloader(const std::string& packageUrl, const std::string& versionFileUrl,
                    const std::string& storagePath);

    void setStoragePath(const std::string& path);
    void setPackageUrl(const std::string& url) { m_strPackageUrl = url; }
    void setVersionFileUrl(const std::string& url) { m_strVersionFileUrl = url; }
    void setDelegate(PatchDownloaderDelegate* delegate) { m_pDelegate = delegate; }
    PatchDownloaderDelegate* getDelegate() const { return m_pDelegate; }
    void setConnectionTimeout(unsigned seconds) { m_nConnectionTimeout = seconds; }
    const std::string& getPackageUrl() const { return m_strPackageUrl; }
    const std::string& getVersionFileUrl() const { return m_strVersionFileUrl; }
    const std::string& getStoragePath() const { return m_strStoragePath; }

    // True when a package transfer was started; otherwise lastCheckError() tells why (-1: refused).
    bool update();
    bool checkUpdate();
    bool downLoad();
    bool uncompress();
    void setSearchPath();
    bool isRunning() const { return m_bRunning.load(); }
    // The error the last checkUpdate found on the main thread (1 or 2), -1 for none.
    int lastCheckError() const { return m_nLastCheckError; }

    // Plain fetches of the boot documents: the whole text (empty on failure, "Failed Get XML."
    // logged), and a picture into a plain file name of the writable folder.
    std::string checkWebEvent(const std::string& url);
    bool downloadImage(const std::string& url, const std::string& fileName);

    // The pump's frame: handles at most one queued message.
    void pump();

private:
    struct Message {
        int kind;  // 0 success, 1 downloaded, 2 progress, 3 error
        int value;
    };
    void push(int kind, int value);
    void work();
    std::string tempPath() const { return m_strStoragePath + kTempPackage; }

    std::string m_strStoragePath;
    std::string m_strVersion;
    std::string m_strPackageUrl;
    std::string m_strVersionFileUrl;
    std::string m_strDownloadedVersion;
    std::mutex m_lock;
    std::deque<Message> m_queue;
    std::atomic<bool> m_bRunning{false};
    unsigned m_nConnectionTimeout = 0;
    int m_nLastCheckError = -1;
    PatchDownloaderDelegate* m_pDelegate = nullptr;
    engine::Ref* m_pPump = nullptr;
};
