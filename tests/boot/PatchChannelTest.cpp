// The patch channel through the boot, against a loopback document server: a first installation's
// package series, a transfer resumed, retries, a package that does not unpack, a server that went
// back, and the progress on the bar; and the downloader's own message order.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "boot/BootKit.h"
#include "boot/LoadingLayer.h"
#include "boot/PatchDownloader.h"
#include "engine/FileUtils.h"
#include "engine/ProgressTimer.h"
#include "engine/UserDefault.h"
#include "support/ZipWriter.h"
#include "ui/WidgetKit.h"

namespace {

// Folder of the two version files, dlversion and first_dl, and of the numbered patches such as
// dl41.zip. The full packages of a first installation, fdl1.zip and up, sit under kFull.
constexpr const char* kPatch = "/down/velquarion/velquarion/patch/";
constexpr const char* kFull = "/down/velquarion/velquarion/full/";
// SetUp stores this text and the next in the string table, so a test can tell by its text which
// popup the boot stopped at.
constexpr const char* kNetworkText = "Check the network and try again";
constexpr const char* kWentBackText = "The server holds older data";

std::string path(const char* folder, const std::string& name) { return std::string(folder) + name; }

engine::UserDefault* settings() { return engine::UserDefault::getInstance(); }

// Fixture for boots that patch themselves. Tests put documents on the loopback server, run the
// boot or a downloader against them, then compare the requested paths, the saved settings and the
// unpacked files with what they expect.
class PatchChannel : public bootkit::BootKit {
protected:
    // The strings go in before any boot runs, since the popups are looked up by them. A failed
    // ASSERT here makes gtest skip the test body.
    void SetUp() override {
        BootKit::SetUp();
        uikit::putString(5080, kNetworkText);
        uikit::putString(5083, kWentBackText);
        ASSERT_TRUE(server.start());
    }

    // A package holding "patched/<name>.txt" (and `filler` bytes that do not deflate away).
    std::string package(const std::string& name, size_t filler = 0) const {
        // The noise comes from a fixed seed, so each run builds the same bytes. Zeros would
        // deflate to almost nothing, and a slow transfer would then be over in one piece.
        std::string noise(filler, '\0');
        uint32_t seed = 7;
        for (char& c : noise) {
            seed = seed * 1103515245u + 12345u;
            // The top byte is used because the low bits of such a generator repeat after a few
            // rounds. From seed 7 the first product wraps to 3429651764, whose top byte is 204.
            c = static_cast<char>(seed >> 24);
        }
        // Each call uses the same file name and reads the archive straight back, so the returned
        // string is the package and the file is only a step on the way.
        const std::string zip = f.h.tempDir() + "/built.zip";
        // EXPECT rather than ASSERT: a fatal gtest assertion needs a function returning void, and
        // this one returns the bytes.
        EXPECT_TRUE(
            vqtest::writeZip(zip, {{"patched/" + name + ".txt", name}, {"patched/filler.bin", noise}}));
        std::ifstream in(zip, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string writable(const std::string& name) const {
        return engine::FileUtils::getInstance()->getWritablePath() + name;
    }
    std::string tempPackage() const { return writable(PatchDownloader::kTempPackage); }
    // Keeps the request order and drops the version files, which lie under the same root but do
    // not end in .zip. A package fetched twice is listed twice, which is how a repeated transfer
    // shows.
    std::vector<std::string> packagesFetched() const {
        std::vector<std::string> out;
        for (const std::string& p : fetched("/down/"))
            if (p.find(".zip") != std::string::npos) out.push_back(p);
        return out;
    }
    // Adds up both version files, so a first installation that asks once for each counts 2.
    size_t versionFetches() const {
        return fetched(path(kPatch, "dlversion")).size() + fetched(path(kPatch, "first_dl")).size();
    }
    // Serves `content` in 2 KB pieces, 5 ms apart, with its length announced.
    void serveSlowly(const std::string& at, const std::string& content) {
        // The handler and the provider run after this function has returned, so each holds its own
        // copy of the content. 96 KB of filler makes at least 48 pieces, or about a quarter of a
        // second.
        putHandler(at, [this, content](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(content.size(), "application/zip",
                                     [this, content](size_t offset, size_t length, httplib::DataSink& sink) {
                                         // The length given is what is still to be sent, so the
                                         // last piece may be shorter than 2048 bytes and nothing
                                         // is read past the end.
                                         const size_t n = std::min<size_t>(length, 2048);
                                         sink.write(content.data() + offset, n);
                                         // The result of the sleep is also the provider's result,
                                         // and httplib drops the response when a provider returns
                                         // false.
                                         return docs.sleepFor(std::chrono::milliseconds(5));
                                     });
        });
    }
};

}  // namespace

TEST_F(PatchChannel, PackagesRetriesAndProgressByCase) {
    // One launch: what is saved and served before it, what to do at a popup on the way, and what
    // must hold at the end.
    struct Case {
        const char* name;
        // Written over the loop's defaults, so a case that gives no "current-version-code" starts
        // from 5.
        std::vector<std::pair<const char*, std::string>> settings;
        std::vector<std::pair<std::string, std::string>> files;
        std::string leftPackage;            // a temporary package an earlier launch left behind
        std::string slowPackage;            // a path served slowly, for the progress bar
        // When set, a popup must come, and the boot must then reach a second stop after its OK.
        // Null means the first stop is the end.
        std::function<void()> atPopup;      // runs at the first popup, whose OK is then pressed
        std::vector<std::string> packages;  // the packages fetched, in order
        size_t versionChecks;               // fetches of a version file (0: not checked)
        std::string current;                // "current-version-code" at the end
        const char* popupText;              // the popup the boot ends at; null: it reached the terms
        std::function<void()> check;        // more checks at the end
    };
    // Filled by the loop's stop condition and read by the last case's check through a reference,
    // so it has to outlive the table of cases.
    std::vector<float> progress;  // the bar's values, one per change
    // A stored number that does not start with a digit reads as none: the first installation.
    auto firstInstallOver = [&](const char* name, const char* stored) {
        // The document "1_40" announces one full package that brings the game to version 40. As
        // dlversion also says 40, no patch follows, and the two version fetches are one of each
        // file.
        return Case{
            name,
            {{"current-version-code", stored}},
            {{path(kPatch, "first_dl"), "1_40"},
             {path(kFull, "fdl1.zip"), package("n1")},
             {path(kPatch, "dlversion"), "40"}},
            "",
            "",
            nullptr,
            {path(kFull, "fdl1.zip")},
            2,
            "40",
            nullptr,
            [&] {
                // The total of 2 alone would also fit two fetches of dlversion; this pins one of
                // them to first_dl.
                EXPECT_EQ(fetched(path(kPatch, "first_dl")).size(), 1u);
                EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(writable("patched/n1.txt")));
                EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(tempPackage()));
            }};
    };
    // The number before a case's end version counts its version checks. In the fourth case "12abc"
    // is read as 12, so the server's 13 asks for dl13.zip alone.
    const Case cases[] = {
        firstInstallOver("stored -5", "-5"),
        firstInstallOver("stored -5abc", "-5abc"),
        firstInstallOver("stored x", "x"),
        {"a stored number with text after its digits is that number",
         {{"current-version-code", "12abc"}},
         {{path(kPatch, "dlversion"), "13"}, {path(kPatch, "dl13.zip"), package("p13")}},
         "",
         "",
         nullptr,
         {path(kPatch, "dl13.zip")},
         1,
         "13",
         nullptr,
         nullptr},
        {"first installation: three full packages, then two patches",
         {{"current-version-code", "0"}},
         {{path(kPatch, "first_dl"), "3_40"},
          {path(kFull, "fdl1.zip"), package("f1")},
          {path(kFull, "fdl2.zip"), package("f2")},
          {path(kFull, "fdl3.zip"), package("f3")},
          {path(kPatch, "dlversion"), "42"},
          {path(kPatch, "dl41.zip"), package("p41")},
          {path(kPatch, "dl42.zip"), package("p42")}},
         "",
         "",
         nullptr,
         {path(kFull, "fdl1.zip"), path(kFull, "fdl2.zip"), path(kFull, "fdl3.zip"), path(kPatch, "dl41.zip"),
          path(kPatch, "dl42.zip")},
         0,
         "42",
         nullptr,
         [&] {
             // The default is true, so false can only come from a stored value.
             EXPECT_FALSE(settings()->getBoolForKey("FirstPatch", true));
             // This key keeps 40, the number from "3_40", although the two patches have since
             // moved the current version on to 42.
             EXPECT_EQ(settings()->getIntegerForKey("write-version-code", 0), 40);
             for (const char* n : {"f1", "f2", "f3", "p41", "p42"})
                 EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(writable("patched/") + n + ".txt"))
                     << n;
         }},
        {"a transfer that finished before the app ended is unpacked, not fetched again",
         {{"downloaded-version-code", "6"}},
         {{path(kPatch, "dlversion"), "6"}, {path(kPatch, "dl6.zip"), "never asked for"}},
         package("r6"),
         "",
         nullptr,
         {},
         1,
         "6",
         nullptr,
         [&] {
             // The served dl6.zip is plain text, so this file can only have come out of the
             // package left on disk.
             EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(writable("patched/r6.txt")));
             EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(tempPackage()));
         }},
        {"four failed checks bring the popup; after its OK two more attempts",
         {},
         {},
         "",
         "",
         [&] { EXPECT_EQ(versionFetches(), 4u); },
         {},
         6,
         "5",
         kNetworkText,
         nullptr},
        {"a package that does not unpack is fetched again by the recheck",
         {},
         {{path(kPatch, "dlversion"), "6"}, {path(kPatch, "dl6.zip"), "not a zip at all"}},
         "",
         "",
         [&] {
             // The default "unset" tells a key stored as an empty text from one that is missing:
             // the mark must be there and empty.
             EXPECT_EQ(settings()->getStringForKey("downloaded-version-code", "unset"), "");
             EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(tempPackage()));
             // The good package replaces the bad one while the popup is still open, so the recheck
             // started by its OK finds it. Both fetches ask for the same path, hence two equal
             // entries in the expected list.
             putFile(path(kPatch, "dl6.zip"), package("g6"));
         },
         {path(kPatch, "dl6.zip"), path(kPatch, "dl6.zip")},
         2,
         "6",
         nullptr,
         [&] { EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(writable("patched/g6.txt"))); }},
        {"a server that went back gets no transfer and the popup",
         {{"current-version-code", "7"}},
         {{path(kPatch, "dlversion"), "5"}, {path(kPatch, "dl0.zip"), package("old")}},
         "",
         "",
         nullptr,
         {},
         1,
         "7",
         kWentBackText,
         [&] { EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(writable("patched/old.txt"))); }},
        {"the bar follows the transfer",
         {},
         {{path(kPatch, "dlversion"), "6"}},
         "",
         path(kPatch, "dl6.zip"),
         nullptr,
         {path(kPatch, "dl6.zip")},
         1,
         "6",
         nullptr,
         [&] {
             // Stops the check here on an empty list, since back() below needs at least one value.
             ASSERT_FALSE(progress.empty());
             EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
             EXPECT_EQ(progress.back(), 100.f);
             // Start and end values alone would pass the checks above; three values in between
             // show that the bar moved during the transfer.
             EXPECT_GE(
                 std::count_if(progress.begin(), progress.end(), [](float p) { return p > 0 && p < 100; }),
                 3);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh launch: no documents, no settings but the case's, an empty writable folder.
        {
            // The braces give the lock back before the documents of this case are put in and the
            // boot starts.
            std::lock_guard<std::mutex> g(lock);
            files.clear();
            handlers.clear();
        }
        // Requests of the case before would otherwise count in this one's package list and version
        // checks.
        forgetFetched();
        // The boot saves its version numbers and marks, so without this a case would start from
        // the version the last one ended at.
        for (const char* key :
             {"current-version-code", "downloaded-version-code", "FirstPatch", "write-version-code"})
            settings()->deleteValueForKey(key);
        // An ordinary installed game at version 5, for which a dlversion of 6 means one patch,
        // dl6.zip. The case's own settings come after it and win.
        settings()->setStringForKey("current-version-code", "5");
        for (const auto& [key, value] : c.settings) settings()->setStringForKey(key, value);
        // A package still lying here could be taken for a transfer that an earlier launch
        // finished.
        engine::FileUtils::getInstance()->removeFile(tempPackage());
        if (!c.leftPackage.empty()) {
            // The unnamed stream is closed at the end of this statement, so the whole package is
            // on disk before the boot looks for it.
            std::ofstream(tempPackage(), std::ios::binary) << c.leftPackage;
        }
        for (const auto& [at, content] : c.files) putFile(at, content);
        if (!c.slowPackage.empty()) serveSlowly(c.slowPackage, package("s6", 96 * 1024));
        progress.clear();

        f.h.runScene(LoadingLayer::scene());
        CustomPopup* seen = nullptr;
        // True once the boot shows the terms or a popup other than the one already answered. It
        // also samples the bar each time it is asked, which is how the progress list is filled.
        auto stopped = [&] {
            if (!boot()) return false;
            // A value is added only when it differs from the last one, so frames without progress
            // leave no entry.
            if (engine::ProgressTimer* bar = boot()->getProgressBar();
                bar && (progress.empty() || progress.back() != bar->getPercentage()))
                progress.push_back(bar->getPercentage());
            CustomPopup* p = f.popup(boot());
            return boot()->getAgreement() != nullptr || (p != nullptr && p != seen);
        };
        ASSERT_TRUE(stepUntil(stopped, 4000));
        if (c.atPopup) {
            ASSERT_NE(f.popup(boot()), nullptr);
            c.atPopup();
            // Remembered so that the wait after OK does not end at once on this same popup.
            seen = f.popup(boot());
            f.h.advance(0.5f);
            seen->getOkItem()->activate();
            ASSERT_TRUE(stepUntil(stopped, 4000));
        }
        EXPECT_EQ(packagesFetched(), c.packages);
        // The three-package case gives 0 because its number of checks is left open; its package
        // list still pins the order.
        if (c.versionChecks) {
            EXPECT_EQ(versionFetches(), c.versionChecks);
        }
        EXPECT_EQ(settings()->getStringForKey("current-version-code"), c.current);
        if (c.popupText) {
            ASSERT_NE(f.popup(boot()), nullptr);
            EXPECT_TRUE(f.h.firstByText(c.popupText) != nullptr);
            EXPECT_EQ(boot()->getAgreement(), nullptr);
        } else {
            EXPECT_NE(boot()->getAgreement(), nullptr);
        }
        // Run before the boot is replaced, while its popup and bar can still be looked at.
        if (c.check) c.check();
        // An empty layer takes the boot off the stage, so the next case does not wait on the old
        // one.
        f.h.runLayer(engine::Layer::create());
    }
}

namespace {

// Records the delegate calls as short texts.
struct Recorder : PatchDownloaderDelegate {
    // Must be set before the transfer can succeed, as onSuccess reads through it.
    PatchDownloader* downloader = nullptr;
    std::vector<std::string> calls;
    std::vector<int> progress;
    std::string downloadedAtFull = "none";  // "downloaded-version-code" when 100 % arrived
    // Starts true, so a false at the end shows that onSuccess ran and found the worker done.
    bool runningAtSuccess = true;
    bool succeeded = false;

    void onError(int code) override { calls.push_back("error " + std::to_string(code)); }
    // Only 100 joins the ordered list. How many smaller percentages arrive depends on timing, so
    // they are kept apart and an exact comparison of the calls stays possible.
    void onProgress(int percent) override {
        progress.push_back(percent);
        if (percent == 100) {
            calls.push_back("100");
            // Read inside the callback, because by the end of the transfer the setting has changed
            // again.
            downloadedAtFull = settings()->getStringForKey("downloaded-version-code");
        }
    }
    void onSuccess() override {
        calls.push_back("success");
        runningAtSuccess = downloader->isRunning();
        succeeded = true;
    }
    void onUnCompress() override { calls.push_back("unpack"); }
    // A version document of just "6" arrives as 6 and 0 and is recorded as "number 6_0".
    void onPatchNumber(int newest, int second) override {
        calls.push_back("number " + std::to_string(newest) + "_" + std::to_string(second));
    }
};

}  // namespace

TEST_F(PatchChannel, FullPercentArrivesOnceBeforeTheDownloadedMarkAndTheWorkerIsDoneAtSuccess) {
    putFile(path(kPatch, "dlversion"), "6");
    serveSlowly(path(kPatch, "dl6.zip"), package("d6", 64 * 1024));
    // A marker value: if it is still there when 100 arrives, the downloader has not yet written
    // its own mark.
    settings()->setStringForKey("downloaded-version-code", "earlier");
    // Never destroyed, as in the game: its pump stays scheduled.
    auto* downloader =
        new PatchDownloader(docs.url(path(kPatch, "dl6.zip")), docs.url(path(kPatch, "dlversion")),
                            engine::FileUtils::getInstance()->getWritablePath());
    Recorder rec;
    rec.downloader = downloader;
    downloader->setDelegate(&rec);
    ASSERT_TRUE(downloader->update());
    EXPECT_FALSE(downloader->update());  // a check is out already
    ASSERT_TRUE(stepUntil([&] { return rec.succeeded; }, 4000));
    // The recorder lives on this test's stack and the downloader lives on, so the delegate is
    // taken away before the recorder goes.
    downloader->setDelegate(nullptr);

    EXPECT_EQ(rec.calls, (std::vector<std::string>{"number 6_0", "100", "unpack", "success"}));
    EXPECT_EQ(rec.downloadedAtFull, "earlier");
    // After success the mark is stored as an empty text, not deleted, or the default "unset" would
    // come back.
    EXPECT_EQ(settings()->getStringForKey("downloaded-version-code", "unset"), "");
    EXPECT_FALSE(rec.runningAtSuccess);
    EXPECT_EQ(std::count(rec.progress.begin(), rec.progress.end(), 100), 1);
    EXPECT_TRUE(std::is_sorted(rec.progress.begin(), rec.progress.end()));
    EXPECT_GE(rec.progress.size(), 4u);
    EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(writable("patched/d6.txt")));
}
