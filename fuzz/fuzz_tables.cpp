// Fuzz target for the table decoder and parser and the table archive reader.
// The first input byte picks the mode: even, the rest is a coded table text parsed by the layout
// the second byte picks; odd, the rest is a table archive unpacked below a fresh temporary folder
// and every text in it parsed by the layout of its name.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/AppConfig.h"
#include "core/EncryptionMgr.h"
#include "core/GameDataMgr.h"
#include "core/TableMgr.h"
#include "core/TableSchema.h"
#include "core/TableUncompress.h"
#include "engine/FileUtils.h"

namespace {

std::string g_base;

void parseCoded(const TableSpec& layout, const char* text, size_t length) {
    static const EncryptionMgr::TableKey key = EncryptionMgr::makeKey("TableKey-20-bytes!!!");
    size_t plainLength = 0;
    std::unique_ptr<char[]> plain(EncryptionMgr::decodeTable(text, length, key, &plainLength));
    if (!plain) return;
    plainLength = strnlen(plain.get(), plainLength);
    std::map<int, void*> rows;
    TableMgr::RowSink sink{&rows,
                           [](void* m, int k, void* row) {
                               return static_cast<std::map<int, void*>*>(m)->try_emplace(k, row).second;
                           },
                           true};
    TableMgr::getInstance()->parsePlainTable(layout, plain.get(), plainLength, sink);
    for (auto& [k, row] : rows) TableMgr::freeRow(row);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern = (std::filesystem::temp_directory_path() / "vq-fuzz-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (char* made = ::mkdtemp(buf.data())) g_base = made;
    engine::FileUtils::getInstance()->setWritablePath(g_base + "/writable");
    engine::FileUtils::getInstance()->setAssetRoot(g_base + "/assets");
    AppConfig::set(AppConfig::kTableKey, "TableKey-20-bytes!!!");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || g_base.empty()) return 0;
    const std::vector<const TableSpec*>& layouts = allTableSpecs();
    const char* body = reinterpret_cast<const char*>(data + 2);
    const size_t bodySize = size - 2;
    if ((data[0] & 1) == 0) {
        parseCoded(*layouts[data[1] % layouts.size()], body, bodySize);
        return 0;
    }

    // The archive goes through a file, as on the device; folders it names land below `unpacked`.
    const std::string archive = g_base + "/input.chm";
    const std::string unpacked = g_base + "/unpacked/";
    std::error_code ec;
    std::filesystem::remove_all(unpacked, ec);
    std::filesystem::create_directory(unpacked, ec);
    if (FILE* f = std::fopen(archive.c_str(), "wb")) {
        std::fwrite(body, 1, bodySize, f);
        std::fclose(f);
    }
    GameDataMgr* game = GameDataMgr::getInstance();
    game->initEncodedTableData();
    TableUncompress reader;
    reader.uncompressArchive(archive, unpacked.c_str());
    for (const auto& [name, text] : game->m_mapEncodedTable) {
        const TableSpec* layout = findTableSpec(name);
        parseCoded(layout ? *layout : *layouts[data[1] % layouts.size()], text.data(), text.size());
    }
    game->initEncodedTableData();
    return 0;
}
