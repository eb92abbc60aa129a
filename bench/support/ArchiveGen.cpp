/*
 * Builds comma-separated text for each table from its column spec, encodes it and stores it as one
 * deflated zip entry. The row counts come from a fixed map, and a single seeded generator runs
 * through all the tables in spec order. A change to one table's rows or column kinds therefore
 * shifts the random values of every table after it.
 */
#include "support/ArchiveGen.h"

#include <minizip/zip.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>

#include "core/EncryptionMgr.h"
#include "core/TableSchema.h"

namespace benchgen {
namespace {

std::string randomText(std::mt19937& rng, size_t width) {
    // About a third of the field; letters only, so no separator can appear.
    std::uniform_int_distribution<int> letter('a', 'z');
    // At least one letter, so a narrow column is never empty: width 2 gives 1 letter, width 30
    // gives 10.
    std::string s(std::max<size_t>(1, width / 3), 'a');
    for (char& c : s) c = static_cast<char>(letter(rng));
    return s;
}

std::string makeTable(const TableSpec& layout, int rows, std::mt19937& rng) {
    std::uniform_int_distribution<int> small(0, 999);
    std::uniform_real_distribution<double> real(0.0, 100.0);
    std::string out = "header\n";
    // With keepKey, column 0 is the key already written at the row's start, so filling begins at
    // column 1; otherwise the key stands before column 0.
    const size_t first = layout.keepKey ? 1 : 0;
    for (int key = 1; key <= rows; ++key) {
        out += std::to_string(key);
        for (size_t c = first; c < layout.columnCount; ++c) {
            out += ',';
            const ColumnSpec& col = layout.columns[c];
            char buf[32];
            switch (col.kind) {
                case ColumnKind::Text:
                    out += randomText(rng, col.width);
                    break;
                case ColumnKind::Real:
                case ColumnKind::WholeReal:
                    std::snprintf(buf, sizeof buf, "%.2f", real(rng));
                    out += buf;
                    break;
                default:
                    out += std::to_string(small(rng));
                    break;
            }
        }
        out += '\n';
    }
    return out;
}

}  // namespace

bool writeProductionArchive(const std::string& path) {
    const std::map<std::string, int> shape = {
        {"tb_creature.tbl", 2000},  {"tb_skill.tbl", 5000},       {"tb_stage.tbl", 1000},
        {"tb_stagestep.tbl", 1000}, {"tb_creature_jp.tbl", 2000}, {"tb_creature_en.tbl", 2000},
        {"tb_skill_jp.tbl", 5000},  {"tb_skill_en.tbl", 5000},    {"tb_stage_jp.tbl", 1000},
        {"tb_stage_en.tbl", 1000},  {"tb_mission_jp.tbl", 2000},  {"tb_mission_en.tbl", 2000},
    };  // 20,000 text rows
    std::mt19937 rng(kArchiveSeed);
    const EncryptionMgr::TableKey key = EncryptionMgr::makeKey(kArchiveKey);
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) return false;
    bool ok = true;
    for (const TableSpec* layout : allTableSpecs()) {
        if (std::strcmp(layout->fileName, "tb_strings.tbl") == 0) continue;
        auto it = shape.find(layout->fileName);
        // A table without an entry in the map gets 0 rows: its text is the header line alone and
        // draws nothing from the generator.
        const std::string coded =
            EncryptionMgr::encodeTable(makeTable(*layout, it == shape.end() ? 0 : it->second, rng), key);
        zip_fileinfo info{};
        // After the first failure, ok short-circuits the remaining zip calls.
        ok = ok && zipOpenNewFileInZip(zip, layout->fileName, &info, nullptr, 0, nullptr, 0, nullptr,
                                       Z_DEFLATED, Z_DEFAULT_COMPRESSION) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(zip, coded.data(), static_cast<unsigned>(coded.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    // zipClose comes first in the condition so that the handle is released even when an entry
    // failed.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

}  // namespace benchgen
