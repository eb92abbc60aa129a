#pragma once
// Runs actions on their targets. While an action runs, the manager holds a reference to it and to
// its target. Actions started during a frame first step in the next frame.

#include <cstddef>
#include <vector>

#include "engine/Ref.h"
#include "engine/TargetIndex.h"

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ActionManager() = default;
    // Stops and lets go of every action left (with its target).
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsFromTarget(const Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    unsigned numberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);

    void update(float dt);
    void setFrameIndex(unsigned long long frame) { frameIndex_ = frame; }
    size_t actionCount() const;

private:
    struct Entry {
        Action* action;
        Node* target;
        bool paused;
        bool removed;
        unsigned long long bornFrame;
    };
    static bool hadEntries(const Node* target);
    // Stops and releases entry i and marks it removed.
    void removeAt(size_t i);
    void setTargetPaused(const Node* target, bool paused);
    void purgeIfIdle();
    void purge();

    static constexpr size_t kSweepAt = 256;
    static constexpr size_t kSweepAtTick = 16;
    std::vector<Entry> entries_;
    // Positions by target (removed entries included until the next sweep).
    TargetIndex index_;
    size_t removed_ = 0;
    unsigned long long frameIndex_ = 0;
    bool ticking_ = false;
};

}  // namespace engine
