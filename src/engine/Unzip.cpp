/*
 * Reads zip archives through minizip, either into memory with ZipReader or onto disk with
 * unzipToDirectory. An open handle has one current entry, and the reading helpers work on
 * whichever entry that is, so a caller first moves there and fetches its info. Extraction makes
 * two passes: the first checks names and declared sizes without writing, the second creates
 * folders and files. Since declared sizes may not match the data, the reading helpers check the
 * real byte count again.
 */
#include "engine/Unzip.h"

#include <minizip/unzip.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <new>

#include "engine/FileUtils.h"

namespace engine {

namespace {

constexpr size_t kMaxNameBytes = 4096;
constexpr size_t kChunk = 64 * 1024;

// WriteFailed means that the sink refused the data, whatever the sink is: a short file write or a
// failed memory allocation.
enum class ReadStatus { Ok, Corrupt, TooLarge, WriteFailed };

// The current entry's name as stored (NUL bytes kept, so the path check sees them); empty (which the
// path check refuses) when the name is too long to be one of ours.
bool currentEntry(unzFile zf, std::string& name, unz_file_info64& info) {
    // One byte more than the longest accepted name, for the NUL minizip puts after it.
    char buf[kMaxNameBytes + 1];
    if (unzGetCurrentFileInfo64(zf, &info, buf, sizeof buf, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    if (info.size_filename > kMaxNameBytes)
        name.clear();
    else
        name.assign(buf, info.size_filename);
    return true;
}

bool isFolder(const std::string& name) { return !name.empty() && name.back() == '/'; }

// The name without a folder's trailing '/', as the path check wants it.
std::string relativePart(const std::string& name) {
    return isFolder(name) ? name.substr(0, name.size() - 1) : name;
}

// Streams the current entry into `sink`, checking the size against the cap and the declared size
// and the CRC at the end (minizip reports it on close, once everything was read).
ReadStatus readCurrent(unzFile zf, const unz_file_info64& info, size_t cap,
                       const std::function<bool(const char*, size_t)>& sink) {
    if (info.flag & 1u) return ReadStatus::Corrupt;  // encrypted: not something we ship
    if (info.uncompressed_size > cap) return ReadStatus::TooLarge;
    if (unzOpenCurrentFile(zf) != UNZ_OK) return ReadStatus::Corrupt;
    char buf[kChunk];
    uint64_t total = 0;
    ReadStatus status = ReadStatus::Ok;
    for (;;) {
        const int n = unzReadCurrentFile(zf, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            status = ReadStatus::Corrupt;
            break;
        }
        // Both limits are tested before the sink sees the chunk, so excess bytes are not passed
        // on. With a cap of 1000 and a declared size of 400, a total of 500 is Corrupt, while 1200
        // is TooLarge.
        total += static_cast<uint64_t>(n);
        if (total > cap) {
            status = ReadStatus::TooLarge;
            break;
        }
        if (total > info.uncompressed_size) {
            status = ReadStatus::Corrupt;
            break;
        }
        if (!sink(buf, static_cast<size_t>(n))) {
            status = ReadStatus::WriteFailed;
            break;
        }
    }
    // Runs on the failure paths too, so the entry does not stay open; an earlier failure outranks
    // what the close reports.
    const int closed = unzCloseCurrentFile(zf);
    if (status != ReadStatus::Ok) return status;
    // The total also catches an entry that ends early, for which the loop alone would have kept
    // Ok.
    if (closed != UNZ_OK || total != info.uncompressed_size) return ReadStatus::Corrupt;
    return ReadStatus::Ok;
}

std::string parentOf(const std::string& path) {
    // "a/b/c.png" gives "a/b"; a bare "c.png" gives an empty string, which the caller takes as no
    // folder to create.
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

UnzipResult toResult(ReadStatus s) {
    switch (s) {
        case ReadStatus::Ok:
            return UnzipResult::Ok;
        case ReadStatus::Corrupt:
            return UnzipResult::Corrupt;
        case ReadStatus::TooLarge:
            return UnzipResult::TooLarge;
        case ReadStatus::WriteFailed:
            return UnzipResult::WriteFailed;
    }
    return UnzipResult::Corrupt;
}

// Writes the current entry to `path` through a temporary file; nothing is left behind on failure.
UnzipResult extractCurrent(unzFile zf, const unz_file_info64& info, const std::string& path, size_t cap) {
    static std::atomic<unsigned> counter{0};
    // Sits beside the target, so the rename stays within one directory and the target name never
    // shows a half-written file. Process id and counter keep concurrent extractions apart: "a.png"
    // might become "a.png.unz42_0".
    const std::string temp = path + ".unz" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return UnzipResult::WriteFailed;
    const ReadStatus status = readCurrent(
        zf, info, cap, [f](const char* data, size_t n) { return std::fwrite(data, 1, n, f) == n; });
    // fwrite may only have filled the stdio buffer, so a full disk can first show here or at the
    // close. Both calls run regardless, and their failure counts only if the read itself was Ok.
    const bool flushed = std::fflush(f) == 0;
    const bool closed = std::fclose(f) == 0;
    UnzipResult result = toResult(status);
    if (result == UnzipResult::Ok && (!flushed || !closed)) result = UnzipResult::WriteFailed;
    // On POSIX systems this replaces an existing file of that name in one step.
    if (result == UnzipResult::Ok && std::rename(temp.c_str(), path.c_str()) != 0)
        result = UnzipResult::WriteFailed;
    if (result != UnzipResult::Ok) std::remove(temp.c_str());
    return result;
}

// Checks every name and declared size before anything is written.
UnzipResult checkArchive(unzFile zf, size_t maxEntryBytes, uint64_t maxTotalBytes) {
    uint64_t total = 0;
    int rc = unzGoToFirstFile(zf);
    while (rc == UNZ_OK) {
        std::string name;
        unz_file_info64 info{};
        if (!currentEntry(zf, name, info)) return UnzipResult::Corrupt;
        if (!FileUtils::isSafeRelativePath(relativePart(name))) return UnzipResult::UnsafeEntry;
        if (info.uncompressed_size > maxEntryBytes) return UnzipResult::TooLarge;
        // Sums declared sizes, folders included. With limits of 10 an entry and 15 in total, two
        // entries of 8 pass the first test, but the second brings the total to 16 and ends in
        // TooLarge.
        total += info.uncompressed_size;
        if (total > maxTotalBytes) return UnzipResult::TooLarge;
        rc = unzGoToNextFile(zf);
    }
    // Any other code means the listing broke off, so the entries seen so far cannot stand for the
    // whole archive.
    return rc == UNZ_END_OF_LIST_OF_FILE ? UnzipResult::Ok : UnzipResult::Corrupt;
}

}  // namespace

ZipReader::~ZipReader() { close(); }

bool ZipReader::open(const std::string& fullPath) {
    // The previous archive is let go even if the new one fails to open; the reader is then closed.
    close();
    if (fullPath.empty()) return false;
    handle_ = unzOpen64(fullPath.c_str());
    return handle_ != nullptr;
}

void ZipReader::close() {
    if (handle_) unzClose(static_cast<unzFile>(handle_));
    handle_ = nullptr;
}

std::vector<std::string> ZipReader::entryNames() const {
    std::vector<std::string> names;
    if (!handle_) return names;
    auto zf = static_cast<unzFile>(handle_);
    for (int rc = unzGoToFirstFile(zf); rc == UNZ_OK; rc = unzGoToNextFile(zf)) {
        std::string name;
        unz_file_info64 info{};
        // A broken listing ends the loop, and the names gathered up to there are returned without
        // an error. A name over the length limit appears as an empty string.
        if (!currentEntry(zf, name, info)) break;
        names.push_back(std::move(name));
    }
    return names;
}

bool ZipReader::hasEntry(const std::string& name) const {
    // minizip compares C strings: a name with NUL would match a shorter entry.
    if (!handle_ || name.empty() || name.find('\0') != std::string::npos) return false;
    // The 1 asks for a case-sensitive match. A hit also makes the entry current in the handle,
    // which readEntry builds on, so this const method does move shared state.
    return unzLocateFile(static_cast<unzFile>(handle_), name.c_str(), 1) == UNZ_OK;
}

namespace {

bool readWhole(unzFile zf, const unz_file_info64& info, size_t maxBytes, std::vector<uint8_t>& out) {
    out.clear();
    const ReadStatus status = readCurrent(zf, info, maxBytes, [&out](const char* p, size_t n) {
        // Turning the exception into a refusal lets readCurrent close the entry before it returns.
        try {
            out.insert(out.end(), p, p + n);
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    });
    if (status == ReadStatus::Ok) return true;
    out.clear();
    return false;
}

// Reads the current entry straight into `out`, sized to its declared size once the cap allows it:
// no chunk buffer and no copy. The same checks as readCurrent.
bool readWholeText(unzFile zf, const unz_file_info64& info, size_t maxBytes, std::string& out) {
    out.clear();
    if (info.flag & 1u) return false;
    if (info.uncompressed_size > maxBytes) return false;
    const size_t size = static_cast<size_t>(info.uncompressed_size);
    try {
        // Done before the entry is opened, so a failed allocation has nothing to close.
        out.resize(size);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (unzOpenCurrentFile(zf) != UNZ_OK) {
        out.clear();
        return false;
    }
    size_t total = 0;
    bool ok = true;
    while (ok && total < size) {
        // minizip returns the byte count as an int; pieces of at most 1 GiB keep it in range, and
        // the loop fetches the rest.
        const unsigned want = static_cast<unsigned>(std::min<size_t>(size - total, 1u << 30));
        const int n = unzReadCurrentFile(zf, out.data() + total, want);
        if (n <= 0) {
            ok = n == 0 && total == size;
            break;
        }
        total += static_cast<size_t>(n);
    }
    // Data past the declared size is a broken entry.
    char extra = 0;
    if (ok && unzReadCurrentFile(zf, &extra, 1) != 0) ok = false;
    const int closed = unzCloseCurrentFile(zf);
    if (!ok || closed != UNZ_OK || total != size) {
        out.clear();
        return false;
    }
    return true;
}

}  // namespace

bool ZipReader::forEachEntry(const std::function<bool(const std::string& name, std::string& data)>& visit,
                             size_t maxBytes) const {
    if (!handle_) return false;
    auto zf = static_cast<unzFile>(handle_);
    int rc = unzGoToFirstFile(zf);
    for (; rc == UNZ_OK; rc = unzGoToNextFile(zf)) {
        std::string name;
        unz_file_info64 info{};
        if (!currentEntry(zf, name, info)) return false;
        std::string data;
        if (!isFolder(name) && !readWholeText(zf, info, maxBytes, data)) return false;
        // Folders arrive with empty data. `data` is new for each entry, so the visitor may move it
        // out. The visitor must not call hasEntry, readEntry or entryNames on this reader: they
        // move the current entry, and the walk would go on from there. Returning false stops the
        // walk and makes the whole call false.
        if (!visit(name, data)) return false;
    }
    return rc == UNZ_END_OF_LIST_OF_FILE;
}

bool ZipReader::readEntry(const std::string& name, std::vector<uint8_t>& out, size_t maxBytes) const {
    out.clear();
    // Besides the test, this positions the handle on the entry that the calls below read.
    if (!hasEntry(name)) return false;
    auto zf = static_cast<unzFile>(handle_);
    std::string stored;
    unz_file_info64 info{};
    if (!currentEntry(zf, stored, info)) return false;
    return readWhole(zf, info, maxBytes, out);
}

UnzipResult unzipToDirectory(const std::string& zipPath, const std::string& destDir, size_t maxEntryBytes,
                             uint64_t maxTotalBytes) {
    if (zipPath.empty() || destDir.empty()) return UnzipResult::OpenFailed;
    unzFile zf = unzOpen64(zipPath.c_str());
    if (!zf) return UnzipResult::OpenFailed;
    UnzipResult result = checkArchive(zf, maxEntryBytes, maxTotalBytes);
    const FileUtils* files = FileUtils::getInstance();
    if (result == UnzipResult::Ok && !files->createDirectory(destDir)) result = UnzipResult::WriteFailed;
    // The start value skips the loop when a check has failed. The condition lets other error codes
    // into the body, where they become Corrupt instead of passing for a normal end.
    for (int rc = result == UnzipResult::Ok ? unzGoToFirstFile(zf) : UNZ_END_OF_LIST_OF_FILE;
         result == UnzipResult::Ok && rc != UNZ_END_OF_LIST_OF_FILE; rc = unzGoToNextFile(zf)) {
        std::string name;
        unz_file_info64 info{};
        if (rc != UNZ_OK || !currentEntry(zf, name, info)) {
            result = UnzipResult::Corrupt;
            break;
        }
        const std::string path = FileUtils::joinChecked(destDir, relativePart(name));
        // checkArchive refused such names already; the write path checks on its own all the same.
        if (path.empty()) {
            result = UnzipResult::UnsafeEntry;
            break;
        }
        if (isFolder(name)) {
            if (!files->createDirectory(path)) result = UnzipResult::WriteFailed;
            // Leaves the loop as well after a failure, since the condition tests `result` again.
            continue;
        }
        const std::string parent = parentOf(path);
        // An archive may list a file without an entry for its folder, or before it.
        if (!parent.empty() && !files->createDirectory(parent)) {
            result = UnzipResult::WriteFailed;
            break;
        }
        result = extractCurrent(zf, info, path, maxEntryBytes);
    }
    // Failures above break out instead of returning, so that the handle is closed here. Files
    // extracted before a failure stay in `destDir`.
    unzClose(zf);
    return result;
}

}  // namespace engine
