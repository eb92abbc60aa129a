#include "core/TableUncompress.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "core/GameDataMgr.h"
#include "engine/FileUtils.h"
#include "engine/Unzip.h"

namespace {

// No table text comes near this; a larger entry is a broken or hostile archive.
constexpr size_t kMaxEntryBytes = 64u * 1024u * 1024u;
constexpr size_t kNameBuffer = 512;

}  // namespace

TableUncompress::TableUncompress() = default;
TableUncompress::~TableUncompress() = default;

bool TableUncompress::createDirectory(const char* path) {
    if (!path || !*path) return false;
    // Mode 0700 under the process's own umask, which is never changed (other threads create files).
    if (::mkdir(path, 0700) == 0) return true;
    struct stat st {};
    return errno == EEXIST && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool TableUncompress::uncompressForTableData(const char* folder) {
    const std::string path = engine::FileUtils::getInstance()->fullPathForFilename(kArchiveName);
    return uncompressArchive(path, folder);
}

bool TableUncompress::uncompressArchive(const std::string& fullPath, const char* folder) {
    m_strBaseFolder = folder ? folder : "";
    if (fullPath.empty()) return false;
    // The engine's reader checks each entry's size and CRC before handing it over, so a text cut
    // short or padded by a broken archive is never stored.
    engine::ZipReader zip;
    if (!zip.open(fullPath)) return false;
    GameDataMgr* game = GameDataMgr::getInstance();
    return zip.forEachEntry(
        [this, game](const std::string& entry, std::string& data) {
            // Names of up to 511 bytes; a longer one would have been cut, so it is refused.
            if (entry.size() >= kNameBuffer) return false;
            if (!entry.empty() && entry.back() == '/') {
                // Folder entries pass the checked path helper before anything is made.
                const std::string relative = entry.substr(0, entry.size() - 1);
                if (!engine::FileUtils::isSafeRelativePath(relative)) return false;
                return createDirectory((m_strBaseFolder + entry).c_str());
            }
            // Texts are only stored by name, but a name the loaders could never ask for is a
            // broken archive all the same.
            if (!engine::FileUtils::isSafeRelativePath(entry)) return false;
            // The first text of a name stays; a later duplicate is read (and checked) but dropped.
            game->setEncodedTableData(entry, std::move(data));
            return true;
        },
        kMaxEntryBytes);
}
