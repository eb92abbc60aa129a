/*
 * Turns the text of test vectors into values a test can compare: rows of tab-separated fields,
 * decoded JSON literals, and bytes to and from hex.
 */
#include "support/Vectors.h"

#include <rapidjson/document.h>

#include <fstream>
#include <sstream>

namespace vqtest {

std::vector<std::vector<std::string>> readVectors(const std::string& fileName) {
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(std::string(VQ_SHARED_VECTORS) + "/" + fileName);
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (header) {
            header = false;
            continue;
        }
        std::vector<std::string> fields;
        std::string field;
        std::istringstream ls(line);
        while (std::getline(ls, field, '\t')) fields.push_back(field);
        // getline gives no field after a final tab: "a\t" would yield one field, so the empty
        // second one is added here.
        if (!line.empty() && line.back() == '\t') fields.emplace_back();
        rows.push_back(fields);
    }
    return rows;
}

std::string jsonUnquote(const std::string& literal, bool codePointsAreBytes) {
    rapidjson::Document d;
    // Wrapped in an array, so that text holding two literals gives a size of 2 and is refused.
    d.Parse(("[" + literal + "]").c_str());
    if (d.HasParseError() || !d.IsArray() || d.Size() != 1 || !d[0].IsString()) return {};
    std::string utf8(d[0].GetString(), d[0].GetStringLength());
    if (!codePointsAreBytes) return utf8;
    std::string bytes;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            bytes.push_back(static_cast<char>(c));
            ++i;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            // Joins a two-byte sequence: C3 A9 gives (3 << 6) | 0x29, the byte E9.
            bytes.push_back(
                static_cast<char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F)));
            i += 2;
        } else {
            return {};  // beyond U+07FF cannot be a byte
        }
    }
    return bytes;
}

std::string fromHex(const std::string& hex) {
    std::string out;
    // Reads whole pairs only: "4a5" gives the single byte 4A.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

std::string toHex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    // Unsigned, so that bytes from 80 up do not become negative indexes into the digits.
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

}  // namespace vqtest
