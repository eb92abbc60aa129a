#include "engine/Utf8.h"

namespace engine::utf8 {

size_t decode(std::string_view text, size_t at, char32_t* cp) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(at);
    *cp = kReplacement;
    if (lead < 0x80) {
        *cp = lead;
        return 1;
    }
    size_t length = 0;
    char32_t value = 0;
    // The allowed range of the second byte rules out overlong forms, surrogates and values past
    // U+10FFFF as soon as they can be told apart.
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0Fu;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07u;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 1;  // a continuation byte or a byte that never starts a sequence
    }
    size_t taken = 1;
    for (; taken < length; ++taken) {
        if (at + taken >= text.size()) return taken;
        const unsigned char b = byte(at + taken);
        if (b < low || b > high) return taken;
        low = 0x80;
        high = 0xBF;
        value = (value << 6) | (b & 0x3Fu);
    }
    *cp = value;
    return length;
}

size_t count(std::string_view text) {
    size_t n = 0;
    char32_t cp = 0;
    for (size_t i = 0; i < text.size(); i += decode(text, i, &cp)) ++n;
    return n;
}

}  // namespace engine::utf8
