#pragma once
// Reads the tab-separated test vectors made by independent implementations (../shared/vectors).

#include <string>
#include <vector>

namespace vqtest {

// Rows of a vector file without its header line; each row split on tabs. Empty when unreadable.
std::vector<std::vector<std::string>> readVectors(const std::string& fileName);
// A JSON string literal ("...") decoded to its bytes; code points up to U+00FF become single bytes
// when `codePointsAreBytes`, otherwise UTF-8.
std::string jsonUnquote(const std::string& literal, bool codePointsAreBytes = false);
std::string fromHex(const std::string& hex);
std::string toHex(const std::string& bytes);

}  // namespace vqtest
