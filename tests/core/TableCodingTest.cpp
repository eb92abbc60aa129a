// Table file coding: the shared vectors, the decoder's Base64 quirks and the URL encoder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/AppConfig.h"
#include "core/EncryptionMgr.h"

namespace {

using Key = EncryptionMgr::TableKey;
// Has to match the key in the first row of the vector file, because the configured-key test
// decodes that row with it.
const char* kVectorKey = "TableKey-20-bytes!!!";

// The vectors' plain texts are JSON strings whose code points are bytes.
std::string jsonBytes(const std::string& quoted) {
    // The loop bounds leave out the first and last characters, which are the quotes around the
    // JSON string.
    std::string out;
    for (size_t i = 1; i + 1 < quoted.size(); ++i) {
        char c = quoted[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        c = quoted[++i];
        switch (c) {
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u':
                out += static_cast<char>(std::strtol(quoted.substr(i + 1, 4).c_str(), nullptr, 16));
                i += 4;
                break;
            // An escaped quote, backslash or slash stands for itself.
            default:
                out += c;
                break;
        }
    }
    return out;
}

struct Vector {
    std::string key, plain, coded;
};

std::vector<Vector> loadVectors() {
    std::ifstream in(std::string(VQ_SHARED_VECTORS) + "/table_coding.tsv");
    std::vector<Vector> out;
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Vector v;
        std::string plain;
        std::getline(fields, v.key, '\t');
        // Splitting at tabs works because a tab inside the plain text is written as an escape,
        // which jsonBytes turns back afterwards.
        std::getline(fields, plain, '\t');
        std::getline(fields, v.coded, '\t');
        v.plain = jsonBytes(plain);
        out.push_back(v);
    }
    return out;
}

std::string decode(const std::string& coded, const Key& key, size_t* length = nullptr) {
    size_t n = 0;
    // decodeTable hands over an array the caller must release with delete[], which the unique_ptr
    // does. The text is built from the returned length because decoded bytes may include NUL.
    std::unique_ptr<char[]> plain(EncryptionMgr::decodeTable(coded.data(), coded.size(), key, &n));
    if (length) *length = n;
    return std::string(plain.get(), n);
}

}  // namespace

TEST(TableCoding, SharedVectorsDecodeAndEncode) {
    const std::vector<Vector> vectors = loadVectors();
    ASSERT_EQ(vectors.size(), 3u);
    for (const Vector& v : vectors) {
        const Key key = EncryptionMgr::makeKey(v.key);
        EXPECT_EQ(decode(v.coded, key), v.plain) << v.coded;
        // Encoding must reproduce the stored text exactly, so the padding and alphabet are checked
        // as well as the round trip.
        EXPECT_EQ(EncryptionMgr::encodeTable(v.plain, key), v.coded);
    }
}

TEST(TableCoding, StartDecodingUsesTheConfiguredKeyAndNulTerminates) {
    const std::vector<Vector> vectors = loadVectors();
    ASSERT_FALSE(vectors.empty());
    AppConfig::set(AppConfig::kTableKey, kVectorKey);
    const Vector& v = vectors[0];
    std::unique_ptr<char[]> plain(
        EncryptionMgr::getInstance()->startDecoding(v.coded.c_str(), static_cast<int>(v.coded.size())));
    ASSERT_TRUE(plain);
    // Compares as C strings, so it depends on the terminator that startDecoding puts after the
    // data; no length is returned here.
    EXPECT_STREQ(plain.get(), v.plain.c_str());
    EXPECT_EQ(EncryptionMgr::getInstance()->startDecoding(nullptr, 4), nullptr);

    // Another key gives other bytes: the key is really read from the configuration.
    AppConfig::set(AppConfig::kTableKey, "SomeOtherKey-20bytes");
    std::unique_ptr<char[]> other(
        EncryptionMgr::getInstance()->startDecoding(v.coded.c_str(), static_cast<int>(v.coded.size())));
    EXPECT_STRNE(other.get(), v.plain.c_str());
}

TEST(TableCoding, KeyRepeatsEveryTwentyBytes) {
    const Key zero{};
    Key key{};
    // The key bytes are 1 to 20, all different, so a byte combined with the wrong key place gives
    // a wrong result. Index 39 must use key[19], which is 20, and index 40 starts again at key[0],
    // which is 1.
    for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<uint8_t>(i + 1);
    const std::string plain(45, 'x');
    const std::string coded = EncryptionMgr::encodeTable(plain, zero);
    const std::string got = decode(coded, key);
    ASSERT_EQ(got.size(), plain.size());
    EXPECT_EQ(got[20], static_cast<char>('x' ^ key[0]));
    EXPECT_EQ(got[39], static_cast<char>('x' ^ key[19]));
    EXPECT_EQ(got[40], static_cast<char>('x' ^ key[0]));

    // Every byte against the key at its place, for lengths around whole key lengths and whole
    // 80-byte spans (the tails after the last whole one included).
    for (size_t length :
         {0u, 1u, 19u, 20u, 21u, 39u, 40u, 41u, 59u, 61u, 79u, 80u, 81u, 159u, 160u, 161u, 1000u, 1001u}) {
        SCOPED_TRACE(length);
        std::string text(length, '\0');
        // The text repeats every 23 letters and the key every 20 bytes, so the two do not line up
        // again until byte 460 and a shifted block is noticed.
        for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>('a' + i % 23);
        const std::string plainOut = decode(EncryptionMgr::encodeTable(text, zero), key);
        ASSERT_EQ(plainOut.size(), length);
        for (size_t i = 0; i < length; ++i)
            ASSERT_EQ(plainOut[i], static_cast<char>(text[i] ^ key[i % key.size()])) << "byte " << i;
    }
}

TEST(TableCoding, Base64Quirks) {
    const Key zero{};
    struct Case {
        const char* coded;
        std::vector<uint8_t> bytes;
    };
    // For "Q!==", Q is 16 and the stray character 63, so the byte is (16 << 2) | (63 >> 4) = 64 +
    // 3 = 0x43. In "AB=CQUJD" the '=' in third place adds no bits but still takes one off the
    // length: 3 x 2 - 1 = 5 bytes.
    const Case cases[] = {
        {"QUJD", {'A', 'B', 'C'}},                   // no pads: 3 x groups
        {"QUI=", {'A', 'B'}},                        // one pad: 3 x groups - 1
        {"QQ==", {'A'}},                             // two pads: 3 x groups - 2
        {"Q!==", {0x43}},                            // a stray character counts as 63
        {"=AAA", {0xFC, 0x00, 0x00}},                // '=' first counts as 63, no pad
        {"A=AA", {0x03, 0xF0, 0x00}},                // '=' second counts as 63, no pad
        {"AB=CQUJD", {0x00, 0x10, 0x02, 'A', 'B'}},  // a pad in an inner group shortens the end
        {"QUJDRA", {'A', 'B', 'C', 'D'}},            // short last group: missing places are pads
        {"QUJDR", {'A', 'B', 'C'}},                  // one character alone makes no byte
        {"", {}},
    };
    for (const Case& c : cases) {
        size_t n = 0;
        const std::string got = decode(c.coded, zero, &n);
        EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.end()), c.bytes) << c.coded;
    }
}

TEST(TableCoding, DecodeStopsAtNulAndKeepsItsTerminator) {
    const Key zero{};
    // The explicit length 9 keeps the inner NUL and the four characters after it in the string.
    // Decoding still ends at the NUL, so one group gives 3 bytes.
    const std::string coded("QUJD\0QUJD", 9);
    size_t n = 0;
    std::unique_ptr<char[]> plain(EncryptionMgr::decodeTable(coded.data(), coded.size(), zero, &n));
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(plain[3], '\0');
}

TEST(TableCoding, Base64DecodeCountsCharactersAndBytes) {
    unsigned char out[16] = {};
    int length = -1;
    // The return value counts the characters read and the last argument receives the bytes
    // written: 8 and 4 here. Without the two pads the same 4 bytes come from 6 characters.
    EXPECT_EQ(EncryptionMgr::getInstance()->base64Decode("QUJDRA==", out, &length), 8);
    EXPECT_EQ(length, 4);
    EXPECT_EQ(std::memcmp(out, "ABCD", 4), 0);
    EXPECT_EQ(EncryptionMgr::getInstance()->base64Decode("QUJDRA", out, &length), 6);
    EXPECT_EQ(length, 4);
}

TEST(TableCoding, UrlEncode) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Escapes use lower-case hex and work byte by byte, so a two-byte UTF-8 character becomes two
    // escapes. A space turns into a plus sign, and '~' is escaped while '/', ':', '@' and the
    // backslash pass unchanged.
    const Case cases[] = {
        {"a b", "a+b"},
        {"~", "%7e"},
        {"\xC3\xA9", "%c3%a9"},
        {"Az09-./:@\\_", "Az09-./:@\\_"},
        {"a&b=c?", "a%26b%3dc%3f"},
        {"", ""},
    };
    for (const Case& c : cases) {
        char* got = EncryptionMgr::getInstance()->qURLencode(c.in);
        ASSERT_NE(got, nullptr);
        EXPECT_STREQ(got, c.out) << c.in;
        // This result is released with free, unlike the arrays from decodeTable, which need
        // delete[].
        std::free(got);
    }
    EXPECT_EQ(EncryptionMgr::getInstance()->qURLencode(nullptr), nullptr);
}
