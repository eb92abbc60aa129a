#pragma once
// Writes small zip archives for tests (entry names as given, even hostile ones).

#include <string>
#include <utility>
#include <vector>

namespace vqtest {

using ZipEntries = std::vector<std::pair<std::string, std::string>>;  // name, content

// Writes `entries` to `path`, deflated; false on failure.
bool writeZip(const std::string& path, const ZipEntries& entries);

}  // namespace vqtest
