/*
 * Expands a text in one pass, copying plain characters and replacing each recognised conversion
 * with the next argument. Specifiers are parsed by hand, and snprintf sees only the fixed formats
 * written here. An argument's kind is checked before its value is read, because the numeric values
 * share a union.
 */
#include "core/TextFormat.h"

#include <cinttypes>
#include <cstdio>

namespace {

void appendBounded(std::string& out, std::string_view piece) {
    // Without this return, an output past the limit would make the unsigned subtraction below wrap
    // to a huge room.
    if (out.size() >= kMaxFormatOutput) return;
    const size_t room = kMaxFormatOutput - out.size();
    out.append(piece.substr(0, room));
}

}  // namespace

std::string formatText(std::string_view text, std::span<const TextArg> args) {
    std::string out;
    out.reserve(text.size() + 16);
    size_t next = 0;  // the argument the next conversion takes
    size_t i = 0;
    while (i < text.size() && out.size() < kMaxFormatOutput) {
        const char c = text[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        // %[0][width]d|u, %s, %f, %.Nf
        size_t j = i + 1;
        bool zero = false;
        int width = 0, precision = -1;
        if (j < text.size() && text[j] == '0') {
            zero = true;
            ++j;
        }
        // Stopping once width passes 32 keeps long digit runs from overflowing it: %100d reads 1,
        // 10, 100, and is then refused as a conversion.
        while (j < text.size() && text[j] >= '0' && text[j] <= '9' && width <= 32)
            width = width * 10 + (text[j++] - '0');
        // Takes one digit only, so %.12f leaves '2' as the conversion letter and is copied
        // unchanged.
        if (j + 1 < text.size() && text[j] == '.' && text[j + 1] >= '0' && text[j + 1] <= '9') {
            precision = text[j + 1] - '0';
            j += 2;
        }
        const char conv = j < text.size() ? text[j] : '\0';
        const bool isInt = (conv == 'd' || conv == 'u') && precision < 0 && width <= 32;
        const bool isText = conv == 's' && !zero && width == 0 && precision < 0;
        const bool isReal = conv == 'f' && !zero && width == 0;
        if (!isInt && !isText && !isReal) {
            // Not a conversion this formatter knows: copied as it stands, no argument taken.
            out += c;
            ++i;
            continue;
        }
        i = j + 1;
        const TextArg* arg = next < args.size() ? &args[next] : nullptr;
        ++next;
        if (!arg) continue;
        // Holds the longest real: the lowest double with nine decimals needs 320 characters (sign,
        // 309 digits, point, 9 decimals).
        char buf[400];
        int n = -1;
        if (isInt && arg->kind() == TextArg::Kind::Signed) {
            const long long v = arg->asSigned();
            if (conv == 'd' || v >= 0)
                n = std::snprintf(buf, sizeof buf, zero ? "%0*lld" : "%*lld", width, v);
            else  // a negative int shown as printf shows it with %u
                n = std::snprintf(buf, sizeof buf, zero ? "%0*" PRIu32 : "%*" PRIu32, width,
                                  static_cast<uint32_t>(v));
        } else if (isInt && arg->kind() == TextArg::Kind::Unsigned) {
            // Printed in full under %d too: 4294967295u does not become -1.
            n = std::snprintf(buf, sizeof buf, zero ? "%0*llu" : "%*llu", width, arg->asUnsigned());
        } else if (isReal && arg->kind() == TextArg::Kind::Real) {
            n = std::snprintf(buf, sizeof buf, "%.*f", precision < 0 ? 6 : precision, arg->asReal());
        } else if (isText && arg->kind() == TextArg::Kind::Text) {
            appendBounded(out, arg->asText());
        }
        // n is still -1 after a text or a kind mismatch, so nothing is added here.
        if (n > 0)
            appendBounded(out,
                          std::string_view(buf, static_cast<size_t>(n) < sizeof buf ? n : sizeof buf - 1));
    }
    if (out.size() > kMaxFormatOutput) out.resize(kMaxFormatOutput);
    return out;
}
