#pragma once
// Codes readable table files (CSV, one "tb_<name>.csv" per table file) into ".tbl" files, the table
// archive "nvst3ARA.chm" and the UI string table, with a given key. Because the loader collapses
// runs of commas and keeps carriage returns, a readable file is checked against its table's column
// layout first: an empty field, a carriage return, a quote or comma inside a text, a value of the
// wrong kind, a key below 1 and a text longer than its field are refused, naming file and line.
// Used by the tablepack command, the test fixture builder and the development data.

#include <string>
#include <string_view>
#include <vector>

#include "core/EncryptionMgr.h"

struct TableSpec;

namespace tablepack {

// Checks one readable table; problems go to `errors` ("file:line: what"), repeated keys to
// `warnings` (the loader keeps the first row). True when nothing was refused.
bool checkTable(const TableSpec& layout, std::string_view csv, const std::string& label,
                std::vector<std::string>& errors, std::vector<std::string>& warnings);

struct Result {
    bool ok = false;
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    std::vector<std::string> written;  // files written, full paths
};

// Packs every "tb_*.csv" of `sourceDir` into `outDir`: outDir/tbl/<name>.tbl for each table,
// outDir/nvst3ARA.chm with every table but the strings, outDir/table/tb_strings.tbl. Nothing is
// written when any file is refused. Folders are made with mode 0700.
Result packFolder(const std::string& sourceDir, const std::string& outDir,
                  const EncryptionMgr::TableKey& key);

}  // namespace tablepack
