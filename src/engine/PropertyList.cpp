/*
 * Turns property lists into PlistValue trees and keeps the parsed trees for reuse. loadShared()
 * stamps what a path refers to now and rebuilds the tree only when that stamp differs from the
 * kept one. A file goes through parse() and convert(); a path without a file can instead be
 * answered from its manifest line, from which a frame sheet or an animation list is synthesized as
 * the same kind of tree. Synthesized geometry is held as numbers rather than text, and the
 * parsePoint, parseSize and parseRect overloads for values accept both forms.
 */
#include "engine/PropertyList.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <pugixml.hpp>

#include "engine/AssetManifest.h"
#include "engine/FileUtils.h"

namespace engine {

// ===================================================================== values

PlistValue PlistValue::string(std::string s) {
    PlistValue v;
    v.type_ = Type::String;
    v.text_ = std::move(s);
    return v;
}

PlistValue PlistValue::integer(int64_t i) {
    PlistValue v;
    v.type_ = Type::Integer;
    v.int_ = i;
    return v;
}

PlistValue PlistValue::real(double d) {
    PlistValue v;
    v.type_ = Type::Real;
    v.real_ = d;
    return v;
}

PlistValue PlistValue::boolean(bool b) {
    PlistValue v;
    v.type_ = Type::Boolean;
    v.bool_ = b;
    return v;
}

PlistValue PlistValue::array() {
    PlistValue v;
    v.type_ = Type::Array;
    return v;
}

PlistValue PlistValue::dict() {
    PlistValue v;
    v.type_ = Type::Dict;
    return v;
}

// Reports itself as a string, as geometry read from XML does, but keeps the numbers. asString()
// formats them on demand and the geometry parsers read them directly, so no text is built or
// parsed in between. Sizes are stored this way too.
PlistValue PlistValue::point(const Point& p) {
    PlistValue v;
    v.type_ = Type::String;
    v.geomCount_ = 2;
    v.geom_[0] = p.x;
    v.geom_[1] = p.y;
    return v;
}

PlistValue PlistValue::rect(const Rect& r) {
    PlistValue v;
    v.type_ = Type::String;
    // A count of 4 marks a rectangle, in the order x, y, width, height; 2 marks a point or size,
    // and 0 means ordinary text.
    v.geomCount_ = 4;
    v.geom_[0] = r.origin.x;
    v.geom_[1] = r.origin.y;
    v.geom_[2] = r.size.width;
    v.geom_[3] = r.size.height;
    return v;
}

namespace {

// What at() and operator[] return on a miss. It has static lifetime, so the reference stays valid
// and lookups can be chained through absent keys.
const PlistValue kNullValue;

// Accepts text only if, apart from surrounding whitespace, it is one finite number: " 2.5 "
// passes, while "2.5x", "nan" and blank text fail. The output is written on success only.
bool parseDoubleStrict(const std::string& text, double* out) {
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    if (b == e || e - b > 64) return false;
    const std::string s = text.substr(b, e - b);
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old value would
    // look like a failure.
    errno = 0;
    const double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || errno == ERANGE || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

// The whole-number counterpart: base 10, the full trimmed text must be consumed, and a value
// outside 64 bits is refused rather than clipped. "12" passes, "12.0" does not.
bool parseIntStrict(const std::string& text, int64_t* out) {
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    if (b == e || e - b > 24) return false;
    const std::string s = text.substr(b, e - b);
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (end != s.c_str() + s.size() || errno == ERANGE) return false;
    *out = static_cast<int64_t>(v);
    return true;
}

std::string formatNumber(double v) {
    char buf[48];
    // Nine significant digits are enough to read a float back exactly; a double can lose digits.
    // Whole numbers get no decimal point, so 32 prints as "32".
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

}  // namespace

std::string PlistValue::asString(const std::string& fallback) const {
    switch (type_) {
        case Type::String:
            // Geometry values are rebuilt as brace text here, so a caller reading strings sees the
            // form it would find in a file.
            if (geomCount_ == 2) return PropertyList::formatPoint(Point(geom_[0], geom_[1]));
            if (geomCount_ == 4)
                return PropertyList::formatRect(Rect(geom_[0], geom_[1], geom_[2], geom_[3]));
            return text_;
        case Type::Integer:
            return std::to_string(int_);
        case Type::Real:
            return formatNumber(real_);
        case Type::Boolean:
            return bool_ ? "true" : "false";
        default:
            return fallback;
    }
}

double PlistValue::asDouble(double fallback) const {
    switch (type_) {
        case Type::Integer:
            return static_cast<double>(int_);
        case Type::Real:
            return real_;
        case Type::Boolean:
            return bool_ ? 1.0 : 0.0;
        case Type::String: {
            double d = 0.0;
            return parseDoubleStrict(text_, &d) ? d : fallback;
        }
        default:
            return fallback;
    }
}

int PlistValue::asInt(int fallback) const {
    double d = 0.0;
    switch (type_) {
        case Type::Integer:
            // A 64-bit value that does not fit gives the fallback instead of wrapping round.
            return int_ >= INT32_MIN && int_ <= INT32_MAX ? static_cast<int>(int_) : fallback;
        case Type::Real:
            d = real_;
            break;
        case Type::Boolean:
            return bool_ ? 1 : 0;
        case Type::String:
            if (!parseDoubleStrict(text_, &d)) return fallback;
            break;
        default:
            return fallback;
    }
    // Must come before the cast, since converting an out-of-range double to int is undefined. The
    // negated form also turns NaN into the fallback. What passes is cut towards zero, so 2.9
    // becomes 2 and -2.9 becomes -2.
    if (!(d >= static_cast<double>(INT32_MIN) && d <= static_cast<double>(INT32_MAX))) return fallback;
    return static_cast<int>(d);
}

bool PlistValue::asBool(bool fallback) const {
    switch (type_) {
        case Type::Boolean:
            return bool_;
        case Type::Integer:
            return int_ != 0;
        case Type::Real:
            return real_ != 0.0;
        case Type::String: {
            std::string s;
            // The words are matched in any letter case. The cast to unsigned char is required,
            // because tolower is undefined for negative char values.
            for (char c : text_) s.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
            if (s == "true" || s == "yes" || s == "1") return true;
            if (s == "false" || s == "no" || s == "0") return false;
            // Text is stricter than numbers: the integer 2 counts as true, but the string "2"
            // gives the fallback.
            return fallback;
        }
        default:
            return fallback;
    }
}

size_t PlistValue::size() const {
    if (type_ == Type::Array) return items_.size();
    if (type_ == Type::Dict) return entries_.size();
    return 0;
}

const PlistValue& PlistValue::at(size_t index) const {
    return type_ == Type::Array && index < items_.size() ? items_[index] : kNullValue;
}

void PlistValue::push(PlistValue v) {
    // On anything but an array the value is silently dropped.
    if (type_ == Type::Array) items_.push_back(std::move(v));
}

const PlistValue* PlistValue::find(const std::string& key) const {
    if (type_ != Type::Dict) return nullptr;
    // The index holds positions in the entry list, which itself keeps insertion order. The
    // returned pointer should not be held across a later set() on the same dict.
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
}

const PlistValue& PlistValue::operator[](const std::string& key) const {
    const PlistValue* v = find(key);
    return v ? *v : kNullValue;
}

void PlistValue::set(const std::string& key, PlistValue v) {
    if (type_ != Type::Dict) return;
    auto it = index_.find(key);
    if (it != index_.end()) {
        // A repeated key replaces the value but keeps its first position.
        entries_[it->second].second = std::move(v);
        return;
    }
    // The size is read before the append, so it is the position the new entry is about to take:
    // the third key is stored with 2. Reversing the two lines would put every index one too high.
    index_[key] = entries_.size();
    entries_.emplace_back(key, std::move(v));
}

// ===================================================================== XML

namespace {

// Whitespace text and comments also appear as nodes between the elements, so walks over children
// filter with this.
bool isElement(const pugi::xml_node& n) { return n.type() == pugi::node_element; }

// Builds the value for one element, calling itself for children. Any bad descendant fails the
// whole conversion, and the output is assigned only when the element is complete.
bool convert(const pugi::xml_node& node, int depth, PlistValue* out) {
    // Bounds the recursion, so a deeply nested document is refused instead of exhausting the
    // stack. The root has depth 0.
    if (depth > PropertyList::kMaxDepth) return false;
    const char* name = node.name();
    if (std::strcmp(name, "dict") == 0) {
        PlistValue d = PlistValue::dict();
        for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
            if (!isElement(c)) continue;
            // A dict's elements must alternate between a key and its value.
            if (std::strcmp(c.name(), "key") != 0) return false;
            pugi::xml_node v = c.next_sibling();
            while (v && !isElement(v)) v = v.next_sibling();
            // A key at the end, or one followed directly by another key, has no value.
            if (!v || std::strcmp(v.name(), "key") == 0) return false;
            PlistValue value;
            if (!convert(v, depth + 1, &value)) return false;
            // When a key occurs twice, set() lets the later value win.
            d.set(c.text().get(), std::move(value));
            // Steps onto the value, so that the loop's own advance lands after the pair.
            c = v;
        }
        *out = std::move(d);
        return true;
    }
    if (std::strcmp(name, "array") == 0) {
        PlistValue a = PlistValue::array();
        for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
            if (!isElement(c)) continue;
            PlistValue value;
            if (!convert(c, depth + 1, &value)) return false;
            a.push(std::move(value));
        }
        *out = std::move(a);
        return true;
    }
    // Dates and data are kept as their raw text; the data is not decoded.
    if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0 ||
        std::strcmp(name, "data") == 0) {
        *out = PlistValue::string(node.text().get());
        return true;
    }
    if (std::strcmp(name, "integer") == 0) {
        int64_t i = 0;
        // An integer element with malformed text fails the document rather than becoming 0.
        if (!parseIntStrict(node.text().get(), &i)) return false;
        *out = PlistValue::integer(i);
        return true;
    }
    if (std::strcmp(name, "real") == 0) {
        double d = 0.0;
        if (!parseDoubleStrict(node.text().get(), &d)) return false;
        *out = PlistValue::real(d);
        return true;
    }
    if (std::strcmp(name, "true") == 0) {
        *out = PlistValue::boolean(true);
        return true;
    }
    if (std::strcmp(name, "false") == 0) {
        *out = PlistValue::boolean(false);
        return true;
    }
    // An unknown element name ends up here, as does a key placed directly in an array.
    return false;
}

}  // namespace

bool PropertyList::parse(const char* data, size_t size, PlistValue* out) {
    // The output is reset before any other check, so after a failure it holds a default value and
    // not the previous content.
    if (!out) return false;
    *out = PlistValue();
    if (!data || size == 0 || size > kMaxFileBytes) return false;
    pugi::xml_document doc;
    // Naming the encoding turns off detection, so the bytes are read as UTF-8.
    const pugi::xml_parse_result res = doc.load_buffer(data, size, pugi::parse_default, pugi::encoding_utf8);
    if (!res) return false;
    pugi::xml_node root = doc.document_element();
    if (!root) return false;
    // The plist wrapper is optional: a bare dict or array is accepted as the root as well. Inside
    // a wrapper the first element counts and later ones are ignored.
    if (std::strcmp(root.name(), "plist") == 0) {
        pugi::xml_node first = root.first_child();
        while (first && !isElement(first)) first = first.next_sibling();
        if (!first) return false;
        root = first;
    }
    if (std::strcmp(root.name(), "dict") != 0 && std::strcmp(root.name(), "array") != 0) return false;
    // Converted into a local first, so a failure part-way leaves no partial tree in the output.
    PlistValue v;
    if (!convert(root, 0, &v)) return false;
    *out = std::move(v);
    return true;
}

// ===================================================================== geometry strings

namespace {

// The numbers of a brace string, checking that only braces, commas, spaces and numbers occur.
bool braceNumbers(const std::string& text, std::vector<double>* out) {
    // Geometry text is short, so longer input is refused before any work is done on it.
    if (text.size() > 256) return false;
    std::string cleaned;
    for (char c : text) {
        if (c == '{' || c == '}' || c == ',' || c == ' ' || c == '\t')
            cleaned.push_back(' ');
        else if ((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')
            cleaned.push_back(c);
        else
            return false;
    }
    // "{{0,0},{32,16}}" becomes the four tokens 0, 0, 32 and 16. Brace nesting is not checked,
    // only the numbers and their order survive. An empty token would fail the parse, so this
    // relies on split() leaving out the gaps between neighbouring spaces.
    for (const std::string& tok : AssetManifest::split(cleaned, " ")) {
        double d = 0.0;
        if (!parseDoubleStrict(tok, &d)) return false;
        out->push_back(d);
    }
    return true;
}

}  // namespace

bool PropertyList::parsePoint(const std::string& text, Point* out) {
    std::vector<double> n;
    // The count is what tells a point from a rectangle. The output pointer may be null when only
    // validity matters.
    if (!braceNumbers(text, &n) || n.size() != 2) return false;
    if (out) *out = Point(static_cast<float>(n[0]), static_cast<float>(n[1]));
    return true;
}

bool PropertyList::parseSize(const std::string& text, Size* out) {
    Point p;
    // A size has the syntax of a point, with the added rule that neither side is negative.
    if (!parsePoint(text, &p) || p.x < 0.f || p.y < 0.f) return false;
    if (out) *out = Size(p.x, p.y);
    return true;
}

bool PropertyList::parseRect(const std::string& text, Rect* out) {
    std::vector<double> n;
    // Only width and height must not be negative; the origin may be.
    if (!braceNumbers(text, &n) || n.size() != 4 || n[2] < 0.0 || n[3] < 0.0) return false;
    if (out)
        *out = Rect(static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2]),
                    static_cast<float>(n[3]));
    return true;
}

bool PropertyList::parsePoint(const PlistValue& v, Point* out) {
    // Values read from a file carry text and take the string route; synthesized ones are used
    // directly below.
    if (v.geomCount_ == 0) return parsePoint(v.asString(), out);
    // A rectangle is refused as a point, although its first two numbers would fit.
    if (v.geomCount_ != 2) return false;
    if (out) *out = Point(v.geom_[0], v.geom_[1]);
    return true;
}

bool PropertyList::parseSize(const PlistValue& v, Size* out) {
    if (v.geomCount_ == 0) return parseSize(v.asString(), out);
    // The direct route repeats the sign check of the string version, so both forms obey the same
    // rule.
    if (v.geomCount_ != 2 || v.geom_[0] < 0.f || v.geom_[1] < 0.f) return false;
    if (out) *out = Size(v.geom_[0], v.geom_[1]);
    return true;
}

bool PropertyList::parseRect(const PlistValue& v, Rect* out) {
    if (v.geomCount_ == 0) return parseRect(v.asString(), out);
    if (v.geomCount_ != 4 || v.geom_[2] < 0.f || v.geom_[3] < 0.f) return false;
    if (out) *out = Rect(v.geom_[0], v.geom_[1], v.geom_[2], v.geom_[3]);
    return true;
}

std::string PropertyList::formatPoint(const Point& p) {
    return "{" + formatNumber(p.x) + "," + formatNumber(p.y) + "}";
}

std::string PropertyList::formatRect(const Rect& r) {
    // Nests two point strings, for example "{{0,0},{32,16}}", which parseRect() reads back.
    return "{" + formatPoint(r.origin) + "," + formatPoint(Point(r.size.width, r.size.height)) + "}";
}

// ===================================================================== placeholders

namespace {

// Bounds what one short manifest line can expand into.
constexpr int kMaxPlaceholderFrames = 10000;

// Frames given either as a list of names or as a numbered prefix pattern. The count of -1 means
// not given, and expandGroup() refuses such a pattern. Without a size of its own, a group uses the
// entry's default if there is one.
struct FrameGroup {
    std::vector<std::string> names;
    bool isPrefix = false;
    std::string prefix;
    int count = -1;
    int start = 1;
    int digits = 0;
    std::string ext = ".png";
    bool hasSize = false;
    Size size;
};

struct PlaceholderFrame {
    std::string name;
    Size size;
};

// One animation being collected from the tokens that follow its anim= token. Units give a relative
// length per frame and may be fewer than the frames.
struct PlaceholderAnim {
    std::string name;
    std::vector<FrameGroup> groups;
    float delay = 0.1f;
    std::vector<float> units;
    int loops = 1;
    bool restore = false;
};

// Appends a group's frame names to the output, so several groups can build one sequence. Prefix
// "walk_", count 3 and digits 2 give walk_01.png, walk_02.png and walk_03.png. An empty name list
// fails, whereas a count of 0 succeeds and adds nothing.
bool expandGroup(const FrameGroup& g, std::vector<std::string>* out) {
    if (!g.isPrefix) {
        out->insert(out->end(), g.names.begin(), g.names.end());
        return !g.names.empty();
    }
    // The digit limit also keeps the padded number well inside the buffer below.
    if (g.count < 0 || g.start < 0 || g.digits < 0 || g.digits > 9) return false;
    // The limit covers the names already in the output as well, so splitting a long run over
    // several groups does not get past it.
    if (g.count > kMaxPlaceholderFrames || out->size() + static_cast<size_t>(g.count) > kMaxPlaceholderFrames)
        return false;
    for (int i = 0; i < g.count; ++i) {
        char num[24];
        std::snprintf(num, sizeof num, "%0*d", g.digits, g.start + i);
        out->push_back(g.prefix + num + g.ext);
    }
    return true;
}

// Splits "key=value"; false for a token without '='.
bool keyValue(const std::string& tok, std::string* key, std::string* value) {
    // Splits at the first '=', so a value may contain further ones. An empty key is refused; an
    // empty value is allowed and left to the caller to judge.
    const size_t eq = tok.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    *key = tok.substr(0, eq);
    *value = tok.substr(eq + 1);
    return true;
}

// Applies a frame-group key to `groups` (opening a new group for names= and prefix=). False when
// the key is not a group key or its value is bad.
bool applyGroupKey(const std::string& key, const std::string& value, std::vector<FrameGroup>* groups) {
    if (key == "names") {
        FrameGroup g;
        g.names = AssetManifest::split(value, ",");
        if (g.names.empty()) return false;
        groups->push_back(g);
        return true;
    }
    if (key == "prefix") {
        FrameGroup g;
        g.isPrefix = true;
        g.prefix = value;
        groups->push_back(g);
        return true;
    }
    // The remaining keys adjust the group opened last, so they have to follow their prefix=. In
    // "prefix=a count=3 prefix=b count=5" each count belongs to the prefix before it.
    FrameGroup* g = groups->empty() ? nullptr : &groups->back();
    if (key == "count" || key == "start" || key == "digits") {
        int v = 0;
        // Parsed into a local, so the group changes only once the number is known to be good. Name
        // lists take none of these keys.
        if (!g || !g->isPrefix || !AssetManifest::parseInt(value, &v) || v < 0) return false;
        (key == "count" ? g->count : key == "start" ? g->start : g->digits) = v;
        return true;
    }
    if (key == "ext") {
        if (!g || !g->isPrefix) return false;
        g->ext = value;
        return true;
    }
    return false;
}

// Sizes given after a group's first token belong to that group, otherwise they are the default.
bool applySize(const std::string& value, std::vector<FrameGroup>* groups, Size* defaultSize,
               bool* hasDefault) {
    Size s;
    if (!AssetManifest::parseSize(value, &s)) return false;
    // The list passed in decides the owner: while it is empty, the size becomes the shared
    // default.
    if (!groups->empty()) {
        groups->back().hasSize = true;
        groups->back().size = s;
    } else {
        *defaultSize = s;
        *hasDefault = true;
    }
    return true;
}

// Frames laid out in a square-ish grid so each has its own rectangle; a grid past the texture cap
// stacks them all at the origin instead (sizes still hold).
void buildSheet(const std::vector<PlaceholderFrame>& frames, const std::string& texture, PlistValue* root) {
    PlistValue dict = PlistValue::dict();
    // Cells are as large as the largest frame, rounded up to whole units and at least 1 x 1, so
    // frames do not overlap and a zero size still gets a cell.
    float cellW = 1.f, cellH = 1.f;
    for (const PlaceholderFrame& f : frames) {
        cellW = std::max(cellW, std::ceil(f.size.width));
        cellH = std::max(cellH, std::ceil(f.size.height));
    }
    const size_t n = frames.size();
    // The smallest column count whose square holds the frames, with rows rounded up: 5 frames give
    // 3 columns and 2 rows.
    size_t cols = 1;
    while (cols * cols < n) ++cols;
    const size_t rows = n == 0 ? 1 : (n + cols - 1) / cols;
    double sheetW = static_cast<double>(cols) * cellW, sheetH = static_cast<double>(rows) * cellH;
    // The limit is on the area, not on each side.
    const bool grid = sheetW * sheetH <= 4096.0 * 4096.0;
    if (!grid) {
        sheetW = cellW;
        sheetH = cellH;
    }
    for (size_t i = 0; i < n; ++i) {
        const PlaceholderFrame& f = frames[i];
        // Row-major placement: with 3 columns, frame 4 is in column 1 of row 1.
        const float x = grid ? static_cast<float>(i % cols) * cellW : 0.f;
        const float y = grid ? static_cast<float>(i / cols) * cellH : 0.f;
        PlistValue e = PlistValue::dict();
        e.set("frame", PlistValue::rect(Rect(x, y, f.size.width, f.size.height)));
        // Zero offset, no rotation and a source size equal to the frame describe an image that was
        // not trimmed or turned when packed.
        e.set("offset", PlistValue::point(Point()));
        e.set("rotated", PlistValue::boolean(false));
        e.set("sourceSize", PlistValue::point(Point(f.size.width, f.size.height)));
        dict.set(f.name, std::move(e));
    }
    PlistValue meta = PlistValue::dict();
    meta.set("format", PlistValue::integer(2));
    meta.set("size", PlistValue::point(Point(static_cast<float>(sheetW), static_cast<float>(sheetH))));
    // Written only when a texture was named, so its absence can be told from an empty name.
    if (!texture.empty()) meta.set("textureFileName", PlistValue::string(texture));
    root->set("frames", std::move(dict));
    root->set("metadata", std::move(meta));
}

// Frames of every group that has a size (its own or the default).
bool collectFrames(const std::vector<FrameGroup>& groups, bool hasDefault, const Size& defaultSize,
                   std::vector<PlaceholderFrame>* out) {
    for (const FrameGroup& g : groups) {
        // Not an error: an animation may name frames without defining them. synthesizeFrames()
        // rules this case out before calling.
        if (!g.hasSize && !hasDefault) continue;
        std::vector<std::string> names;
        if (!expandGroup(g, &names)) return false;
        for (const std::string& n : names) out->push_back({n, g.hasSize ? g.size : defaultSize});
        // The output can already hold frames from earlier calls, so the limit applies to the
        // running total.
        if (out->size() > static_cast<size_t>(kMaxPlaceholderFrames)) return false;
    }
    return true;
}

// Builds a sheet tree from a manifest entry's key=value fields. One unknown key or bad value
// refuses the whole entry, so a typing mistake shows up as a failed load instead of as missing
// frames.
bool synthesizeFrames(const AssetEntry& entry, PlistValue* root) {
    std::vector<FrameGroup> groups;
    Size defaultSize;
    bool hasDefault = false;
    std::string texture;
    for (const std::string& tok : entry.fields()) {
        std::string key, value;
        if (!keyValue(tok, &key, &value)) return false;
        if (key == "size") {
            if (!applySize(value, &groups, &defaultSize, &hasDefault)) return false;
        } else if (key == "texture") {
            if (!FileUtils::isSafeRelativePath(value)) return false;
            texture = value;
        } else if (key == "delay") {
            // Sheets carry no timing; tolerated so one line can describe a sheet and its playback.
            float ignored = 0.f;
            if (!AssetManifest::parseFloat(value, &ignored)) return false;
        } else {
            if (!applyGroupKey(key, value, &groups)) return false;
        }
    }
    if (groups.empty()) return false;
    // Checked after the loop because a group's size may come in a later token than the group
    // itself.
    for (const FrameGroup& g : groups)
        if (!g.hasSize && !hasDefault) return false;
    std::vector<PlaceholderFrame> frames;
    if (!collectFrames(groups, hasDefault, defaultSize, &frames)) return false;
    *root = PlistValue::dict();
    buildSheet(frames, texture, root);
    return true;
}

// Builds an animation tree in two passes: the tokens are first collected into animations, then
// turned into values. Sheet and texture tokens apply to the entry as a whole, while timing and
// frame keys apply to the animation opened last and fail if there is none yet.
bool synthesizeAnimations(const AssetEntry& entry, PlistValue* root) {
    std::vector<PlaceholderAnim> anims;
    std::vector<std::string> sheets;
    std::vector<FrameGroup> sheetGroups;  // never filled; a size before the first anim is the default
    Size defaultSize;
    bool hasDefault = false;
    std::string texture;
    for (const std::string& tok : entry.fields()) {
        std::string key, value;
        if (!keyValue(tok, &key, &value)) return false;
        // Fetched anew for each token, because adding an animation can move the earlier ones in
        // memory.
        PlaceholderAnim* a = anims.empty() ? nullptr : &anims.back();
        if (key == "anim") {
            if (value.empty()) return false;
            anims.push_back(PlaceholderAnim{});
            anims.back().name = value;
        } else if (key == "sheet") {
            for (const std::string& s : AssetManifest::split(value, ",")) {
                if (!FileUtils::isSafeRelativePath(s)) return false;
                sheets.push_back(s);
            }
        } else if (key == "texture") {
            if (!FileUtils::isSafeRelativePath(value)) return false;
            texture = value;
        } else if (key == "size") {
            // Inside an animation, a size before its first group also sets the shared default. The
            // default is applied in the second pass, so its last value counts for every animation.
            if (!applySize(value, a ? &a->groups : &sheetGroups, &defaultSize, &hasDefault)) return false;
        } else if (key == "delay") {
            if (!a || !AssetManifest::parseFloat(value, &a->delay) || a->delay < 0.f) return false;
        } else if (key == "loops") {
            if (!a || !AssetManifest::parseInt(value, &a->loops) || a->loops < 0) return false;
        } else if (key == "restore") {
            if (!a || (value != "0" && value != "1")) return false;
            a->restore = value == "1";
        } else if (key == "units") {
            if (!a) return false;
            for (const std::string& u : AssetManifest::split(value, ",")) {
                float f = 0.f;
                if (!AssetManifest::parseFloat(u, &f) || f < 0.f) return false;
                // Units append, so a second units= token continues the list.
                a->units.push_back(f);
            }
        } else {
            if (!a || !applyGroupKey(key, value, &a->groups)) return false;
        }
    }
    if (anims.empty()) return false;

    *root = PlistValue::dict();
    PlistValue animDict = PlistValue::dict();
    std::vector<PlaceholderFrame> ownFrames;
    for (const PlaceholderAnim& a : anims) {
        std::vector<std::string> names;
        for (const FrameGroup& g : a.groups)
            if (!expandGroup(g, &names)) return false;
        // An animation without a single frame fails the entry.
        if (names.empty()) return false;
        // The name list above sets the playback order and takes every group; this collects only
        // the frames that have a size and so can be defined here.
        if (!collectFrames(a.groups, hasDefault, defaultSize, &ownFrames)) return false;
        PlistValue frames = PlistValue::array();
        for (size_t i = 0; i < names.size(); ++i) {
            PlistValue f = PlistValue::dict();
            f.set("spriteframe", PlistValue::string(names[i]));
            // Frames past the end of the list get 1: units 2,1 over four frames play as 2, 1, 1,
            // 1. Surplus units are ignored.
            f.set("delayUnits", PlistValue::real(i < a.units.size() ? a.units[i] : 1.0));
            frames.push(std::move(f));
        }
        PlistValue anim = PlistValue::dict();
        anim.set("frames", std::move(frames));
        anim.set("delayPerUnit", PlistValue::real(a.delay));
        anim.set("loops", PlistValue::integer(a.loops));
        anim.set("restoreOriginalFrame", PlistValue::boolean(a.restore));
        animDict.set(a.name, std::move(anim));
    }
    root->set("animations", std::move(animDict));
    PlistValue props = PlistValue::dict();
    props.set("format", PlistValue::integer(2));
    // The list is left out entirely when no sheet was named.
    if (!sheets.empty()) {
        PlistValue list = PlistValue::array();
        for (const std::string& s : sheets) list.push(PlistValue::string(s));
        props.set("spritesheets", std::move(list));
    }
    root->set("properties", std::move(props));
    // Sized frames make the entry its own sheet: frames and metadata are added to the same root,
    // beside the animations.
    if (!ownFrames.empty()) {
        // The same name in two animations is one frame.
        std::vector<PlaceholderFrame> unique;
        // The first occurrence wins, size included, and order is kept. Without this step each
        // repeat would take up a grid cell of its own.
        std::map<std::string, bool> seen;
        for (const PlaceholderFrame& f : ownFrames)
            if (!seen[f.name]) {
                seen[f.name] = true;
                unique.push_back(f);
            }
        buildSheet(unique, texture, root);
    }
    return true;
}

}  // namespace

namespace {

// What a kept tree was read from: a file (full path, size, inode, change times; a file written by
// rename is a new inode even within the clock's granularity) or a manifest line.
struct TreeStamp {
    std::string fullPath;
    bool placeholder = false;
    uintmax_t bytes = 0;
    uint64_t inode = 0;
    int64_t mtimeNs = 0;
    int64_t ctimeNs = 0;
    std::string manifestLine;

    // Memberwise, so a field added to the stamp takes part in the check for changes without
    // further work.
    bool operator==(const TreeStamp&) const = default;
};

// A parsed tree with the stamp it was built from. Shared const ownership lets a caller go on using
// a tree after the cache has dropped or replaced it.
struct KeptTree {
    TreeStamp stamp;
    std::shared_ptr<const PlistValue> tree;
};

// Sheets and animation lists number in the hundreds; a flood of distinct names only starts over.
constexpr size_t kMaxKeptTrees = 1024;

// Created on first use and shared by all callers. There is no lock, so loading and clearing must
// stay on one thread.
std::map<std::string, KeptTree>& keptTrees() {
    static std::map<std::string, KeptTree> trees;
    return trees;
}

// The stamp of what `path` reads now; false when it reads nothing (refused, or missing and unlisted).
bool currentStamp(const std::string& path, TreeStamp* out, const AssetEntry** entry) {
    *entry = nullptr;
    FileUtils* files = FileUtils::getInstance();
    out->fullPath = files->fullPathForFilename(path);
    if (out->fullPath.empty()) return false;
    struct stat st {};
    // A directory or other non-regular file does not count as a file and falls through to the
    // manifest.
    if (::stat(out->fullPath.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        out->bytes = static_cast<uintmax_t>(st.st_size);
        out->inode = static_cast<uint64_t>(st.st_ino);
        // Seconds and nanoseconds are joined into one count, widened to 64 bits before multiplying
        // so that the product fits.
        out->mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        // The status change time also catches an edit after which the modification time was set
        // back.
        out->ctimeNs = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
        return true;
    }
    *entry = AssetManifest::getInstance()->find(path);
    if (!*entry) return false;
    out->placeholder = true;
    // For a placeholder the line's own content is the stamp, so editing the manifest entry causes
    // a rebuild.
    out->manifestLine = (*entry)->kind + '\t' + (*entry)->shape;
    return true;
}

bool readTree(const std::string& path, const TreeStamp& stamp, const AssetEntry* entry, PlistValue* out) {
    if (!stamp.placeholder) {
        // Refuses an oversized file by its stamped size before reading it. The size is tested
        // again after the read because the file can grow in between.
        if (stamp.bytes > PropertyList::kMaxFileBytes) return false;
        bool ok = false;
        const std::vector<uint8_t> data = FileUtils::getInstance()->getFileData(path, &ok);
        if (!ok || data.size() > PropertyList::kMaxFileBytes) return false;
        return PropertyList::parse(reinterpret_cast<const char*>(data.data()), data.size(), out);
    }
    if (entry->isKind("frames")) return synthesizeFrames(*entry, out);
    if (entry->isKind("animations")) return synthesizeAnimations(*entry, out);
    // A manifest entry of another kind cannot stand in for a property list.
    return false;
}

// The open stamp scopes and the paths checked since the outermost one opened.
struct ScopeState {
    int depth = 0;
    // Paths whose kept tree has been compared with its source, and which loadShared() may then
    // serve without asking the file system again.
    std::vector<std::string> checked;
};

ScopeState& scopeState() {
    static ScopeState state;
    return state;
}

}  // namespace

// Opens a span in which each loaded path is compared with its source once. A change on disk during
// the span can go unnoticed until the outermost scope closes.
PropertyList::StampScope::StampScope() { ++scopeState().depth; }

PropertyList::StampScope::~StampScope() {
    ScopeState& state = scopeState();
    // Scopes nest, so an inner one closing must not discard what the outer one has already
    // checked.
    if (--state.depth == 0) state.checked.clear();
}

// Returns the kept tree for a path, rebuilding it if its source has changed, or null on failure. A
// failed check or read also removes the kept tree, so outdated content is not served once its
// source is gone or broken.
std::shared_ptr<const PlistValue> PropertyList::loadShared(const std::string& path, bool* placeholder) {
    if (placeholder) *placeholder = false;
    if (path.empty()) return nullptr;
    std::map<std::string, KeptTree>& trees = keptTrees();
    ScopeState& scope = scopeState();
    if (scope.depth > 0 &&
        std::find(scope.checked.begin(), scope.checked.end(), path) != scope.checked.end()) {
        auto kept = trees.find(path);
        // A path can be marked as checked and yet have no tree, after clearCache() or the overflow
        // clearing below. It then goes through the full check again.
        if (kept != trees.end()) {
            if (placeholder) *placeholder = kept->second.stamp.placeholder;
            return kept->second.tree;
        }
    }
    TreeStamp stamp;
    const AssetEntry* entry = nullptr;
    // The stamp is taken before the content is read. If the file changes in between, the next
    // check sees a different stamp and reads it again; the other order could keep old content
    // under a new stamp.
    if (!currentStamp(path, &stamp, &entry)) {
        trees.erase(path);
        return nullptr;
    }
    auto it = trees.find(path);
    if (it == trees.end() || !(it->second.stamp == stamp)) {
        // Reads into a new tree and leaves the kept one untouched, since callers may still hold
        // it.
        auto tree = std::make_shared<PlistValue>();
        if (!readTree(path, stamp, entry, tree.get())) {
            if (it != trees.end()) trees.erase(it);
            return nullptr;
        }
        if (it == trees.end()) {
            // Clearing comes before the insertion, so the new entry survives it. Trees already
            // handed out live on through their own references.
            if (trees.size() >= kMaxKeptTrees) trees.clear();
            it = trees.emplace(path, KeptTree{}).first;
        }
        it->second = KeptTree{std::move(stamp), std::move(tree)};
    }
    // Only successes are recorded, so a path that failed is looked up afresh even within the same
    // scope.
    if (scope.depth > 0) scope.checked.push_back(path);
    // Read from the kept entry because the local stamp may have been moved from.
    if (placeholder) *placeholder = it->second.stamp.placeholder;
    return it->second.tree;
}

// Forces the next load of each path to read its source again, even inside an open scope.
void PropertyList::clearCache() { keptTrees().clear(); }

bool PropertyList::loadFile(const std::string& path, PlistValue* out, bool* placeholder) {
    if (placeholder) *placeholder = false;
    if (!out) return false;
    *out = PlistValue();
    const std::shared_ptr<const PlistValue> tree = loadShared(path, placeholder);
    if (!tree) return false;
    *out = *tree;
    return true;
}

}  // namespace engine
