// The desktop host: runs the library headless on this machine. It checks its command line and the
// configuration, makes the frame, runs the application delegate and the frame loop, and can print
// the scene tree at the end.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "HostLoop.h"
#include "HostOptions.h"
#include "HostRoad.h"
#include "core/AppDelegate.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/GLView.h"
#include "engine/Layer.h"
#include "engine/TreeDump.h"
#include "platform/JniHelper.h"

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "velquarion: %s\n", message.c_str());
    return host::kUsageError;
}

}  // namespace

int main(int argc, char** argv) {
    host::HostOptions options;
    options.data = VQ_DEVDATA_DIR;
    std::string error;
    switch (host::parseHostOptions(argc, argv, options, error)) {
        case host::ParseResult::Help:
            host::printUsage();
            return 0;
        case host::ParseResult::Error:
            fail(error);
            host::printUsage();
            return host::kUsageError;
        case host::ParseResult::Run:
            break;
    }
    // A short cipher key would fail every request without a word, an empty table key would boot
    // with every text blank: neither starts.
    if (!host::applyHostSetup(options, error) || !host::checkKeys(error)) return fail(error);

    engine::FileUtils* files = engine::FileUtils::getInstance();
    // Folders from the command line are made absolute, so lookups do not depend on the working folder.
    auto absolute = [](const std::string& dir) {
        std::error_code ec;
        const std::filesystem::path p = std::filesystem::absolute(dir, ec);
        return ec ? dir : p.lexically_normal().string();
    };
    files->setAssetRoot(absolute(options.assets));
    if (!options.data.empty()) files->addSearchPath(absolute(options.data));
    if (!options.writable.empty())
        files->setWritablePath(absolute(options.writable));
    else
        files->createDirectory(files->getWritablePath());

    engine::Director* director = engine::Director::getInstance();
    engine::GLView view(engine::Size(options.frameW, options.frameH));
    director->setOpenGLView(&view);

    // The desktop stands in for the phone's Java side: every method of the app's class is there.
    platform::registerJavaSurface();

    AppDelegate app;
    app.setCurrentLanguage(options.language);
    if (!app.applicationDidFinishLaunching()) return 1;

    host::RoadDriver road;
    host::runFrames(
        options, host::transfersOut,
        options.road ? std::function<void()>([&road] { road.onFrame(); }) : std::function<void()>());
    // The road ends the run itself, and the director then empties the scene: its tree is the one
    // the road kept.
    if (options.tree)
        std::fputs(options.road && !road.endTree().empty()
                       ? road.endTree().c_str()
                       : engine::dumpTree(director->getRunningScene()).c_str(),
                   stdout);
    if (options.road && !road.stopped().empty()) {
        std::fprintf(stderr, "velquarion: %s\n", road.stopped().c_str());
        return host::kRoadStopped;
    }
    if (options.road && !road.finished()) {
        std::fprintf(stderr, "velquarion: the road stopped before the lobby came back\n");
        return 1;
    }
    return 0;
}
