#pragma once
// Writes small zip archives for tests (entry names as given, even hostile ones).

#include <string>
#include <utility>
#include <vector>

namespace vqtest {

using ZipEntries = std::vector<std::pair<std::string, std::string>>;  // name, content

// Writes `entries` to `path`, deflated; false on failure.
bool writeZip(const std::string& path, const ZipEntries& entries);
// Writes `entries` stored (not deflated) with the CRC of their content; entry i's headers declare
// `declaredSizes[i]` uncompressed bytes where that is given and not 0 (a length the data do not fill).
bool writeStoredZip(const std::string& path, const ZipEntries& entries,
                    const std::vector<unsigned long>& declaredSizes = {});

}  // namespace vqtest
