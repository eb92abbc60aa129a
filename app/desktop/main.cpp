// The desktop host: runs the library headless on this machine. It makes the frame, runs the
// application delegate and the frame loop, and can print the scene tree at the end.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/AppConfig.h"
#include "core/AppDelegate.h"
#include "engine/Director.h"
#include "engine/EditBox.h"
#include "engine/FileUtils.h"
#include "engine/GLView.h"
#include "engine/Layer.h"
#include "engine/Touch.h"
#include "engine/TreeDump.h"
#include "platform/JniHelper.h"

namespace {

void usage() {
    std::puts(
        "usage: velquarion [options]\n"
        "  --seconds N       run N seconds of frames (default 10)\n"
        "  --fast            do not pace frames in real time\n"
        "  --frame WxH       frame size in pixels (default 720x1280)\n"
        "  --language N      device language number (default 9, Japanese; 8 Korean)\n"
        "  --assets DIR      asset folder (default ./assets)\n"
        "  --data DIR        table data folder searched after the assets (default: the build's\n"
        "                    packed development tables)\n"
        "  --writable DIR    writable folder (default ~/.velquarion)\n"
        "  --config KEY=VAL  override a configuration value of the build\n"
        "  --touch T:X,Y     tap the design point (X, Y) once T seconds of frames have run\n"
        "                    (repeatable; taps run in time order)\n"
        "  --type T:TEXT     after T seconds type TEXT on the open keyboard and press return\n"
        "  --tree            print the scene tree at the end");
}

bool parseFrame(const char* text, float& w, float& h) {
    int iw = 0, ih = 0;
    if (std::sscanf(text, "%dx%d", &iw, &ih) != 2 || iw <= 0 || ih <= 0 || iw > 16384 || ih > 16384)
        return false;
    w = static_cast<float>(iw);
    h = static_cast<float>(ih);
    return true;
}

struct ScriptedTap {
    double at;
    float x, y;
    std::string text;  // typed instead of a tap when set
    bool typing = false;
};

engine::EditBox* openEditBox(engine::Node* node) {
    if (!node) return nullptr;
    if (auto* box = dynamic_cast<engine::EditBox*>(node); box && box->isKeyboardOpen()) return box;
    for (engine::Node* child : node->getChildren())
        if (engine::EditBox* box = openEditBox(child)) return box;
    return nullptr;
}

bool parseType(const char* text, ScriptedTap& tap) {
    char* end = nullptr;
    const double t = std::strtod(text, &end);
    if (end == text || *end != ':' || !(t >= 0 && t < 1e6)) return false;
    tap = {t, 0, 0, std::string(end + 1), true};
    return true;
}

bool parseTap(const char* text, ScriptedTap& tap) {
    double t = 0;
    float x = 0, y = 0;
    char tail = 0;
    if (std::sscanf(text, "%lf:%f,%f%c", &t, &x, &y, &tail) != 3) return false;
    if (!(t >= 0 && t < 1e6) || !(x >= -10000 && x <= 10000) || !(y >= -10000 && y <= 10000)) return false;
    tap = {t, x, y, {}, false};
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 10.0;
    bool fast = false, tree = false;
    float frameW = 720.f, frameH = 1280.f;
    int language = engine::kLanguageJapanese;
    std::string assets = "assets", writable, data = VQ_DEVDATA_DIR;
    std::vector<ScriptedTap> taps;

    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "velquarion: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--seconds") {
            seconds = std::atof(next());
        } else if (a == "--fast") {
            fast = true;
        } else if (a == "--frame") {
            if (!parseFrame(next(), frameW, frameH)) {
                std::fprintf(stderr, "velquarion: --frame takes WxH\n");
                return 2;
            }
        } else if (a == "--language") {
            language = std::atoi(next());
        } else if (a == "--assets") {
            assets = next();
        } else if (a == "--data") {
            data = next();
        } else if (a == "--writable") {
            writable = next();
        } else if (a == "--config") {
            if (!AppConfig::setFromAssignment(next())) {
                std::fprintf(stderr, "velquarion: --config takes KEY=VALUE\n");
                return 2;
            }
        } else if (a == "--touch") {
            ScriptedTap tap;
            if (!parseTap(next(), tap)) {
                std::fprintf(stderr, "velquarion: --touch takes T:X,Y (seconds, design points)\n");
                return 2;
            }
            taps.push_back(tap);
        } else if (a == "--type") {
            ScriptedTap typed;
            if (!parseType(next(), typed)) {
                std::fprintf(stderr, "velquarion: --type takes T:TEXT\n");
                return 2;
            }
            taps.push_back(typed);
        } else if (a == "--tree") {
            tree = true;
        } else if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else {
            std::fprintf(stderr, "velquarion: unknown option %s\n", a.c_str());
            usage();
            return 2;
        }
    }

    engine::FileUtils* files = engine::FileUtils::getInstance();
    // Folders from the command line are made absolute, so lookups do not depend on the working folder.
    auto absolute = [](const std::string& dir) {
        std::error_code ec;
        const std::filesystem::path p = std::filesystem::absolute(dir, ec);
        return ec ? dir : p.lexically_normal().string();
    };
    files->setAssetRoot(absolute(assets));
    if (!data.empty()) files->addSearchPath(absolute(data));
    if (!writable.empty())
        files->setWritablePath(absolute(writable));
    else
        files->createDirectory(files->getWritablePath());

    engine::Director* director = engine::Director::getInstance();
    engine::GLView view(engine::Size(frameW, frameH));
    director->setOpenGLView(&view);

    // The desktop stands in for the phone's Java side: every method of the app's class is there.
    platform::registerJavaSurface();

    AppDelegate app;
    app.setCurrentLanguage(language);
    if (!app.applicationDidFinishLaunching()) return 1;

    const double interval = director->getAnimationInterval();
    const long long frames = static_cast<long long>(seconds / interval + 0.5);
    auto next = std::chrono::steady_clock::now();
    std::stable_sort(taps.begin(), taps.end(),
                     [](const ScriptedTap& a, const ScriptedTap& b) { return a.at < b.at; });
    size_t nextTap = 0;
    for (long long f = 0; f < frames && !director->hasEnded(); ++f) {
        const double now = static_cast<double>(f) * interval;
        for (; nextTap < taps.size() && taps[nextTap].at <= now; ++nextTap) {
            const ScriptedTap& tap = taps[nextTap];
            if (tap.typing) {
                if (engine::EditBox* box = openEditBox(director->getRunningScene())) {
                    box->typeText(tap.text);
                    box->pressReturn();
                }
                continue;
            }
            const engine::Point p(tap.x, tap.y);
            director->getTouchDispatcher()->handleTouchBegin(0, p);
            director->getTouchDispatcher()->handleTouchEnd(0, p);
        }
        director->mainLoop(static_cast<float>(interval));
        if (!fast) {
            next += std::chrono::microseconds(static_cast<long long>(interval * 1e6));
            std::this_thread::sleep_until(next);
        }
    }
    if (tree) std::fputs(engine::dumpTree(director->getRunningScene()).c_str(), stdout);
    return 0;
}
