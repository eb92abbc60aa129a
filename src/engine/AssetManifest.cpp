/*
 * Turns the manifest text into a list of entries plus an index from path to list position, and
 * answers lookups from them. Each lookup first compares the asset root and the file's stamp with
 * those of the last read, and reads again when either differs. Text given directly switches that
 * check off until reload(). Pointers handed out point into the entry list, so they last only until
 * the next parse; do not keep them across lookups.
 */
#include "engine/AssetManifest.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/FileUtils.h"
#include "engine/Lifetime.h"

namespace engine {

namespace {

constexpr const char* kManifestName = "manifest.tsv";
constexpr const char* kShapeSeparators = " \t;";

// Carriage returns count as blanks because lines are cut at the newline alone, which leaves one
// behind in files with CRLF endings.
std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

// Changes when the file is rewritten (inode, as writes go through a rename, modification time and
// size); empty when missing.
std::string fileStamp(const std::string& path) {
    struct stat st {};
    // Anything that is not a regular file, such as a directory, counts as missing.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return std::to_string(st.st_ino) + "@" + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec) + ":" + std::to_string(st.st_size);
}

}  // namespace

// --- entries ---

std::vector<std::string> AssetEntry::fields() const { return AssetManifest::split(shape, kShapeSeparators); }

// The cut is at the first '=', so "a=b=c" gives "b=c" for key a. "ext=" gives an empty string
// rather than the fallback, which lets a shape say "none" explicitly. The shape is split afresh on
// each call, so read a value once when looping.
std::string AssetEntry::value(const std::string& key, const std::string& fallback) const {
    for (const std::string& tok : fields()) {
        const size_t eq = tok.find('=');
        if (eq != std::string::npos && tok.compare(0, eq, key) == 0 && eq == key.size())
            return tok.substr(eq + 1);
    }
    return fallback;
}

bool AssetEntry::hasValue(const std::string& key) const {
    // Passed as the fallback, so getting it back means the key is absent; a key with an empty
    // value still counts as present.
    const std::string marker = "\x01";
    return value(key, marker) != marker;
}

// An absent key reads as empty text, which parseInt() refuses, so absent and malformed values both
// end at the fallback.
int AssetEntry::intValue(const std::string& key, int fallback) const {
    int v = 0;
    return AssetManifest::parseInt(value(key), &v) ? v : fallback;
}

float AssetEntry::floatValue(const std::string& key, float fallback) const {
    float v = 0.f;
    return AssetManifest::parseFloat(value(key), &v) ? v : fallback;
}

bool AssetEntry::imageSize(Size* out) const {
    const std::vector<std::string> toks = fields();
    if (toks.empty()) return false;
    // "WxH" as the first token, or "size=WxH" anywhere.
    if (AssetManifest::parseSize(toks.front(), out)) return true;
    return AssetManifest::parseSize(value("size"), out);
}

// --- parsers ---

std::vector<std::string> AssetManifest::split(const std::string& text, const char* separators) {
    // Text is gathered until a separator and stored only if something was gathered, so "a;; b"
    // gives just "a" and "b".
    std::vector<std::string> out;
    std::string cur;
    for (char c : text) {
        if (std::strchr(separators, c)) {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

// Eleven characters is the length of "-2147483648", the longest int without padding. The range is
// checked separately because long may be wider than int, and the end pointer must reach the end of
// the text, so "12px" fails. On failure the output is untouched.
bool AssetManifest::parseInt(const std::string& text, int* out) {
    if (text.empty() || text.size() > 11) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || end != text.c_str() + text.size() || v < -2147483647l - 1 || v > 2147483647l)
        return false;
    *out = static_cast<int>(v);
    return true;
}

bool AssetManifest::parseFloat(const std::string& text, float* out) {
    if (text.empty() || text.size() > 32) return false;
    char* end = nullptr;
    // strtof reports range errors only through errno and does not clear it, so a stale value would
    // spoil the test below.
    errno = 0;
    const float v = std::strtof(text.c_str(), &end);
    // strtof also accepts "nan" and "inf"; the finite test turns them away.
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

// Cuts at the first 'x': "64x32" gives 64 by 32, while "64x32x2" fails because "32x2" is not a
// number. A null output is allowed, for checking only.
bool AssetManifest::parseSize(const std::string& text, Size* out) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    float w = 0.f, h = 0.f;
    if (!parseFloat(text.substr(0, x), &w) || !parseFloat(text.substr(x + 1), &h)) return false;
    if (!(w > 0.f) || !(h > 0.f)) return false;
    if (out) *out = Size(w, h);
    return true;
}

// --- the manifest ---

AssetManifest* AssetManifest::getInstance() {
    static AssetManifest* instance = nullptr;
    return engine::lifetime::single(instance, [] { return new AssetManifest(); });
}

void AssetManifest::loadFromString(const std::string& text) {
    parse(text);
    fromString_ = true;
}

void AssetManifest::parse(const std::string& text) {
    entries_.clear();
    byPath_.clear();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        const std::string bare = trim(line);
        if (bare.empty() || bare.front() == '#') continue;
        // Exactly three tab-separated columns; the shape may hold spaces.
        const size_t t1 = line.find('\t');
        const size_t t2 = t1 == std::string::npos ? std::string::npos : line.find('\t', t1 + 1);
        // Tabs are counted on the untrimmed line, so a line ending in its second tab is kept with
        // an empty shape, while one tab more drops it.
        if (t2 == std::string::npos || line.find('\t', t2 + 1) != std::string::npos) continue;
        AssetEntry e;
        e.path = normalize(trim(line.substr(0, t1)));
        e.kind = trim(line.substr(t1 + 1, t2 - t1 - 1));
        e.shape = trim(line.substr(t2 + 1));
        if (e.path.empty() || e.kind.empty() || !FileUtils::isSafeRelativePath(e.path)) continue;
        // A later line for the same path replaces the earlier one.
        auto it = byPath_.find(e.path);
        if (it != byPath_.end()) {
            // The replacement keeps the earlier line's place in the list, so index positions stay
            // valid.
            entries_[it->second] = e;
        } else {
            byPath_[e.path] = entries_.size();
            entries_.push_back(e);
        }
    }
    // Set even when there were no entries, so a missing manifest is not read again on every
    // lookup.
    loaded_ = true;
}

void AssetManifest::reload() {
    FileUtils* files = FileUtils::getInstance();
    // Set before parse(), whose normalize() strips this root from listed paths.
    loadedRoot_ = files->getAssetRoot();
    const std::string path = loadedRoot_ + kManifestName;
    // Stamped before reading: if the file is replaced in between, the old stamp no longer matches
    // and the next lookup reads it again.
    loadedStamp_ = fileStamp(path);
    fromString_ = false;
    std::string text;
    if (!loadedStamp_.empty()) {
        bool ok = false;
        const std::vector<uint8_t> data = files->getFileData(path, &ok);
        if (ok) text.assign(data.begin(), data.end());
    }
    // A missing or unreadable file leaves the text empty, which clears the old entries.
    parse(text);
}

void AssetManifest::refreshIfStale() {
    if (fromString_) return;
    const std::string& root = FileUtils::getInstance()->getAssetRoot();
    if (!loaded_ || root != loadedRoot_ || fileStamp(root + kManifestName) != loadedStamp_) reload();
}

// With root "/data/assets/", both "././ui/a.png" and "/data/assets/ui/a.png" become "ui/a.png".
// Manifest lines and lookups both pass through here, so the two spellings meet at one key. A
// relative root is not stripped.
std::string AssetManifest::normalize(const std::string& path) const {
    std::string p = path;
    while (p.compare(0, 2, "./") == 0) p.erase(0, 2);
    const std::string& root = loadedRoot_.empty() ? FileUtils::getInstance()->getAssetRoot() : loadedRoot_;
    if (!root.empty() && root.front() == '/' && p.compare(0, root.size(), root) == 0) p.erase(0, root.size());
    return p;
}

const AssetEntry* AssetManifest::find(const std::string& path) {
    refreshIfStale();
    auto it = byPath_.find(normalize(path));
    return it == byPath_.end() ? nullptr : &entries_[it->second];
}

bool AssetManifest::imageSize(const std::string& path, Size* out) {
    const AssetEntry* e = find(path);
    return e && e->isKind("image") && e->imageSize(out);
}

std::vector<const AssetEntry*> AssetManifest::entriesOfKind(const std::string& kind) {
    refreshIfStale();
    std::vector<const AssetEntry*> out;
    for (const AssetEntry& e : entries_)
        if (e.kind == kind) out.push_back(&e);
    return out;
}

size_t AssetManifest::size() {
    refreshIfStale();
    return entries_.size();
}

}  // namespace engine
