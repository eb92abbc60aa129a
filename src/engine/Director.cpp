/*
 * Owns the scene stack and drives each frame. Scene requests only fill one pending slot, and
 * applySceneChange() carries them out at the start of a frame, so a scene is not torn down while
 * its own code runs. The stack holds one reference to each of its scenes, handed over from the
 * pending slot. Work from other threads enters through a locked queue that the frame empties.
 */
#include "engine/Director.h"

#include "engine/ActionManager.h"
#include "engine/GLView.h"
#include "engine/Layer.h"
#include "engine/Lifetime.h"
#include "engine/Ref.h"
#include "engine/Scheduler.h"
#include "engine/Touch.h"
#include "engine/Transition.h"

namespace engine {

Director* Director::getInstance() {
    static Director* director = nullptr;
    return engine::lifetime::single(director, [] { return new Director(); });
}

Director::Director()
    : scheduler_(new Scheduler()),
      actionManager_(new ActionManager()),
      touchDispatcher_(new TouchDispatcher()),
      keypadDispatcher_(new KeypadDispatcher()) {}

Director::~Director() {
    // Scenes leave while the scheduler, action manager and dispatchers still exist, since their
    // exit and cleanup hooks may use them.
    endScenes();
    // Releases a scene that an exit hook requested during endScenes().
    if (pendingScene_) pendingScene_->release();
    pendingScene_ = nullptr;
    // Queued completions hold references of their own; they never run now.
    tasks_.clear();
    delete actionManager_;
    delete scheduler_;
    delete touchDispatcher_;
    delete keypadDispatcher_;
}

Size Director::getWinSize() const { return view_ ? view_->getDesignResolutionSize() : Size(720.f, 1280.f); }

Size Director::getVisibleSize() const { return view_ ? view_->getVisibleSize() : getWinSize(); }

Point Director::getVisibleOrigin() const { return view_ ? view_->getVisibleOrigin() : Point(); }

static void setPending(Scene*& slot, Scene* scene) {
    // Retaining first keeps a scene alive when it is requested again while already in the slot.
    // The reference of a superseded request is dropped here.
    if (scene) scene->retain();
    if (slot) slot->release();
    slot = scene;
}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    pendingOp_ = Op::Run;
    setPending(pendingScene_, scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    pendingOp_ = Op::Replace;
    setPending(pendingScene_, scene);
}

void Director::pushScene(Scene* scene) {
    if (!scene) return;
    pendingOp_ = Op::Push;
    setPending(pendingScene_, scene);
}

void Director::popScene() {
    pendingOp_ = Op::Pop;
    // A scene still waiting to run, replace or be pushed is discarded, as the last request wins.
    setPending(pendingScene_, nullptr);
}

void Director::end() {
    pendingOp_ = Op::End;
    setPending(pendingScene_, nullptr);
}

void Director::endScenes() {
    end();
    applySceneChange();
}

void Director::pause() { paused_ = true; }
void Director::resume() { paused_ = false; }

void Director::enterScene(Scene* s) {
    s->onEnter();
    // A transition scene finishes its incoming scene's enter hooks itself.
    if (!s->isTransition()) s->onEnterTransitionDidFinish();
}

void Director::exitScene(Scene* s, bool cleanup) {
    // A scene covered by a push has already had its exit hooks, so it is only cleaned up here.
    if (s->isRunning()) {
        s->onExitTransitionDidStart();
        s->onExit();
    }
    if (cleanup) {
        s->cleanup();
        s->dropRegistrationsRecursive();
    }
}

void Director::applySceneChange() {
    const Op op = pendingOp_;
    Scene* scene = pendingScene_;
    // The slot is emptied before any hook runs, so a request made from onEnter() or onExit() is
    // kept for the next frame.
    pendingOp_ = Op::None;
    pendingScene_ = nullptr;  // its reference moves into the stack below
    switch (op) {
        case Op::None:
            return;
        case Op::Run:
        case Op::Replace:
            if (!stack_.empty()) {
                Scene* old = stack_.back();
                stack_.pop_back();
                if (scene->isTransition() && !old->isTransition()) {
                    // The transition takes the outgoing scene over and lets it go itself.
                    static_cast<TransitionScene*>(scene)->setOutScene(old);
                } else {
                    // A transition replaced before its end takes both of its scenes out with it;
                    // a new transition then has nothing to leave and enters its scene at once.
                    if (scene->isTransition()) static_cast<TransitionScene*>(old)->keepTouchesOffOnExit();
                    exitScene(old, true);
                }
                // Drops the stack's reference, whichever way the old scene left.
                old->release();
            }
            stack_.push_back(scene);
            enterScene(scene);
            return;
        case Op::Push:
            if (!stack_.empty()) {
                // The covered scene exits without cleanup and stays on the stack, so that a pop
                // can enter it again.
                Scene* covered = stack_.back();
                covered->onExitTransitionDidStart();
                covered->onExit();
            }
            stack_.push_back(scene);
            enterScene(scene);
            return;
        case Op::Pop:
            if (stack_.empty()) return;
            {
                Scene* top = stack_.back();
                stack_.pop_back();
                exitScene(top, true);
                top->release();
            }
            // Popping the last scene ends the game just as end() does.
            if (stack_.empty()) {
                ended_ = true;
                animating_ = false;
            } else {
                stack_.back()->onEnter();
                stack_.back()->onEnterTransitionDidFinish();
            }
            return;
        case Op::End:
            // Scenes leave from the top down, each off the stack before its hooks run.
            while (!stack_.empty()) {
                Scene* top = stack_.back();
                stack_.pop_back();
                exitScene(top, true);
                top->release();
            }
            ended_ = true;
            animating_ = false;
            return;
    }
}

void Director::finishTransition(Scene* transition, Scene* incoming) {
    // A transition that is no longer on top has been replaced or covered, and must not change the
    // stack.
    if (stack_.empty() || stack_.back() != transition) return;
    // This becomes the stack's reference. It is taken before the transition is released, which may
    // hold the incoming scene's only other one.
    incoming->retain();
    stack_.back() = incoming;
    exitScene(transition, true);
    transition->release();
    // Completes the enter that enterScene() left open for a transition.
    incoming->onEnterTransitionDidFinish();
}

void Director::performOnMainThread(std::function<void()> task) {
    std::lock_guard<std::mutex> lock(taskLock_);
    tasks_.push_back(std::move(task));
}

void Director::runTasks() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(taskLock_);
        // The lock covers only the swap. Tasks run without it, so they can queue more work without
        // deadlock, and that work waits for the next batch.
        batch.swap(tasks_);
    }
    for (auto& task : batch) task();
}

void Director::mainLoop(float dt) {
    if (!animating_) return;
    ++frameIndex_;
    totalTime_ += dt;
    // Both managers learn the new frame number before scene hooks or ticks run.
    scheduler_->setFrameIndex(frameIndex_);
    actionManager_->setFrameIndex(frameIndex_);
    applySceneChange();
    if (!paused_) {
        scheduler_->update(dt);
        actionManager_->update(dt);
    }
    runTasks();
    // Read after the tasks, so a transition that finished during this frame already draws its
    // incoming scene.
    if (Scene* s = getRunningScene()) s->visit();
    // Drained last, so objects autoreleased during the frame last through the draw pass.
    AutoreleasePool::getInstance()->clear();
}

}  // namespace engine
