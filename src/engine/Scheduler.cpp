/*
 * Runs per-frame updates and timed selectors from two vectors, each with an index from target
 * address to positions. Unscheduling only flags entries and counts them, so positions stay valid
 * while update() walks the vectors and callbacks change the schedule. purge() later erases the
 * flagged entries and rebuilds the indexes. setFrameIndex() must move the frame on between ticks,
 * because an entry runs only when the current index is above the one it was made in.
 */
#include "engine/Scheduler.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"

namespace engine {

namespace {
// Tolerance in seconds for rounding errors in summed frame times.
constexpr float kSnap = 1e-4f;
}

void Scheduler::scheduleSelector(SEL_SCHEDULE selector, Ref* target, float interval, unsigned repeat,
                                 float delay, bool paused) {
    if (!target || !selector) return;
    // Lets hadEntries() turn away targets that were never scheduled without searching an index.
    target->entryMarks_ |= Ref::kHadTimer;
    if (const std::vector<size_t>* at = timerIndex_.find(target))
        for (size_t i : *at) {
            Timer& t = timers_[i];
            // The key alone is not enough: a new object can have the address of a dead one whose
            // timer is still listed.
            if (!t.removed && t.selector == selector && t.target.get() == target) {
                // Only the interval changes; the elapsed time, repeats, delay and pause state of
                // the existing timer stay.
                t.interval = interval;
                return;
            }
        }
    // Must come before push_back(), while the size is still the position the new timer will take.
    timerIndex_.add(target, timers_.size());
    timers_.push_back(
        Timer{target, target, selector, interval, repeat, delay, 0.f, delay <= 0.f, paused, false, frameIndex_});
}

void Scheduler::markRemoved(Timer& t) {
    // Counting an entry twice would upset the totals that purgeIfIdle() and purge() rely on.
    if (t.removed) return;
    t.removed = true;
    ++removedTimers_;
}

void Scheduler::markRemoved(UpdateEntry& u) {
    if (u.removed) return;
    u.removed = true;
    ++removedUpdates_;
}

void Scheduler::unscheduleSelector(SEL_SCHEDULE selector, Ref* target) {
    if (!hadEntries(target)) return;
    if (const std::vector<size_t>* at = timerIndex_.find(target))
        for (size_t i : *at)
            if (!timers_[i].target || (timers_[i].selector == selector && timers_[i].target.get() == target))
                markRemoved(timers_[i]);
    purgeIfIdle();
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, const Ref* target) const {
    if (!hadEntries(target)) return false;
    const std::vector<size_t>* at = timerIndex_.find(target);
    if (!at) return false;
    return std::any_of(at->begin(), at->end(),
                       [&](size_t i) {
        const Timer& t = timers_[i];
        return !t.removed && t.selector == selector && t.target.get() == target;
    });
}

void Scheduler::scheduleUpdateForTarget(Node* target, bool paused) {
    if (!target) return;
    target->entryMarks_ |= Ref::kHadTimer;
    const Ref* key = target;
    // A target has at most one live update entry, and a repeated call leaves its pause state
    // alone.
    if (const std::vector<size_t>* at = updateIndex_.find(key))
        for (size_t i : *at)
            if (!updates_[i].removed) return;
    updateIndex_.add(key, updates_.size());
    updates_.push_back(UpdateEntry{target, paused, false, frameIndex_});
}

void Scheduler::unscheduleUpdateForTarget(const Node* target) {
    const Ref* key = target;
    if (!hadEntries(key)) return;
    if (const std::vector<size_t>* at = updateIndex_.find(key))
        for (size_t i : *at) markRemoved(updates_[i]);
    updateIndex_.erase(key);
    purgeIfIdle();
}

void Scheduler::unscheduleAllForTarget(const Ref* target) {
    // A node's destructor comes here after its handles read null: its timers are the dead ones.
    if (!hadEntries(target)) return;
    const std::vector<size_t>* timers = timerIndex_.find(target);
    const std::vector<size_t>* updates = updateIndex_.find(target);
    if (!timers && !updates) return;
    if (timers)
        for (size_t i : *timers) markRemoved(timers_[i]);
    if (updates)
        for (size_t i : *updates) markRemoved(updates_[i]);
    // The address is forgotten now, not at the sweep, because a new object may take it while the
    // flagged entries are still stored.
    timerIndex_.erase(target);
    updateIndex_.erase(target);
    purgeIfIdle();
}

void Scheduler::unscheduleAll() {
    for (Timer& t : timers_) markRemoved(t);
    for (UpdateEntry& u : updates_) markRemoved(u);
    timerIndex_.clear();
    updateIndex_.clear();
    purgeIfIdle();
}

void Scheduler::setTargetPaused(const Ref* target, bool paused) {
    if (!hadEntries(target)) return;
    if (const std::vector<size_t>* at = timerIndex_.find(target))
        for (size_t i : *at)
            if (timers_[i].target.get() == target) timers_[i].paused = paused;
    if (const std::vector<size_t>* at = updateIndex_.find(target))
        for (size_t i : *at) updates_[i].paused = paused;
}

void Scheduler::pauseTarget(const Ref* target) { setTargetPaused(target, true); }

void Scheduler::resumeTarget(const Ref* target) { setTargetPaused(target, false); }

bool Scheduler::isTargetPaused(const Ref* target) const {
    if (!hadEntries(target)) return false;
    // The first live timer decides; the update entry is asked only when there is none.
    if (const std::vector<size_t>* at = timerIndex_.find(target))
        for (size_t i : *at)
            if (!timers_[i].removed && timers_[i].target.get() == target) return timers_[i].paused;
    if (const std::vector<size_t>* at = updateIndex_.find(target))
        for (size_t i : *at)
            if (!updates_[i].removed) return updates_[i].paused;
    return false;
}

size_t Scheduler::selectorCount() const {
    return static_cast<size_t>(
        std::count_if(timers_.begin(), timers_.end(), [](const Timer& t) { return !t.removed && t.target; }));
}

void Scheduler::update(float dt) {
    // Holds back purgeIfIdle(), which would shift entries under the loops below.
    ticking_ = true;
    // Indexes, not iterators: callbacks may append entries.
    const size_t updateCount = updates_.size();
    for (size_t i = 0; i < updateCount; ++i) {
        // A copy, because update() may schedule a target and reallocate updates_.
        UpdateEntry u = updates_[i];
        if (u.removed || u.paused || u.bornFrame >= frameIndex_) continue;
        // Keeps the target alive if its own callback drops the last other reference.
        RefGuard hold(u.target);
        u.target->update(dt);
    }
    const size_t timerCount = timers_.size();
    for (size_t i = 0; i < timerCount; ++i) {
        Timer& t = timers_[i];
        if (t.removed) continue;
        Ref* target = t.target.get();
        if (!target) {
            markRemoved(t);
            continue;
        }
        if (t.paused || t.bornFrame >= frameIndex_) continue;
        // Comes after the pause check, so paused time does not count towards the delay or
        // interval.
        t.elapsed += dt;
        float handed = 0.f;
        if (!t.delayDone) {
            if (t.elapsed + kSnap < t.delay) continue;
            // With a delay of 0.5, reaching 0.75 hands over 0.75, while 0.50005 is snapped to 0.5.
            // This first fire ends the delay, and later ones follow the interval.
            handed = std::fabs(t.elapsed - t.delay) <= kSnap ? t.delay : t.elapsed;
            t.delayDone = true;
        } else if (t.interval <= 0.f) {
            handed = dt;
        } else {
            if (t.elapsed + kSnap < t.interval) continue;
            handed = std::fabs(t.elapsed - t.interval) <= kSnap ? t.interval : t.elapsed;
        }
        // The surplus is not carried over: an interval of 0.5 with frames of 0.2 fires at 0.6,
        // then at 1.2.
        t.elapsed = 0.f;
        SEL_SCHEDULE selector = t.selector;
        bool last = false;
        // A repeat of 2 gives three fires: it drops to 1, then to 0, and the third is the last.
        if (t.repeat != kRepeatForever) {
            if (t.repeat == 0)
                last = true;
            else
                --t.repeat;
        }
        // Flagged before the call, so the callback sees the selector as unscheduled and can
        // schedule it again as a fresh timer.
        if (last) markRemoved(t);
        RefGuard hold(target);
        (target->*selector)(handed);
        // timers_ may have grown; `t` is not used past this point.
    }
    ticking_ = false;
    purge();
}

void Scheduler::purgeIfIdle() {
    // Removed entries are skipped everywhere; outside a tick they are swept once they are many and
    // at least half of the entries, so a sweep costs no more than the removals before it.
    const size_t removed = removedTimers_ + removedUpdates_;
    // With 300 removed, 500 entries are swept since 600 exceeds 500, but 700 entries are left
    // alone.
    if (!ticking_ && removed > kSweepAt && removed * 2 > timers_.size() + updates_.size()) purge();
}

void Scheduler::purge() {
    if (removedTimers_ > 0) {
        timers_.erase(
            std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.removed; }),
            timers_.end());
        // Erasing shifts the positions, so the index is rebuilt. It uses the stored key because
        // the weak handle may read null by now.
        timerIndex_.rebuild(timers_.size(), [this](size_t i) {
            return static_cast<const void*>(timers_[i].key);
        });
        removedTimers_ = 0;
    }
    if (removedUpdates_ > 0) {
        updates_.erase(
            std::remove_if(updates_.begin(), updates_.end(), [](const UpdateEntry& u) { return u.removed; }),
            updates_.end());
        updateIndex_.rebuild(updates_.size(), [this](size_t i) {
            // Converted to Ref before the type is lost, to match the address used when the entry
            // was added.
            return static_cast<const void*>(static_cast<const Ref*>(updates_[i].target));
        });
        removedUpdates_ = 0;
    }
}

}  // namespace engine
