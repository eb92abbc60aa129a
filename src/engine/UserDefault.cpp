#include "engine/UserDefault.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <pugixml.hpp>
#include <sstream>

#include "engine/FileUtils.h"
#include "engine/Lifetime.h"

namespace engine {

namespace {
constexpr const char* kFileName = "UserDefault.xml";
// A key that cannot be an element name (it starts with a digit, '-' or '.') is kept as
// <kEntry key="...">value</kEntry>.
constexpr const char* kEntry = "entry";

bool isElementName(const std::string& key) {
    return !key.empty() && !(key[0] >= '0' && key[0] <= '9') && key[0] != '-' && key[0] != '.';
}

long long fileStamp(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return -1;
    return static_cast<long long>(st.st_size) * 1000003LL +
           static_cast<long long>(st.st_mtim.tv_sec) * 1000LL + st.st_mtim.tv_nsec / 1000000;
}
}  // namespace

UserDefault* UserDefault::getInstance() {
    static UserDefault* instance = nullptr;
    return engine::lifetime::single(instance, [] { return new UserDefault(); });
}

std::string UserDefault::getFilePath() const {
    return FileUtils::getInstance()->getWritablePath() + kFileName;
}

void UserDefault::sync() {
    const std::string path = getFilePath();
    const long long stamp = fileStamp(path);
    if (loaded_ && stamp == stamp_) return;
    values_.clear();
    loaded_ = true;
    stamp_ = stamp;
    if (stamp < 0) return;
    // Only a regular file is read: a folder or a pipe in its place reads as a garbled file (opening
    // a pipe would wait for a writer for good).
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    pugi::xml_document doc;
    // Values come back byte for byte: line ends are not normalised, blank values are kept.
    const unsigned flags = (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_ws_pcdata_single;
    if (!doc.load_file(path.c_str(), flags)) return;  // corrupt: empty
    pugi::xml_node root = doc.child("userDefaultRoot");
    for (pugi::xml_node n : root.children()) {
        if (n.type() != pugi::node_element) continue;
        const pugi::xml_attribute keyed = n.attribute("key");
        values_[keyed && std::string(n.name()) == kEntry ? keyed.value() : n.name()] = n.child_value();
    }
}

const std::string* UserDefault::find(const char* key) {
    if (!key) return nullptr;
    sync();
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

bool UserDefault::flush() {
    pugi::xml_document doc;
    auto decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "utf-8";
    pugi::xml_node root = doc.append_child("userDefaultRoot");
    for (const auto& kv : values_) {
        if (isElementName(kv.first)) {
            root.append_child(kv.first.c_str()).text().set(kv.second.c_str());
        } else {
            pugi::xml_node entry = root.append_child(kEntry);
            entry.append_attribute("key") = kv.first.c_str();
            entry.text().set(kv.second.c_str());
        }
    }
    std::ostringstream out;
    doc.save(out, "  ");
    FileUtils* fu = FileUtils::getInstance();
    fu->createDirectory(fu->getWritablePath());
    // What is not a file in its place cannot be renamed over: an empty folder or a pipe goes first
    // (a folder with contents stays, and the write fails).
    const std::string path = getFilePath();
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        if (S_ISDIR(st.st_mode))
            ::rmdir(path.c_str());
        else
            ::unlink(path.c_str());
    }
    // On disk before the rename, so a power cut leaves the old file or the new one, never an empty one.
    const std::string text = out.str();
    const bool ok = fu->writeFile(path, text.data(), text.size(), true);
    stamp_ = fileStamp(path);
    return ok;
}

void UserDefault::put(const char* key, const std::string& text) {
    // Keys become element names (or a keyed entry): refuse what XML cannot carry.
    if (!key || !*key) return;
    for (const char* c = key; *c; ++c) {
        const bool okChar = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') ||
                            (*c >= '0' && *c <= '9') || *c == '_' || *c == '-' || *c == '.';
        if (!okChar) return;
    }
    sync();
    values_[key] = text;
    flush();
}

bool UserDefault::hasKey(const char* key) { return find(key) != nullptr; }

bool UserDefault::getBoolForKey(const char* key, bool defaultValue) {
    const std::string* v = find(key);
    if (!v) return defaultValue;
    if (*v == "true") return true;
    if (*v == "false") return false;
    return defaultValue;
}

int UserDefault::getIntegerForKey(const char* key, int defaultValue) {
    const std::string* v = find(key);
    if (!v || v->empty()) return defaultValue;
    char* end = nullptr;
    const long n = std::strtol(v->c_str(), &end, 10);
    return end && *end == '\0' ? static_cast<int>(n) : defaultValue;
}

float UserDefault::getFloatForKey(const char* key, float defaultValue) {
    return static_cast<float>(getDoubleForKey(key, defaultValue));
}

double UserDefault::getDoubleForKey(const char* key, double defaultValue) {
    const std::string* v = find(key);
    if (!v || v->empty()) return defaultValue;
    char* end = nullptr;
    const double d = std::strtod(v->c_str(), &end);
    return end && *end == '\0' ? d : defaultValue;
}

std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue) {
    const std::string* v = find(key);
    return v ? *v : defaultValue;
}

void UserDefault::setBoolForKey(const char* key, bool value) { put(key, value ? "true" : "false"); }
void UserDefault::setIntegerForKey(const char* key, int value) { put(key, std::to_string(value)); }
void UserDefault::setFloatForKey(const char* key, float value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(value));
    put(key, buf);
}
void UserDefault::setDoubleForKey(const char* key, double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", value);
    put(key, buf);
}
void UserDefault::setStringForKey(const char* key, const std::string& value) { put(key, value); }

void UserDefault::deleteValueForKey(const char* key) {
    if (!key) return;
    sync();
    if (values_.erase(key)) flush();
}

}  // namespace engine
