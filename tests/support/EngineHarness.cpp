/*
 * Drives the engine's director from a test, one frame at a time. The constructor gives the
 * director a view and points the file utilities at a scratch folder; touches, the back key and
 * tree queries then go through that director. Time moves only in step, which runScene, advance,
 * frames and a frame-stepping drag all reach. The clocks are shared by the whole process, so a
 * newer harness also restarts the epoch clock an older one reads.
 */
#include "support/EngineHarness.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/FileUtils.h"
#include "engine/Lifetime.h"
#include "engine/Ref.h"
#include "engine/Touch.h"

namespace vqtest {

using namespace engine;

namespace {
// Process state like the client's: a reset of it (engine/Lifetime.h) starts the clocks again.
engine::Resettable<double> g_simulated{0.0};
engine::Resettable<long long> g_epoch{EngineHarness::kEpoch};
engine::Resettable<double> g_sinceEpoch{0.0};  // seconds of frames the newest harness has run
}  // namespace

// Only the epoch pair restarts here; g_simulated keeps adding up across harnesses until the
// process state is reset.
EngineHarness::EngineHarness(Size frame, long long epoch) : view_(frame) {
    *g_epoch = epoch;
    *g_sinceEpoch = 0.0;
    // mkdtemp writes the final name over the X's in place, so it needs a mutable buffer ending in
    // a null.
    std::string pattern = (std::filesystem::temp_directory_path() / "vqtest-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (char* made = ::mkdtemp(buf.data())) tempDir_ = made;
    view_.setDesignResolutionSize(720.f, 1280.f, ResolutionPolicy::ShowAll);
    director()->setOpenGLView(&view_);
    FileUtils::getInstance()->setWritablePath(tempDir_ + "/writable");
    FileUtils::getInstance()->setAssetRoot(tempDir_ + "/assets");
    FileUtils::getInstance()->createDirectory(tempDir_ + "/assets");
}

EngineHarness::~EngineHarness() {
    // view_ is destroyed after this body, so the director must let go of its pointer first.
    director()->setOpenGLView(nullptr);
    if (!tempDir_.empty()) {
        // With the error code a failed removal is ignored rather than thrown out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(tempDir_, ec);
    }
}

Scene* EngineHarness::runScene(Scene* scene) {
    if (director()->getRunningScene())
        director()->replaceScene(scene);
    else
        director()->runWithScene(scene);
    step();
    return scene;
}

Scene* EngineHarness::runLayer(Node* layer, int z, int tag) {
    Scene* s = Scene::create();
    s->addChild(layer, z, tag);
    return runScene(s);
}

// The cast drops the fraction: after 90 frames (1.5 s) this gives the epoch plus 1.
long long EngineHarness::epochClock() { return *g_epoch + static_cast<long long>(*g_sinceEpoch); }

double EngineHarness::simulatedSeconds() { return *g_simulated; }

// Both clocks move before the main loop, so code running inside the frame already sees its time.
void EngineHarness::step(float dt) {
    *g_simulated += dt;
    *g_sinceEpoch += dt;
    director()->mainLoop(dt);
}

void EngineHarness::advance(float seconds) {
    // Rounds to the nearest frame: 0.5 s runs 30, 0.02 s runs 1, and less than half a frame runs
    // none.
    const int n = static_cast<int>(std::lround(seconds / kFrame));
    frames(n);
}

void EngineHarness::frames(int count) {
    for (int i = 0; i < count; ++i) step();
}

void EngineHarness::touchDown(const Point& p, int id) {
    director()->getTouchDispatcher()->handleTouchBegin(id, p);
}
void EngineHarness::touchMove(const Point& p, int id) {
    director()->getTouchDispatcher()->handleTouchMove(id, p);
}
void EngineHarness::touchUp(const Point& p, int id) {
    director()->getTouchDispatcher()->handleTouchEnd(id, p);
}
void EngineHarness::touchCancel(const Point& p, int id) {
    director()->getTouchDispatcher()->handleTouchCancel(id, p);
}

void EngineHarness::tap(const Point& p, int id) {
    touchDown(p, id);
    touchUp(p, id);
}

void EngineHarness::drag(const Point& from, const Point& to, int steps, bool stepFrames) {
    touchDown(from);
    if (stepFrames) step();
    // Counting from 1 makes the last move land on `to`: 4 steps from x 0 to 100 give 25, 50, 75,
    // 100. With 0 steps no move is sent.
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        touchMove(Point(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
        if (stepFrames) step();
    }
    touchUp(to);
}

Point EngineHarness::worldCenter(const Node* node) {
    const Size s = node->getContentSize();
    return node->convertToWorldSpace(Point(s.width / 2.f, s.height / 2.f));
}

Node* EngineHarness::menuItemOf(const Node* menu) {
    return menu && !menu->getChildren().empty() ? menu->getChildren().front() : nullptr;
}

void EngineHarness::tapNode(const Node* node, int id) {
    if (node) tap(worldCenter(node), id);
}

void EngineHarness::backKey() { director()->getKeypadDispatcher()->dispatchBackClicked(); }

Node* EngineHarness::byTagPath(const std::vector<int>& tags) const {
    return findByTagPath(director()->getRunningScene(), tags);
}

std::vector<Node*> EngineHarness::byType(const std::string& type) const {
    return findByType(director()->getRunningScene(), type);
}

std::vector<Node*> EngineHarness::byText(const std::string& text) const {
    return findByText(director()->getRunningScene(), text);
}

// Climbs from each matching label to its ancestors; `root` itself counts when it carries the text.
bool EngineHarness::showsText(const Node* root, const std::string& text) const {
    if (!root) return false;
    for (Node* n : byText(text))
        for (Node* up = n; up; up = up->getParent())
            if (up == root) return true;
    return false;
}

Node* EngineHarness::firstByText(const std::string& text) const {
    auto v = byText(text);
    return v.empty() ? nullptr : v.front();
}

std::string EngineHarness::tree() const { return dumpTree(director()->getRunningScene()); }

}  // namespace vqtest
