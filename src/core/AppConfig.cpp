/*
 * Lays run-time overrides, held in one map without a lock, over the build's compiled defaults, so
 * clearing the map brings those defaults back.
 */
#include "core/AppConfig.h"

#include <map>

#include "BuildConfig.h"

namespace AppConfig {

namespace {
// Built on first use, so a call during static initialisation finds it ready.
std::map<std::string, std::string>& overrides() {
    static std::map<std::string, std::string> values;
    return values;
}
}  // namespace

std::string get(const std::string& key) {
    auto it = overrides().find(key);
    if (it != overrides().end()) return it->second;
    for (const auto& kv : buildconfig::kDefaults)
        if (key == kv.first) return kv.second;
    return {};
}

bool isKnown(const std::string& key) {
    for (const auto& kv : buildconfig::kDefaults)
        if (key == kv.first) return true;
    return false;
}

void set(const std::string& key, const std::string& value) { overrides()[key] = value; }

bool setFromAssignment(const std::string& assignment) {
    const size_t eq = assignment.find('=');
    // Only the first '=' splits: "A=b=c" stores "b=c" under "A", "A=" stores an empty override
    // that still hides the default.
    if (eq == std::string::npos || eq == 0) return false;
    set(assignment.substr(0, eq), assignment.substr(eq + 1));
    return true;
}

void clearOverrides() { overrides().clear(); }

}  // namespace AppConfig
