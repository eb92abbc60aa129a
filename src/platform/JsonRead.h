#pragma once
// The one accessor layer for server replies. A missing member, or a member of another type, reads as
// the default the caller expects (0, empty text, empty list); nothing here asserts on the document.

#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace json {

using Value = rapidjson::Value;
using Document = rapidjson::Document;
using Allocator = Document::AllocatorType;

// The member `key` of an object; null when `v` is not an object or has no such member.
const Value* member(const Value* v, const char* key);
inline const Value* member(const Value& v, const char* key) { return member(&v, key); }

// Numbers: any JSON number converts (integers wrap to the width as C conversions do, fractions are
// cut toward zero, out-of-range doubles saturate); anything else gives `def`.
int64_t asInt64(const Value* v, int64_t def = 0);
inline int32_t asInt(const Value* v, int32_t def = 0) { return static_cast<int32_t>(asInt64(v, def)); }
inline uint32_t asUInt(const Value* v, uint32_t def = 0) { return static_cast<uint32_t>(asInt64(v, def)); }
double asDouble(const Value* v, double def = 0.0);
// True only for a JSON integer (for the members read "only when they hold an integer").
bool isInteger(const Value* v);
// A JSON string's text; anything else gives `def`.
std::string asString(const Value* v, const std::string& def = {});
// A JSON true/false; a number reads as its truth; anything else gives `def`.
bool asBool(const Value* v, bool def = false);

inline int32_t getInt(const Value& obj, const char* key, int32_t def = 0) {
    return asInt(member(obj, key), def);
}
inline uint32_t getUInt(const Value& obj, const char* key, uint32_t def = 0) {
    return asUInt(member(obj, key), def);
}
inline int64_t getInt64(const Value& obj, const char* key, int64_t def = 0) {
    return asInt64(member(obj, key), def);
}
inline double getDouble(const Value& obj, const char* key, double def = 0.0) {
    return asDouble(member(obj, key), def);
}
inline std::string getString(const Value& obj, const char* key, const std::string& def = {}) {
    return asString(member(obj, key), def);
}
inline bool getBool(const Value& obj, const char* key, bool def = false) {
    return asBool(member(obj, key), def);
}
inline bool hasInteger(const Value& obj, const char* key) { return isInteger(member(obj, key)); }

// Arrays: the size of a JSON array (0 for anything else) and element `i` (null outside).
size_t arraySize(const Value* v);
const Value* at(const Value* v, size_t i);
inline const Value* arrayMember(const Value& obj, const char* key) {
    const Value* v = member(obj, key);
    return v && v->IsArray() ? v : nullptr;
}

// Copies a text into a fixed-size field: at most size-1 bytes, cut at a UTF-8 code-point boundary,
// always NUL-terminated. Returns the bytes copied.
size_t copyBounded(char* dst, size_t size, const std::string& text);
inline size_t copyString(char* dst, size_t size, const Value& obj, const char* key) {
    return copyBounded(dst, size, getString(obj, key));
}

// Parses text with the default flags; false (and an empty object) when it is not JSON.
bool parse(Document& doc, const std::string& text);
// The same for `size` bytes at `text`.
bool parse(Document& doc, const char* text, size_t size);

}  // namespace json
