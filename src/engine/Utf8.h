#pragma once
// The engine's one UTF-8 decoder, shared by the edit box and the label metric. Each maximal invalid
// subpart (a stray byte, a sequence cut short, an overlong form, a surrogate, a value past U+10FFFF)
// reads as one U+FFFD, so every byte string splits into code points the same way everywhere.

#include <cstddef>
#include <string_view>

namespace engine::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// Decodes the code point starting at `text[at]` (at < text.size()) into `cp` and returns how many
// bytes it took (at least 1).
size_t decode(std::string_view text, size_t at, char32_t* cp);
// Code points in `text`.
size_t count(std::string_view text);

}  // namespace engine::utf8
