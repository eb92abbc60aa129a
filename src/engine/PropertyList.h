#pragma once
// XML property lists (dict, array, string, integer, real, true, false, date, data) read into a small
// value tree, and the geometry strings sheets use ("{x,y}", "{{x,y},{w,h}}").
//
// loadFile() also stands in for listed assets: a path with no file that the asset manifest lists
// as "frames" or "animations" gives the tree such a file would hold, built from the manifest shape
// (see AssetManifest.h), so sheet and animation loaders have one path for both.
//
// Bad input (malformed XML, a dict key without a value, an unparsable number, nesting deeper than
// kMaxDepth, a file over kMaxFileBytes) fails as a whole: false, and the output is left empty.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Types.h"

namespace engine {

// One value of a property list. Plain value type; dicts keep their keys in file order.
class PlistValue {
public:
    enum class Type { Null, String, Integer, Real, Boolean, Array, Dict };

    PlistValue() = default;
    static PlistValue string(std::string s);
    static PlistValue integer(int64_t v);
    static PlistValue real(double v);
    static PlistValue boolean(bool v);
    static PlistValue array();
    static PlistValue dict();
    // Geometry strings held as numbers: they read as "{x,y}" / "{{x,y},{w,h}}" text, and
    // PropertyList's geometry readers take the numbers without a round trip through text.
    static PlistValue point(const Point& p);
    static PlistValue rect(const Rect& r);

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    bool isString() const { return type_ == Type::String; }
    bool isNumber() const { return type_ == Type::Integer || type_ == Type::Real; }
    bool isArray() const { return type_ == Type::Array; }
    bool isDict() const { return type_ == Type::Dict; }

    // Lenient readers: numbers, booleans and numeric strings convert into each other; anything else
    // gives the fallback.
    std::string asString(const std::string& fallback = {}) const;
    double asDouble(double fallback = 0.0) const;
    float asFloat(float fallback = 0.f) const { return static_cast<float>(asDouble(fallback)); }
    // Out-of-range values give the fallback.
    int asInt(int fallback = 0) const;
    // "true", "yes" and "1" (any case) for strings.
    bool asBool(bool fallback = false) const;

    // --- arrays ---
    size_t size() const;  // elements of an array or entries of a dict; 0 otherwise
    // Null value when out of range or not an array.
    const PlistValue& at(size_t index) const;
    void push(PlistValue v);

    // --- dicts ---
    // Null when absent or not a dict.
    const PlistValue* find(const std::string& key) const;
    const PlistValue& operator[](const std::string& key) const;
    bool has(const std::string& key) const { return find(key) != nullptr; }
    // Replaces an existing entry in place.
    void set(const std::string& key, PlistValue v);
    // Entries in file order (dicts only; empty otherwise).
    const std::vector<std::pair<std::string, PlistValue>>& entries() const { return entries_; }

private:
    Type type_ = Type::Null;
    std::string text_;
    int64_t int_ = 0;
    double real_ = 0.0;
    bool bool_ = false;
    std::vector<PlistValue> items_;
    std::vector<std::pair<std::string, PlistValue>> entries_;
    std::map<std::string, size_t> index_;
    // Points fill geom_[0..1], rects all four; 0 when the value is not held as numbers.
    uint8_t geomCount_ = 0;
    float geom_[4] = {};

    friend class PropertyList;
};

class PropertyList {
public:
    static constexpr size_t kMaxFileBytes = 32u * 1024u * 1024u;
    static constexpr int kMaxDepth = 64;

    // Parses an XML property list; the root is the first element inside <plist> (or a bare <dict>
    // / <array>).
    static bool parse(const char* data, size_t size, PlistValue* out);
    static bool parse(const std::string& xml, PlistValue* out) { return parse(xml.data(), xml.size(), out); }
    // Reads `path` through FileUtils, or builds the tree of a listed placeholder (`placeholder` is
    // set to tell which). False when unlisted and missing, corrupt, or listed with a bad shape.
    static bool loadFile(const std::string& path, PlistValue* out, bool* placeholder = nullptr);
    // As loadFile, without the copy: the tree of each path is parsed (or built) once and kept with
    // its file's stamp (full path, size, inode, modification time) or its manifest line, and is read again
    // when that changed (a patched file, a file that replaced its placeholder). Null on failure,
    // which is not kept. The tree stays valid for as long as the caller holds it.
    static std::shared_ptr<const PlistValue> loadShared(const std::string& path, bool* placeholder = nullptr);
    // Forgets every kept tree.
    static void clearCache();

    // While one lives (on the main thread), loadShared checks each path's stamp once and hands the
    // kept tree back on later calls for that path: one step that reads the same list several times
    // (an animation start reads its sheet up to three times) pays for one look at the disk.
    class StampScope {
    public:
        StampScope();
        ~StampScope();
        StampScope(const StampScope&) = delete;
        StampScope& operator=(const StampScope&) = delete;
    };

    // "{x,y}" (also used for sizes) and "{{x,y},{w,h}}"; finite numbers only. False on anything
    // else; sizes must not be negative.
    static bool parsePoint(const std::string& text, Point* out);
    static bool parseSize(const std::string& text, Size* out);
    static bool parseRect(const std::string& text, Rect* out);
    // The same for a value: numbers when it holds them, otherwise its text.
    static bool parsePoint(const PlistValue& v, Point* out);
    static bool parseSize(const PlistValue& v, Size* out);
    static bool parseRect(const PlistValue& v, Rect* out);
    static std::string formatPoint(const Point& p);
    static std::string formatRect(const Rect& r);
};

}  // namespace engine
