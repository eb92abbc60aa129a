// The host's command line, its folders and the configuration checks.

#include "HostOptions.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/AppConfig.h"
#include "engine/Application.h"

namespace host {
namespace {

// Settings whose overrides applyHostSetup checks as seconds. The frame loop reads the same two
// with atof and would replace a bad text by its default without a message, so the check has to
// come first.
constexpr const char* kSettingsWithSeconds[] = {AppConfig::kServerReadTimeout, AppConfig::kDocumentTimeout};

// The whole text is one finite number.
bool readNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtod reports overflow through errno but does not clear it on success, so an older error
    // would otherwise refuse a good number.
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use, so "1.5x" leaves `end` short of the
    // text's end and fails. It also accepts "inf" and "nan", which isfinite turns away. `out` is
    // written only on success.
    if (end != text.c_str() + text.size() || errno != 0 || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// The whole text is one decimal integer.
bool readInteger(const std::string& text, long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    // "12.5" stops at the dot and is refused; a number too large for long sets errno.
    if (end != text.c_str() + text.size() || errno != 0) return false;
    out = v;
    return true;
}

bool parseFrame(const std::string& text, float& w, float& h) {
    int iw = 0, ih = 0;
    char tail = 0;
    // The trailing %c catches leftovers: "720x1280" fills two fields and passes, "720x1280p" fills
    // three and is refused. Each side must be 1 to 16384, and `w` and `h` stay as they were on
    // failure.
    if (std::sscanf(text.c_str(), "%dx%d%c", &iw, &ih, &tail) != 2 || iw <= 0 || ih <= 0 || iw > 16384 ||
        ih > 16384)
        return false;
    w = static_cast<float>(iw);
    h = static_cast<float>(ih);
    return true;
}

// Splits at the first colon, so the text itself may hold colons: "3:a:b" types "a:b" at 3 seconds,
// and "3:" types an empty text.
bool parseType(const std::string& text, ScriptedTap& tap) {
    const size_t colon = text.find(':');
    double t = 0;
    if (colon == std::string::npos || !readNumber(text.substr(0, colon), t) || !(t >= 0 && t < 1e6))
        return false;
    tap = {t, 0, 0, text.substr(colon + 1), true};
    return true;
}

bool parseTap(const std::string& text, ScriptedTap& tap) {
    double t = 0;
    float x = 0, y = 0;
    char tail = 0;
    // Works like the frame size: exactly three fields must be filled, so "2.5:360,640" passes and
    // "2.5:360,640,1" does not.
    if (std::sscanf(text.c_str(), "%lf:%f,%f%c", &t, &x, &y, &tail) != 3) return false;
    // The ranges are written as negated conditions because %lf and %f accept "nan", which fails
    // every comparison and is therefore refused here.
    if (!(t >= 0 && t < 1e6) || !(x >= -10000 && x <= 10000) || !(y >= -10000 && y <= 10000)) return false;
    tap = {t, x, y, {}, false};
    return true;
}

bool isFolder(const std::string& path) {
    // The overload with an error code returns false where the other would throw, so a path that
    // cannot be examined counts as no folder.
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

// A folder the library can list and open files in; else `error` says what is wrong with it.
bool usableFolder(const char* what, const std::string& path, std::string& error) {
    if (!isFolder(path)) {
        error = std::string("the ") + what + " folder " + path + " does not exist";
        return false;
    }
    // Listing a folder needs read permission, opening files inside it needs execute permission.
    if (::access(path.c_str(), R_OK | X_OK) != 0) {
        error = std::string("the ") + what + " folder " + path + " cannot be read";
        return false;
    }
    return true;
}

}  // namespace

// The defaults and ranges in this text are written by hand. They have to follow the initial values
// in HostOptions and the limits in parseHostOptions when those change.
void printUsage() {
    std::puts(
        "usage: velquarion [options]\n"
        "  --seconds N       run N seconds of frames (default 10)\n"
        "  --fast            do not pace frames in real time; the clock still waits for requests,\n"
        "                    documents and package transfers that are out\n"
        "  --frame WxH       frame size in pixels (default 720x1280)\n"
        "  --language N      device language number 0-12 (default 9, Japanese; 8 Korean)\n"
        "  --assets DIR      asset folder (default ./assets)\n"
        "  --data DIR        table data folder searched after the assets (default: the build's\n"
        "                    packed development tables)\n"
        "  --writable DIR    writable folder (default ~/.velquarion)\n"
        "  --config KEY=VAL  override a configuration value of the build\n"
        "  --touch T:X,Y     tap the design point (X, Y) once T seconds of frames have run\n"
        "                    (repeatable; taps run in time order)\n"
        "  --type T:TEXT     after T seconds type TEXT on the open keyboard and press return\n"
        "  --road            once the lobby stands, play stage 1's road (item shop, helper, battle,\n"
        "                    result) back into the lobby, printing each screen as it lands; the run\n"
        "                    ends there; a step it cannot get past (a refused start) ends the\n"
        "                    run with exit code 3 and a line naming the screen and its popup\n"
        "  --tree            print the scene tree at the end (with --road: as the road ended)");
}

// Reads the options from left to right and stops at the first fault or at help, leaving `out`
// filled up to there. A repeated single-value option keeps its last value, while --config, --touch
// and --type add an entry each time.
ParseResult parseHostOptions(int argc, const char* const* argv, HostOptions& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool takesValue = a == "--seconds" || a == "--frame" || a == "--language" || a == "--assets" ||
                                a == "--data" || a == "--writable" || a == "--config" || a == "--touch" ||
                                a == "--type";
        if (takesValue && i + 1 >= argc) {
            error = a + " needs a value";
            return ParseResult::Error;
        }
        // Advancing `i` here makes the loop step over the value. The next word is taken whatever
        // it looks like, so a value may begin with a dash, as in "--touch 1:-5,20" or a negative
        // number that the range check then refuses.
        const std::string v = takesValue ? argv[++i] : std::string();
        if (a == "--seconds") {
            // Zero is accepted and gives a run of no frames.
            if (!readNumber(v, out.seconds) || out.seconds < 0 || out.seconds > 1e6) {
                error = "--seconds takes a number of seconds, not \"" + v + "\"";
                return ParseResult::Error;
            }
        } else if (a == "--fast") {
            out.fast = true;
        } else if (a == "--frame") {
            if (!parseFrame(v, out.frameW, out.frameH)) {
                error = "--frame takes WxH";
                return ParseResult::Error;
            }
        } else if (a == "--language") {
            long n = 0;
            // Checked while still a long, so a large number cannot be narrowed to an int that
            // happens to fall in the range.
            if (!readInteger(v, n) || n < engine::kLanguageEnglish || n > engine::kLanguageArabic) {
                error = "--language takes a language number from 0 to 12, not \"" + v + "\"";
                return ParseResult::Error;
            }
            out.language = static_cast<int>(n);
        } else if (a == "--assets") {
            // An empty name is not refused here; applyHostSetup reports it as a folder that does
            // not exist.
            out.assets = v;
        } else if (a == "--data" || a == "--writable") {
            // An empty folder name would quietly mean the default (or no tables at all).
            if (v.empty()) {
                error = a + " takes a folder, not an empty name";
                return ParseResult::Error;
            }
            (a == "--data" ? out.data : out.writable) = v;
        } else if (a == "--config") {
            const size_t eq = v.find('=');
            // The key needs at least one character, the value may be empty: "KEY=" passes and "=x"
            // does not. Only the first equals sign divides, so "KEY=a=b" has the value "a=b".
            if (eq == std::string::npos || eq == 0) {
                error = "--config takes KEY=VALUE";
                return ParseResult::Error;
            }
            out.config.push_back(v);
        } else if (a == "--touch") {
            ScriptedTap tap;
            if (!parseTap(v, tap)) {
                error = "--touch takes T:X,Y (seconds, design points)";
                return ParseResult::Error;
            }
            out.taps.push_back(tap);
        } else if (a == "--type") {
            ScriptedTap typed;
            if (!parseType(v, typed)) {
                error = "--type takes T:TEXT";
                return ParseResult::Error;
            }
            out.taps.push_back(typed);
        } else if (a == "--tree") {
            out.tree = true;
        } else if (a == "--road") {
            out.road = true;
        } else if (a == "--help" || a == "-h") {
            return ParseResult::Help;
        } else {
            error = "unknown option " + a;
            return ParseResult::Error;
        }
    }
    return ParseResult::Run;
}

bool applyHostSetup(const HostOptions& options, std::string& error) {
    if (!usableFolder("asset", options.assets, error)) return false;
    // An empty data folder is allowed and means that no table folder is searched after the assets.
    if (!options.data.empty() && !usableFolder("data", options.data, error)) return false;
    for (const std::string& assignment : options.config) {
        // parseHostOptions has let through only entries with an equals sign after the first
        // character; the split below relies on that.
        const size_t eq = assignment.find('=');
        const std::string key = assignment.substr(0, eq), value = assignment.substr(eq + 1);
        if (!AppConfig::isKnown(key)) {
            error = "--config: unknown key " + key;
            return false;
        }
        for (const char* numeric : kSettingsWithSeconds) {
            double seconds = 0;
            // For these keys "0", "-5" and "10s" are all refused; other keys pass with any text.
            if (key == numeric && !(readNumber(value, seconds) && seconds > 0)) {
                error = "--config: " + key + " takes a positive number of seconds, not \"" + value + "\"";
                return false;
            }
        }
    }
    // Applied in a second pass, after every assignment has been checked, so a fault in the last
    // one leaves the configuration untouched.
    for (const std::string& assignment : options.config) AppConfig::setFromAssignment(assignment);
    return true;
}

// Has to run after applyHostSetup, or it would measure the values from before the overrides.
bool checkKeys(std::string& error) {
    struct Key {
        const char* name;
        size_t bytes;
    };
    for (const Key k :
         {Key{AppConfig::kCipherKey, 16}, Key{AppConfig::kCipherIv, 16}, Key{AppConfig::kTableKey, 20}}) {
        const size_t has = AppConfig::get(k.name).size();
        // The length must match exactly, so a key of 17 bytes is refused like one of 15. Bytes are
        // counted, not characters: one outside ASCII takes more than one in UTF-8.
        if (has != k.bytes) {
            error = std::string(k.name) + " must hold " + std::to_string(k.bytes) + " bytes, it holds " +
                    std::to_string(has);
            return false;
        }
    }
    return true;
}

}  // namespace host
