// The checked unzip helper: real archives written by the test, hostile ones included.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Unzip.h"
#include "support/EngineHarness.h"
#include "support/ZipWriter.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// These tests write archives into a scratch folder, run unzipToDirectory or ZipReader on them, and
// judge both the result and what is left on disk. The small helpers read and write raw bytes, list
// a folder tree and build repeatable content. The fixture supplies the paths, which all lie under
// the harness's temporary folder. Extraction tests list the destination or the whole scratch
// folder, so stray files count as failures; reader tests check the returned bytes and the order of
// entries instead.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The temporary stream closes at the end of the statement, so the bytes are on file before a
// caller opens the path. Truncation matters because tests reuse one archive path.
void writeRaw(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Every path below `root`, relative to it.
std::set<std::string> listTree(const std::string& root) {
    std::set<std::string> out;
    // With an error code, a missing root ends the loop at once instead of throwing, so an absent
    // folder and an empty one both give an empty set.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        out.insert(fs::relative(it->path(), root).string());
    return out;
}

std::string text(size_t size, char seed) {
    std::string s(size, '\0');
    // The i / 97 term shifts the pattern every 97 bytes; without it the text would repeat every
    // 61. Offsets from the seed run 0, 31, 1 for i = 0, 1, 2, and 19 at i = 97.
    for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>(seed + (i * 31 + i / 97) % 61);
    return s;
}

// A scratch folder holding the archive ("in.zip") and the destination ("out"); anything the helper
// writes outside "out" shows up in the scratch folder's listing.
class UnzipTest : public ::testing::Test {
protected:
    std::string scratch() const { return harness.tempDir() + "/scratch"; }
    std::string zipPath() const { return scratch() + "/in.zip"; }
    std::string dest() const { return scratch() + "/out"; }
    // Only the scratch folder is made here. "out" is left to the helper, so a test can tell
    // whether a refused archive created it.
    void SetUp() override { ASSERT_TRUE(FileUtils::getInstance()->createDirectory(scratch())); }

    vqtest::EngineHarness harness;
};

TEST_F(UnzipTest, UnpacksFilesAndFoldersWithPrivateFolderModes) {
    // The explicit length is needed because the first byte is a NUL, which would otherwise end the
    // literal and give an empty string.
    const std::string blob("\x00\x01\xfe\xff zip", 8);
    const std::string big = text(300000, 'A');
    // Only "images/" has a folder entry of its own; "images/ui" and "tables" must be created from
    // the paths of the files in them.
    ASSERT_TRUE(vqtest::writeZip(zipPath(), {{"top.txt", "top"},
                                             {"images/", ""},
                                             {"images/ui/icon.bin", blob},
                                             {"tables/big.tbl", big},
                                             {"empty.txt", ""}}));
    ASSERT_EQ(unzipToDirectory(zipPath(), dest()), UnzipResult::Ok);
    EXPECT_EQ(readFile(dest() + "/top.txt"), "top");
    EXPECT_EQ(readFile(dest() + "/images/ui/icon.bin"), blob);
    EXPECT_EQ(readFile(dest() + "/tables/big.tbl"), big);
    EXPECT_EQ(readFile(dest() + "/empty.txt"), "");
    // The listing holds folders as well as files and must match exactly, so a leftover temporary
    // file would fail here.
    EXPECT_EQ(listTree(dest()), (std::set<std::string>{"top.txt", "images", "images/ui", "images/ui/icon.bin",
                                                       "tables", "tables/big.tbl", "empty.txt"}));
    // The empty suffix checks the destination folder itself.
    for (const char* folder : {"", "/images", "/images/ui", "/tables"}) {
        struct stat st {};
        ASSERT_EQ(::stat((dest() + folder).c_str(), &st), 0) << folder;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
    }
}

TEST_F(UnzipTest, HostileNameRefusesTheWholeArchiveAndWritesNothing) {
    // The absolute name points into the scratch folder, so a fault would show up there.
    const std::string absolute = scratch() + "/abs.txt";
    // "./dot.txt" and "a//b.txt" would still land inside the destination, yet they must be refused
    // too. The last two names end in a slash, so folder entries are held to the same rule.
    const std::string names[] = {
        "../escape.txt", absolute, "a/../../escape.txt", "a\\..\\escape.txt", "./dot.txt",
        "a//b.txt",      "../",    "dir/../../x/"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // The hostile entry sits between two good ones: a helper that checked each name just
        // before writing it would already have left good.txt behind.
        ASSERT_TRUE(
            vqtest::writeZip(zipPath(), {{"good.txt", "fine"}, {name, "evil"}, {"after.txt", "fine"}}));
        EXPECT_EQ(unzipToDirectory(zipPath(), dest()), UnzipResult::UnsafeEntry);
        EXPECT_EQ(listTree(scratch()), std::set<std::string>{"in.zip"});
        // This path is beside the scratch folder, where the listing above cannot see it.
        EXPECT_FALSE(fs::exists(harness.tempDir() + "/escape.txt"));
    }
}

TEST_F(UnzipTest, BrokenArchivesFailClearlyAndLeaveNoFile) {
    const std::string content = text(50000, 'a');
    ASSERT_TRUE(vqtest::writeZip(zipPath(), {{"data.txt", content}}));
    const std::string whole = readFile(zipPath());
    ASSERT_GT(whole.size(), 100u);

    // The entry's compressed bytes start after the 30-byte local header, its name and extra field.
    const auto u16 = [&whole](size_t at) {
        // The header stores 16-bit numbers low byte first. The casts to uint8_t keep bytes above
        // 127 from turning negative and spoiling the combined value.
        return static_cast<size_t>(static_cast<uint8_t>(whole[at]) | static_cast<uint8_t>(whole[at + 1])
                                                                         << 8);
    };
    const size_t dataStart = 30 + u16(26) + u16(28);
    std::string flipped = whole;
    // The damage starts 40 bytes into the compressed data and leaves the headers intact, so the
    // archive still opens and the fault shows only on extraction.
    for (size_t i = dataStart + 40; i < dataStart + 60; ++i)
        flipped[i] = static_cast<char>(flipped[i] ^ 0x5a);
    // Intact data under a wrong checksum, the same in both headers: only the CRC check catches it.
    std::string wrongCrc = whole;
    const size_t central = whole.find(std::string("PK\x01\x02", 4));
    ASSERT_NE(central, std::string::npos);
    // The CRC field is at offset 14 in the local header and 16 in the central one. Changing both
    // alike keeps the headers in agreement.
    for (size_t at : {size_t{14}, central + 16}) wrongCrc[at] = static_cast<char>(wrongCrc[at] ^ 0x01);

    struct Case {
        const char* what;
        std::string bytes;
        UnzipResult expected;
    };
    // A zip is opened through the records at its end, so both cuts fail at opening, while bad data
    // or a bad checksum is found only when the entry is unpacked.
    const Case cases[] = {
        {"cut in half", whole.substr(0, whole.size() / 2), UnzipResult::OpenFailed},
        {"central directory cut", whole.substr(0, whole.size() - 30), UnzipResult::OpenFailed},
        {"not a zip", "just some text, no archive at all", UnzipResult::OpenFailed},
        {"empty file", "", UnzipResult::OpenFailed},
        {"corrupt data", flipped, UnzipResult::Corrupt},
        {"wrong checksum", wrongCrc, UnzipResult::Corrupt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeRaw(zipPath(), c.bytes);
        EXPECT_EQ(unzipToDirectory(zipPath(), dest()), c.expected);
        // Not even a temporary file: the destination is empty or absent.
        for (const std::string& p : listTree(scratch())) EXPECT_TRUE(p == "in.zip" || p == "out") << p;
    }
    EXPECT_EQ(unzipToDirectory(scratch() + "/missing.zip", dest()), UnzipResult::OpenFailed);
}

TEST_F(UnzipTest, SizeCapsRefuseBeforeAnythingIsWritten) {
    ASSERT_TRUE(vqtest::writeZip(zipPath(), {{"small.txt", text(100, 'a')}, {"large.txt", text(5000, 'b')}}));
    // The third argument caps a single entry and the fourth the total. Here 5000 exceeds 4999; on
    // the next line the entry fits, but 100 + 5000 = 5100 exceeds 5099.
    EXPECT_EQ(unzipToDirectory(zipPath(), dest(), 4999), UnzipResult::TooLarge);
    EXPECT_EQ(unzipToDirectory(zipPath(), dest(), 5000, 5099), UnzipResult::TooLarge);
    EXPECT_EQ(listTree(scratch()), std::set<std::string>{"in.zip"});
    // Sizes exactly equal to both caps are accepted.
    EXPECT_EQ(unzipToDirectory(zipPath(), dest(), 5000, 5100), UnzipResult::Ok);
}

// A file size limit makes writes fail the way a full disk does.
TEST_F(UnzipTest, FailedWriteIsWriteFailedAndLeavesNoFile) {
    ASSERT_TRUE(vqtest::writeZip(zipPath(), {{"big.bin", text(200000, 'c')}}));
    ASSERT_TRUE(FileUtils::getInstance()->createDirectory(dest()));
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Writing past the limit raises SIGXFSZ, which by default kills the process. Ignored, it lets
    // the write fail with an error instead, so this must come before the limit is lowered.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit drops; the hard limit stays, so the old value can be restored without
    // privileges.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked after the limit is restored, because the limit covers the
    // whole process, including any file the test framework writes.
    const UnzipResult result = unzipToDirectory(zipPath(), dest());
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(result, UnzipResult::WriteFailed);
    EXPECT_TRUE(listTree(dest()).empty());

    // A destination that cannot be a folder.
    writeRaw(scratch() + "/plain", "x");
    // "plain" is a regular file, so no folder can be created beneath it.
    EXPECT_EQ(unzipToDirectory(zipPath(), scratch() + "/plain/out"), UnzipResult::WriteFailed);
}

TEST_F(UnzipTest, ReaderListsAndReadsEntries) {
    const std::string blob("a\0b", 3);
    ASSERT_TRUE(vqtest::writeZip(zipPath(), {{"one.txt", "first"}, {"dir/", ""}, {"dir/two.bin", blob}}));
    ZipReader reader;
    ASSERT_TRUE(reader.open(zipPath()));
    EXPECT_EQ(reader.entryNames(), (std::vector<std::string>{"one.txt", "dir/", "dir/two.bin"}));
    EXPECT_TRUE(reader.hasEntry("dir/two.bin"));
    EXPECT_FALSE(reader.hasEntry("DIR/two.bin"));
    // The name has a NUL after "one.txt"; a comparison that stopped there would wrongly find the
    // entry.
    EXPECT_FALSE(reader.hasEntry(std::string("one.txt\0x", 9)));

    std::vector<uint8_t> out;
    ASSERT_TRUE(reader.readEntry("dir/two.bin", out));
    EXPECT_EQ(std::string(out.begin(), out.end()), blob);
    // "first" is 5 bytes long, so a cap of 5 passes and a cap of 4 fails. The failed read must
    // also empty the buffer, which still holds the earlier result.
    EXPECT_TRUE(reader.readEntry("one.txt", out, 5));
    EXPECT_FALSE(reader.readEntry("one.txt", out, 4));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(reader.readEntry("missing", out));
    reader.close();
    EXPECT_FALSE(reader.isOpen());
    EXPECT_FALSE(reader.readEntry("one.txt", out));

    writeRaw(scratch() + "/bad.zip", "PK\x03\x04 not really");
    EXPECT_FALSE(reader.open(scratch() + "/bad.zip"));
    EXPECT_FALSE(reader.open(scratch() + "/missing.zip"));
}

TEST_F(UnzipTest, ReaderRefusesACorruptEntry) {
    const std::string content = text(50000, 'k');
    ASSERT_TRUE(vqtest::writeZip(zipPath(), {{"data.txt", content}}));
    std::string bytes = readFile(zipPath());
    // The local header and the 8-byte name end at byte 38, so these bytes are meant to fall in the
    // compressed data. The directory at the end is untouched and open still succeeds.
    for (size_t i = 80; i < 100; ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x33);
    writeRaw(zipPath(), bytes);
    ZipReader reader;
    ASSERT_TRUE(reader.open(zipPath()));
    std::vector<uint8_t> out;
    EXPECT_FALSE(reader.readEntry("data.txt", out));
    EXPECT_TRUE(out.empty());
}

TEST_F(UnzipTest, ReaderVisitsEveryEntryInOrderAndRefusesADeclaredSizeItsDataDoNotFill) {
    ASSERT_TRUE(
        vqtest::writeZip(zipPath(), {{"b.txt", "one"}, {"dir/", ""}, {"a.txt", "two"}, {"b.txt", "three"}}));
    ZipReader reader;
    ASSERT_TRUE(reader.open(zipPath()));
    std::vector<std::string> seen;
    // Both "b.txt" entries must arrive with their own data, which a lookup by name could not give.
    // The order is that of the archive, not alphabetical, and the folder entry comes with empty
    // data.
    EXPECT_TRUE(reader.forEachEntry([&](const std::string& name, std::string& data) {
        seen.push_back(name + "=" + std::string(data.begin(), data.end()));
        return true;
    }));
    EXPECT_EQ(seen, (std::vector<std::string>{"b.txt=one", "dir/=", "a.txt=two", "b.txt=three"}));
    // The visitor's false stops the walk.
    int visits = 0;
    // The first visit compares 1 < 2 and goes on; the second compares 2 < 2 and stops, leaving two
    // of the four entries unvisited.
    EXPECT_FALSE(reader.forEachEntry([&](const std::string&, std::string&) { return ++visits < 2; }));
    EXPECT_EQ(visits, 2);

    // A stored entry whose header claims more bytes than it holds: minizip stops at the stored end
    // without a CRC check, so only the size comparison catches it.
    ASSERT_TRUE(vqtest::writeStoredZip(zipPath(), {{"ok.txt", "fine"}, {"short.txt", "cut"}}, {0, 300}));
    // The reader is still open on the previous archive; opening again must switch it to the new
    // one.
    ASSERT_TRUE(reader.open(zipPath()));
    std::vector<uint8_t> out;
    EXPECT_TRUE(reader.readEntry("ok.txt", out));
    EXPECT_FALSE(reader.readEntry("short.txt", out));
    seen.clear();
    // The visitor always returns true, so the false result comes from the short entry itself,
    // which fails before the visitor is called for it.
    EXPECT_FALSE(reader.forEachEntry([&](const std::string& name, std::string&) {
        seen.push_back(name);
        return true;
    }));
    EXPECT_EQ(seen, (std::vector<std::string>{"ok.txt"}));
}

}  // namespace
