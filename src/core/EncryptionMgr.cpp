#include "core/EncryptionMgr.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "core/AppConfig.h"
#include "engine/Lifetime.h"

namespace {

// 6-bit values of the standard alphabet; every other byte counts as 63. '=' is handled by place.
struct Base64Table {
    uint8_t value[256];
    Base64Table() {
        std::memset(value, 63, sizeof(value));
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i) value[static_cast<uint8_t>(alphabet[i])] = static_cast<uint8_t>(i);
    }
};
const Base64Table kBase64;

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Decodes `count` characters in groups of four: a stray character still fills its place (as 63);
// '=' in the third or fourth place is 0 and one pad, in the first or second it is a stray. A last
// group cut short by the end of the text counts its missing places as pads, so nothing past the
// text is read. Every group writes three bytes; returns 3 * groups - pads.
size_t decodeGroups(const uint8_t* in, size_t count, uint8_t* out) {
    size_t groups = 0, pads = 0;
    uint8_t* o = out;
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        uint32_t a = kBase64.value[in[i]], b = kBase64.value[in[i + 1]];
        uint32_t c, d;
        if (in[i + 2] == '=') {
            c = 0;
            ++pads;
        } else {
            c = kBase64.value[in[i + 2]];
        }
        if (in[i + 3] == '=') {
            d = 0;
            ++pads;
        } else {
            d = kBase64.value[in[i + 3]];
        }
        const uint32_t bits = (a << 18) | (b << 12) | (c << 6) | d;
        o[0] = static_cast<uint8_t>(bits >> 16);
        o[1] = static_cast<uint8_t>(bits >> 8);
        o[2] = static_cast<uint8_t>(bits);
        o += 3;
        ++groups;
    }
    if (i < count) {
        uint32_t v[4] = {0, 0, 0, 0};
        for (size_t k = 0; k < 4; ++k) {
            if (i + k >= count) {
                ++pads;
            } else if (k >= 2 && in[i + k] == '=') {
                ++pads;
            } else {
                v[k] = kBase64.value[in[i + k]];
            }
        }
        const uint32_t bits = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
        o[0] = static_cast<uint8_t>(bits >> 16);
        o[1] = static_cast<uint8_t>(bits >> 8);
        o[2] = static_cast<uint8_t>(bits);
        ++groups;
    }
    return 3 * groups - pads;
}

// XORs bytes[i] with key[i % 20]. The key is laid out four times over (80 bytes, a whole number of
// both key lengths and 8-byte words), so the bulk runs as ten word XORs per 80 bytes with the key
// stream always at the same phase.
void xorWithKey(uint8_t* bytes, size_t n, const EncryptionMgr::TableKey& key) {
    constexpr size_t kSpan = 4 * EncryptionMgr::kKeySize;
    uint64_t stream[kSpan / 8];
    uint8_t* streamBytes = reinterpret_cast<uint8_t*>(stream);
    for (size_t k = 0; k < kSpan; ++k) streamBytes[k] = key[k % EncryptionMgr::kKeySize];
    size_t i = 0;
    for (; i + kSpan <= n; i += kSpan) {
        for (size_t w = 0; w < kSpan / 8; ++w) {
            uint64_t word;
            std::memcpy(&word, bytes + i + 8 * w, 8);
            word ^= stream[w];
            std::memcpy(bytes + i + 8 * w, &word, 8);
        }
    }
    for (size_t k = 0; i < n; ++i, ++k) bytes[i] ^= streamBytes[k];
}

}  // namespace

EncryptionMgr* EncryptionMgr::getInstance() {
    static EncryptionMgr* instance = nullptr;
    return engine::lifetime::single(instance, [] { return new EncryptionMgr(); });
}

EncryptionMgr::TableKey EncryptionMgr::makeKey(std::string_view text) {
    TableKey key{};
    for (size_t i = 0; i < kKeySize && i < text.size(); ++i) key[i] = static_cast<uint8_t>(text[i]);
    return key;
}

EncryptionMgr::TableKey EncryptionMgr::configuredKey() {
    return makeKey(AppConfig::get(AppConfig::kTableKey));
}

size_t EncryptionMgr::decodeTableInto(const char* text, size_t length, const TableKey& key, char* out) {
    // The text ends at its first NUL, as the scratch copy of a C string would.
    const void* nul = std::memchr(text, '\0', length);
    if (nul) length = static_cast<size_t>(static_cast<const char*>(nul) - text);
    uint8_t* bytes = reinterpret_cast<uint8_t*>(out);
    const size_t n = decodeGroups(reinterpret_cast<const uint8_t*>(text), length, bytes);
    xorWithKey(bytes, n, key);
    out[n] = '\0';
    return n;
}

char* EncryptionMgr::decodeTable(const char* text, size_t length, const TableKey& key, size_t* plainLength) {
    if (plainLength) *plainLength = 0;
    if (!text) return nullptr;
    char* out = new (std::nothrow) char[decodedCapacity(length)];
    if (!out) return nullptr;
    const size_t n = decodeTableInto(text, length, key, out);
    if (plainLength) *plainLength = n;
    return out;
}

char* EncryptionMgr::startDecoding(const char* text, int length) {
    if (!text) return nullptr;
    return decodeTable(text, length > 0 ? static_cast<size_t>(length) : 0, configuredKey(), nullptr);
}

int EncryptionMgr::base64Decode(const char* text, unsigned char* output, int* length) {
    if (length) *length = 0;
    if (!text || !output) return 0;
    const size_t count = std::strlen(text);
    const size_t n = decodeGroups(reinterpret_cast<const uint8_t*>(text), count, output);
    if (length) *length = static_cast<int>(n);
    return static_cast<int>(count);
}

char* EncryptionMgr::qURLencode(const char* text) {
    if (!text) return nullptr;
    const size_t len = std::strlen(text);
    char* out = static_cast<char*>(std::malloc(3 * len + 1));
    if (!out) return nullptr;
    static const char hex[] = "0123456789abcdef";
    char* o = out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        const unsigned char c = *p;
        const bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           c == '-' || c == '.' || c == '/' || c == ':' || c == '@' || c == '\\' || c == '_';
        if (plain) {
            *o++ = static_cast<char>(c);
        } else if (c == ' ') {
            *o++ = '+';
        } else {
            *o++ = '%';
            *o++ = hex[c >> 4];
            *o++ = hex[c & 15];
        }
    }
    *o = '\0';
    return out;
}

std::string EncryptionMgr::encodeTable(std::string_view plain, const TableKey& key) {
    std::string out;
    out.reserve((plain.size() + 2) / 3 * 4);
    uint8_t b[3];
    for (size_t i = 0; i < plain.size(); i += 3) {
        const size_t n = plain.size() - i < 3 ? plain.size() - i : 3;
        for (size_t k = 0; k < 3; ++k)
            b[k] = k < n ? static_cast<uint8_t>(static_cast<uint8_t>(plain[i + k]) ^ key[(i + k) % kKeySize])
                         : 0;
        const uint32_t bits = (uint32_t(b[0]) << 16) | (uint32_t(b[1]) << 8) | b[2];
        out += kAlphabet[(bits >> 18) & 63];
        out += kAlphabet[(bits >> 12) & 63];
        out += n > 1 ? kAlphabet[(bits >> 6) & 63] : '=';
        out += n > 2 ? kAlphabet[bits & 63] : '=';
    }
    return out;
}
