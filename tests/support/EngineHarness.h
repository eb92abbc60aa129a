#pragma once
// The engine harness: a director at 720 x 1280 with a manual clock, touches in design points
// (origin bottom left) and tree queries. Each test case runs in a process of its own, so a harness
// per test is the whole set-up; a process that plays several runs resets the process state between
// them (engine::lifetime::reset), which also starts the clocks below again.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/GLView.h"
#include "engine/Layer.h"
#include "engine/Node.h"
#include "engine/TreeDump.h"
#include "engine/Types.h"

namespace vqtest {

class EngineHarness {
public:
    static constexpr float kFrame = 1.f / 60.f;

    // Frame of `frame` pixels with the 720 x 1280 design shown whole; writable and asset folders
    // in a fresh temporary directory unless given. The battle clocks below start at `epoch`.
    explicit EngineHarness(engine::Size frame = engine::Size(720.f, 1280.f), long long epoch = kEpoch);
    explicit EngineHarness(long long epoch) : EngineHarness(engine::Size(720.f, 1280.f), epoch) {}
    ~EngineHarness();
    EngineHarness(const EngineHarness&) = delete;
    EngineHarness& operator=(const EngineHarness&) = delete;

    engine::Director* director() const { return engine::Director::getInstance(); }
    engine::GLView* view() { return &view_; }
    // A scratch folder of this test, removed at the end.
    const std::string& tempDir() const { return tempDir_; }

    // Runs `scene` and one frame so it is the running scene.
    engine::Scene* runScene(engine::Scene* scene);
    // A fresh scene with `layer` added, run.
    engine::Scene* runLayer(engine::Node* layer, int z = 0, int tag = -1);
    engine::Scene* runningScene() const { return director()->getRunningScene(); }

    // One frame of dt (default 1/60 s).
    void step(float dt = kFrame);
    // Whole frames of 1/60 s covering `seconds`.
    void advance(float seconds);
    void frames(int count);

    // Battle clocks: the newest harness's epoch plus the whole seconds of frames it has run, so a
    // seeded battle draws the same numbers however long the test machine takes, and a second
    // scenario in one process starts where the first did. The two forms suit Rand48::setClock and
    // UINoticeBoard::setClock.
    static constexpr long long kEpoch = 1700000000;
    static long long epochClock();
    static int64_t epochClock64() { return static_cast<int64_t>(epochClock()); }
    // Seconds of frames run so far (the clocks above count its whole part).
    static double simulatedSeconds();

    // Touches in design points.
    void touchDown(const engine::Point& p, int id = 0);
    void touchMove(const engine::Point& p, int id = 0);
    void touchUp(const engine::Point& p, int id = 0);
    void touchCancel(const engine::Point& p, int id = 0);
    void tap(const engine::Point& p, int id = 0);
    // Down at `from`, `steps` moves to `to`, up at `to`; one frame between events when `stepFrames`.
    void drag(const engine::Point& from, const engine::Point& to, int steps = 8, bool stepFrames = false);
    // Taps the centre of the node's rectangle in world space.
    void tapNode(const engine::Node* node, int id = 0);
    static engine::Point worldCenter(const engine::Node* node);
    // The first item of a menu (its first child), null for none: what a tap on a one-button menu hits.
    static engine::Node* menuItemOf(const engine::Node* menu);
    void backKey();

    // Tree queries from the running scene.
    engine::Node* byTagPath(const std::vector<int>& tags) const;
    std::vector<engine::Node*> byType(const std::string& type) const;
    std::vector<engine::Node*> byText(const std::string& text) const;
    engine::Node* firstByText(const std::string& text) const;
    // Whether a label with this text lies inside `root` (false for null).
    bool showsText(const engine::Node* root, const std::string& text) const;
    std::string tree() const;

private:
    engine::GLView view_;
    std::string tempDir_;
};

}  // namespace vqtest
