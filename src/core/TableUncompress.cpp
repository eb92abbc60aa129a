#include "core/TableUncompress.h"

#include <minizip/unzip.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>

#include "core/GameDataMgr.h"
#include "engine/FileUtils.h"

namespace {

constexpr size_t kReadBuffer = 2u * 1024u * 1024u;
// No table text comes near this; a larger entry is a broken or hostile archive.
constexpr size_t kMaxEntryBytes = 64u * 1024u * 1024u;
constexpr size_t kNameBuffer = 512;

struct ArchiveCloser {
    void operator()(void* zip) const { unzClose(zip); }
};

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
    std::unique_ptr<void, ArchiveCloser> zip(unzOpen(fullPath.c_str()));
    if (!zip) return false;

    unz_global_info global{};
    if (unzGetGlobalInfo(zip.get(), &global) != UNZ_OK) return false;

    std::unique_ptr<char[]> buffer(new char[kReadBuffer]);
    GameDataMgr* game = GameDataMgr::getInstance();
    for (uLong i = 0; i < global.number_entry; ++i) {
        unz_file_info info{};
        char name[kNameBuffer] = {};
        if (unzGetCurrentFileInfo(zip.get(), &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            return false;
        // A name that does not fit the buffer would be cut; refuse it rather than store it cut.
        if (info.size_filename >= sizeof name) return false;
        const std::string entry(name, info.size_filename);

        if (!entry.empty() && entry.back() == '/') {
            // Folder entries pass the checked path helper before anything is made.
            const std::string relative = entry.substr(0, entry.size() - 1);
            if (!engine::FileUtils::isSafeRelativePath(relative)) return false;
            if (!createDirectory((m_strBaseFolder + entry).c_str())) return false;
        } else {
            // Texts are only stored by name, but a name the loaders could never ask for is a
            // broken archive all the same.
            if (!engine::FileUtils::isSafeRelativePath(entry)) return false;
            if (unzOpenCurrentFile(zip.get()) != UNZ_OK) return false;
            std::string text;
            bool ok = true;
            for (;;) {
                const int got =
                    unzReadCurrentFile(zip.get(), buffer.get(), static_cast<unsigned>(kReadBuffer));
                if (got < 0 || text.size() + static_cast<size_t>(got) > kMaxEntryBytes) {
                    ok = false;
                    break;
                }
                if (got == 0) break;
                text.append(buffer.get(), static_cast<size_t>(got));
            }
            // Closing after a full read checks the entry's CRC: a corrupt entry is not stored.
            const int closed = unzCloseCurrentFile(zip.get());
            if (!ok || closed != UNZ_OK) return false;
            game->setEncodedTableData(entry, std::move(text));
        }

        if (i + 1 < global.number_entry && unzGoToNextFile(zip.get()) != UNZ_OK) return false;
    }
    return true;
}
