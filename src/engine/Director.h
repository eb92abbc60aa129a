#pragma once
// The director: the scene stack and the frame. One frame is mainLoop(dt):
//   1. the scene change requested in the last frame takes effect,
//   2. scheduler tick (skipped while paused),
//   3. action tick (skipped while paused),
//   4. queued main-thread tasks (HTTP completions, platform answers),
//   5. draw pass,
//   6. the autorelease pool drains.
// Nothing here reads the wall clock.

#include <functional>
#include <mutex>
#include <vector>

#include "engine/Types.h"

namespace engine {

class ActionManager;
class GLView;
class KeypadDispatcher;
class Node;
class Scene;
class Scheduler;
class TouchDispatcher;

class Director {
public:
    // Made on first use; a reset of the process state (engine/Lifetime.h) ends it.
    static Director* getInstance();
    ~Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // Scene changes take effect at the start of the next frame; the last request wins.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    // Ends the game: every scene leaves and the frame loop stops.
    void end();
    // The same at once, outside a frame (the process-state reset).
    void endScenes();
    // The scene on top (a transition scene while one runs); null before the first frame.
    Scene* getRunningScene() const { return stack_.empty() ? nullptr : stack_.back(); }
    size_t getSceneCount() const { return stack_.size(); }
    bool hasEnded() const { return ended_; }

    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    // While stopped, mainLoop runs no frame.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }

    // Design size (720 x 1280 once the game sets it; the frame size until then).
    Size getWinSize() const;
    Size getVisibleSize() const;
    Point getVisibleOrigin() const;
    void setOpenGLView(GLView* view) { view_ = view; }
    GLView* getOpenGLView() const { return view_; }

    Scheduler* getScheduler() const { return scheduler_; }
    ActionManager* getActionManager() const { return actionManager_; }
    TouchDispatcher* getTouchDispatcher() const { return touchDispatcher_; }
    KeypadDispatcher* getKeypadDispatcher() const { return keypadDispatcher_; }

    // Runs one frame of dt seconds.
    void mainLoop(float dt);
    unsigned long long getFrameIndex() const { return frameIndex_; }
    // Sum of the dts of every frame run so far.
    double getTotalTime() const { return totalTime_; }

    // Queues a task for step 4 of the next frame (or of this one, when queued before step 4).
    // Safe from any thread: the engine's only lock.
    void performOnMainThread(std::function<void()> task);

    // Called by a transition scene when it has finished: its incoming scene takes its place.
    void finishTransition(Scene* transition, Scene* incoming);

private:
    Director();
    enum class Op { None, Run, Replace, Push, Pop, End };
    void applySceneChange();
    void enterScene(Scene* s);
    void exitScene(Scene* s, bool cleanup);
    void runTasks();

    std::vector<Scene*> stack_;
    Op pendingOp_ = Op::None;
    Scene* pendingScene_ = nullptr;
    bool paused_ = false;
    bool animating_ = true;
    bool ended_ = false;
    bool displayStats_ = false;
    double animationInterval_ = 1.0 / 60.0;
    unsigned long long frameIndex_ = 0;
    double totalTime_ = 0.0;
    GLView* view_ = nullptr;
    Scheduler* scheduler_;
    ActionManager* actionManager_;
    TouchDispatcher* touchDispatcher_;
    KeypadDispatcher* keypadDispatcher_;
    std::mutex taskLock_;
    std::vector<std::function<void()>> tasks_;
};

}  // namespace engine
