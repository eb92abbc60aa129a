/*
 * Reads rapidjson values without tripping its type assertions: each accessor takes a pointer that
 * may be null and checks the type before it touches the value. Because member and at return null
 * for what is absent, lookups can be chained and the default comes out at the end.
 */
#include "platform/JsonRead.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace json {

const Value* member(const Value* v, const char* key) {
    if (!v || !key || !v->IsObject()) return nullptr;
    auto it = v->FindMember(key);
    return it == v->MemberEnd() ? nullptr : &it->value;
}

int64_t asInt64(const Value* v, int64_t def) {
    if (!v || !v->IsNumber()) return def;
    if (v->IsInt64()) return v->GetInt64();
    // Reached only above the int64_t range, where the value wraps: 18446744073709551615 reads as
    // -1.
    if (v->IsUint64()) return static_cast<int64_t>(v->GetUint64());
    const double d = v->GetDouble();
    if (std::isnan(d)) return def;
    // Casting a double outside the range is undefined, so both ends are clamped first. The cast
    // then cuts the fraction: 2.9 gives 2 and -2.9 gives -2.
    if (d >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    if (d <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(d);
}

double asDouble(const Value* v, double def) { return v && v->IsNumber() ? v->GetDouble() : def; }

bool isInteger(const Value* v) { return v && (v->IsInt64() || v->IsUint64()); }

std::string asString(const Value* v, const std::string& def) {
    if (!v || !v->IsString()) return def;
    return std::string(v->GetString(), v->GetStringLength());
}

bool asBool(const Value* v, bool def) {
    if (!v) return def;
    if (v->IsBool()) return v->GetBool();
    if (v->IsNumber()) return asDouble(v) != 0.0;
    return def;
}

size_t arraySize(const Value* v) { return v && v->IsArray() ? v->Size() : 0; }

const Value* at(const Value* v, size_t i) {
    if (!v || !v->IsArray() || i >= v->Size()) return nullptr;
    return &(*v)[static_cast<rapidjson::SizeType>(i)];
}

size_t copyBounded(char* dst, size_t size, const std::string& text) {
    if (!dst || size == 0) return 0;
    // One byte is kept for the NUL. For "ab" plus a three-byte character and size 5, n starts at
    // 4, backs up over two continuation bytes to 2, and only "ab" is copied.
    size_t n = std::min(text.size(), size - 1);
    // Do not split a UTF-8 sequence: back up over continuation bytes of a cut sequence.
    if (n < text.size()) {
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    }
    std::memcpy(dst, text.data(), n);
    dst[n] = '\0';
    return n;
}

bool parse(Document& doc, const std::string& text) { return parse(doc, text.data(), text.size()); }

bool parse(Document& doc, const char* text, size_t size) {
    doc.Parse(text, size);
    if (doc.HasParseError()) {
        doc.SetObject();
        return false;
    }
    return true;
}

}  // namespace json
