#pragma once
// Per-frame updates and interval selectors. A scheduled selector holds its target through a weak
// handle: a timer whose target is gone is dropped unfired; a live target is held for the length of
// each call. Entries made during a frame first run in the next one.

#include <climits>
#include <functional>
#include <vector>

#include "engine/Ref.h"
#include "engine/TargetIndex.h"

namespace engine {

class Node;

inline constexpr unsigned kRepeatForever = UINT_MAX - 1;

class Scheduler {
public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Interval 0 runs every frame with the frame's dt. Otherwise the selector fires when the time
    // since its last fire reaches the interval (at most once a frame) and is handed that time,
    // snapped to the interval when within 1e-4 s of it. `repeat` extra fires after the first.
    // Scheduling an existing target+selector pair again updates its interval.
    void scheduleSelector(SEL_SCHEDULE selector, Ref* target, float interval, unsigned repeat, float delay,
                          bool paused);
    void scheduleSelector(SEL_SCHEDULE selector, Ref* target, float interval, bool paused) {
        scheduleSelector(selector, target, interval, kRepeatForever, 0.f, paused);
    }
    void unscheduleSelector(SEL_SCHEDULE selector, Ref* target);
    bool isScheduled(SEL_SCHEDULE selector, const Ref* target) const;
    // Node::update every frame, in order of scheduling.
    void scheduleUpdateForTarget(Node* target, bool paused);
    void unscheduleUpdateForTarget(const Node* target);
    // Drops every selector and the update of this target.
    void unscheduleAllForTarget(const Ref* target);
    void unscheduleAll();
    void pauseTarget(const Ref* target);
    void resumeTarget(const Ref* target);
    bool isTargetPaused(const Ref* target) const;

    // Runs one frame: updates first, then interval selectors.
    void update(float dt);
    // Frame index used to hold back entries made during the current frame.
    void setFrameIndex(unsigned long long frame) { frameIndex_ = frame; }

    size_t selectorCount() const;

private:
    struct Timer {
        const Ref* key;    // the index's key; compare `target` before taking it for the target
        WeakRef<> target;  // reads null once the target is gone: never matched, never fired
        SEL_SCHEDULE selector;
        float interval;
        unsigned repeat;  // extra fires left (kRepeatForever: no end)
        float delay;
        float elapsed;
        bool delayDone;
        bool paused;
        bool removed;
        unsigned long long bornFrame;
    };
    struct UpdateEntry {
        Node* target;
        bool paused;
        bool removed;
        unsigned long long bornFrame;
    };
    static bool hadEntries(const Ref* target) { return target && (target->entryMarks_ & Ref::kHadTimer); }
    void markRemoved(Timer& t);
    void markRemoved(UpdateEntry& u);
    void setTargetPaused(const Ref* target, bool paused);
    void purgeIfIdle();
    void purge();

    static constexpr size_t kSweepAt = 256;
    std::vector<UpdateEntry> updates_;
    std::vector<Timer> timers_;
    // Positions by target (removed entries included until the next sweep) and removed counts.
    TargetIndex timerIndex_;
    TargetIndex updateIndex_;
    size_t removedTimers_ = 0;
    size_t removedUpdates_ = 0;
    unsigned long long frameIndex_ = 0;
    bool ticking_ = false;
};

}  // namespace engine
