#pragma once
// The desktop host's command line and the checks made before the library starts: every fault of the
// command line or of the configuration ends the host with one line on standard error and exit code 2.

#include <string>
#include <vector>

namespace host {

inline constexpr int kUsageError = 2;
// The road met a step it cannot get past (a refused start).
inline constexpr int kRoadStopped = 3;

struct ScriptedTap {
    double at = 0;
    float x = 0, y = 0;
    std::string text;  // typed instead of a tap when `typing`
    bool typing = false;
};

struct HostOptions {
    double seconds = 10.0;
    bool fast = false;
    bool tree = false;
    bool road = false;  // play the stage road once the lobby stands (HostRoad.h)
    float frameW = 720.f, frameH = 1280.f;
    int language = 9;  // Japanese
    std::string assets = "assets";
    std::string data;  // the build's packed development tables unless given
    std::string writable;
    std::vector<std::string> config;  // KEY=VALUE, in order
    std::vector<ScriptedTap> taps;
};

enum class ParseResult { Run, Help, Error };

void printUsage();
// Fills `out` from the command line; on Error `error` holds the one line to print.
ParseResult parseHostOptions(int argc, const char* const* argv, HostOptions& out, std::string& error);
// The asset and data folders exist and can be read, every --config key is a key of the build, numeric
// settings hold a positive number; then applies the overrides. False with `error` set on the first fault.
bool applyHostSetup(const HostOptions& options, std::string& error);
// The cipher key and IV hold 16 bytes and the table key 20 (the values in force, overrides included).
// The message names the key, never its value.
bool checkKeys(std::string& error);

}  // namespace host
