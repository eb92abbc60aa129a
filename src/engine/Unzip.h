#pragma once
// Checked reading of zip archives (minizip). Entry names from an archive are outside input: every
// name goes through FileUtils' checked path helper before anything is written.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// Reads entries of one archive into memory.
class ZipReader {
public:
    ZipReader() = default;
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // False when the file is missing or not a zip archive.
    bool open(const std::string& fullPath);
    void close();
    bool isOpen() const { return handle_ != nullptr; }
    // Entry names in archive order (folders end with '/').
    std::vector<std::string> entryNames() const;
    bool hasEntry(const std::string& name) const;
    // The whole entry; false when missing, corrupt (CRC or truncation) or larger than maxBytes.
    bool readEntry(const std::string& name, std::vector<uint8_t>& out, size_t maxBytes = 64u << 20) const;
    // Every entry in archive order, duplicate names included: `visit` gets the stored name and the
    // whole checked content (empty for a folder), read straight into a text of the entry's declared
    // size, which `visit` may move from. False when an entry is corrupt (CRC, truncation, a declared
    // size its data do not fill) or over maxBytes, or when `visit` returns false; the entries
    // visited before stay visited.
    bool forEachEntry(const std::function<bool(const std::string& name, std::string& data)>& visit,
                      size_t maxBytes = 64u << 20) const;

private:
    void* handle_ = nullptr;
};

enum class UnzipResult {
    Ok,
    OpenFailed,   // missing or not a zip archive
    UnsafeEntry,  // an entry named an absolute path or a ".." segment: nothing written for it
    Corrupt,      // truncated data or a CRC mismatch
    WriteFailed,  // the destination could not be written (full disk, no permission)
    TooLarge,     // an entry over maxEntryBytes, or all entries together over maxTotalBytes
};

// Unpacks every entry below destDir (created with mode 0700 as needed). An unsafe entry name stops
// the unpacking with UnsafeEntry before anything is written for that entry; files of entries that
// failed half way are removed.
// All names and declared sizes are checked before the first write, so an archive with an unsafe
// name or an oversized entry writes nothing at all. Each file is written through a temporary name
// and renamed into place once its CRC has been checked; when a later entry turns out corrupt, the
// entries before it stay (whole and checked).
UnzipResult unzipToDirectory(const std::string& zipPath, const std::string& destDir,
                             size_t maxEntryBytes = 256u << 20, uint64_t maxTotalBytes = uint64_t{1} << 30);

}  // namespace engine
