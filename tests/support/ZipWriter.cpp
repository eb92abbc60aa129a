/*
 * Writes zip archives through minizip, either deflated or stored with sizes the caller chooses.
 * Both writers open the archive, add entries in the given order and stop at the first failure.
 */
#include "support/ZipWriter.h"

#include <minizip/zip.h>
#include <zlib.h>

namespace vqtest {

bool writeZip(const std::string& path, const ZipEntries& entries) {
    zipFile zf = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    if (!zf) return false;
    bool ok = true;
    for (const auto& [name, content] : entries) {
        zip_fileinfo info{};
        if (zipOpenNewFileInZip(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION) != ZIP_OK) {
            ok = false;
            break;
        }
        // An empty entry skips the write and is still opened and closed, so its name is in the
        // archive.
        if (!content.empty() &&
            zipWriteInFileInZip(zf, content.data(), static_cast<unsigned>(content.size())) != ZIP_OK)
            ok = false;
        if (zipCloseFileInZip(zf) != ZIP_OK) ok = false;
        if (!ok) break;
    }
    // Closed even after a failure, since this frees the handle and writes the central directory.
    if (zipClose(zf, nullptr) != ZIP_OK) ok = false;
    return ok;
}

bool writeStoredZip(const std::string& path, const ZipEntries& entries,
                    const std::vector<unsigned long>& declaredSizes) {
    zipFile zf = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    if (!zf) return false;
    bool ok = true;
    for (size_t i = 0; i < entries.size() && ok; ++i) {
        const auto& [name, content] = entries[i];
        zip_fileinfo info{};
        // Raw: the bytes go in as given and the sizes and CRC come from the close below.
        if (zipOpenNewFileInZip2(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 1) !=
            ZIP_OK) {
            ok = false;
            break;
        }
        if (!content.empty() &&
            zipWriteInFileInZip(zf, content.data(), static_cast<unsigned>(content.size())) != ZIP_OK)
            ok = false;
        // minizip computes no CRC for raw entries, so it is taken from the real content here.
        const uLong crc =
            crc32(0L, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size()));
        // With sizes {0, 500}, entry 0 declares its real length, entry 1 declares 500, and later
        // entries declare their real lengths.
        const unsigned long declared =
            i < declaredSizes.size() && declaredSizes[i] != 0 ? declaredSizes[i] : content.size();
        if (zipCloseFileInZipRaw(zf, declared, crc) != ZIP_OK) ok = false;
    }
    if (zipClose(zf, nullptr) != ZIP_OK) ok = false;
    return ok;
}

}  // namespace vqtest
