#pragma once
// A generated table archive of production size (20,000 text rows over the language tables, every
// other table empty but the strings), of fixed seed and shape, coded with the shared test key, so
// every benchmark measures the same data.

#include <string>

namespace benchgen {

inline constexpr const char* kArchiveKey = "TableKey-20-bytes!!!";
inline constexpr unsigned kArchiveSeed = 20240601u;

// Writes the archive to `path` (a zip of every table file but tb_strings.tbl); false on failure.
bool writeProductionArchive(const std::string& path);

}  // namespace benchgen
