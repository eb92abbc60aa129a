#pragma once
// The coding of table files (XOR with the 20-byte table key, then Base64) and the URL encoder.
// Stateless; the key is a configuration value (AppConfig::kTableKey). No engine headers.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class EncryptionMgr {
public:
    static constexpr size_t kKeySize = 20;
    using TableKey = std::array<uint8_t, kKeySize>;

    // Created on first use, never destroyed.
    static EncryptionMgr* getInstance();

    // Decodes the first `length` characters of a coded text with the configured table key. Returns a
    // new buffer (the caller frees it with delete[]) holding the plain bytes and a terminating NUL;
    // null when `text` is null. Callers use the plain text up to its NUL.
    char* startDecoding(const char* text, int length);
    // The same with an explicit key; also gives the decoded length (bytes before the added NUL, which
    // may include NUL bytes of the plain text).
    static char* decodeTable(const char* text, size_t length, const TableKey& key, size_t* plainLength);
    // Bytes decodeTableInto may write for a coded text of `length` characters (the NUL included).
    static size_t decodedCapacity(size_t length) { return 3 * ((length + 3) / 4) + 1; }
    // decodeTable into the caller's buffer of decodedCapacity(length) bytes, for loaders that reuse
    // one buffer; `text` is not null. Returns the decoded length.
    static size_t decodeTableInto(const char* text, size_t length, const TableKey& key, char* out);

    // The Base64 step alone over a NUL-terminated text. `output` needs 3 bytes for every 4
    // characters, the last partial group rounded up. Stores the decoded byte count in `length` and
    // returns the number of characters read.
    int base64Decode(const char* text, unsigned char* output, int* length);

    // URL-encodes a NUL-terminated text into a new buffer that the caller releases with free();
    // null for a null text or when the buffer cannot be had.
    char* qURLencode(const char* text);

    // The coding itself, as the table tool writes files: XOR by position, then padded Base64.
    static std::string encodeTable(std::string_view plain, const TableKey& key);
    // The key from a text: its first 20 bytes, missing bytes 0.
    static TableKey makeKey(std::string_view text);
    // The configured table key (AppConfig::kTableKey).
    static TableKey configuredKey();

private:
    EncryptionMgr() = default;
};
