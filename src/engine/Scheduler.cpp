#include "engine/Scheduler.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"

namespace engine {

namespace {
constexpr float kSnap = 1e-4f;
}

void Scheduler::scheduleSelector(SEL_SCHEDULE selector, Ref* target, float interval, unsigned repeat,
                                 float delay, bool paused) {
    if (!target || !selector) return;
    for (Timer& t : timers_) {
        if (!t.removed && t.target.get() == target && t.selector == selector) {
            t.interval = interval;
            return;
        }
    }
    timers_.push_back(
        Timer{target, selector, interval, repeat, delay, 0.f, delay <= 0.f, paused, false, frameIndex_});
}

void Scheduler::unscheduleSelector(SEL_SCHEDULE selector, Ref* target) {
    for (Timer& t : timers_)
        if (!t.target || (t.target.get() == target && t.selector == selector)) t.removed = true;
    if (!ticking_) purge();
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, const Ref* target) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) {
        return !t.removed && t.target.get() == target && t.selector == selector;
    });
}

void Scheduler::scheduleUpdateForTarget(Node* target, bool paused) {
    if (!target) return;
    for (UpdateEntry& u : updates_)
        if (!u.removed && u.target == target) return;
    updates_.push_back(UpdateEntry{target, paused, false, frameIndex_});
}

void Scheduler::unscheduleUpdateForTarget(const Node* target) {
    for (UpdateEntry& u : updates_)
        if (u.target == target) u.removed = true;
    if (!ticking_) purge();
}

void Scheduler::unscheduleAllForTarget(const Ref* target) {
    // A node's destructor comes here after its handles read null: its timers are the dead ones.
    for (Timer& t : timers_)
        if (!t.target || t.target.get() == target) t.removed = true;
    for (UpdateEntry& u : updates_)
        if (u.target == target) u.removed = true;
    if (!ticking_) purge();
}

void Scheduler::unscheduleAll() {
    for (Timer& t : timers_) t.removed = true;
    for (UpdateEntry& u : updates_) u.removed = true;
    if (!ticking_) purge();
}

void Scheduler::pauseTarget(const Ref* target) {
    for (Timer& t : timers_)
        if (t.target.get() == target) t.paused = true;
    for (UpdateEntry& u : updates_)
        if (u.target == target) u.paused = true;
}

void Scheduler::resumeTarget(const Ref* target) {
    for (Timer& t : timers_)
        if (t.target.get() == target) t.paused = false;
    for (UpdateEntry& u : updates_)
        if (u.target == target) u.paused = false;
}

bool Scheduler::isTargetPaused(const Ref* target) const {
    for (const Timer& t : timers_)
        if (!t.removed && t.target.get() == target) return t.paused;
    for (const UpdateEntry& u : updates_)
        if (!u.removed && u.target == target) return u.paused;
    return false;
}

size_t Scheduler::selectorCount() const {
    return static_cast<size_t>(
        std::count_if(timers_.begin(), timers_.end(), [](const Timer& t) { return !t.removed && t.target; }));
}

void Scheduler::update(float dt) {
    ticking_ = true;
    // Indexes, not iterators: callbacks may append entries.
    const size_t updateCount = updates_.size();
    for (size_t i = 0; i < updateCount; ++i) {
        UpdateEntry u = updates_[i];
        if (u.removed || u.paused || u.bornFrame >= frameIndex_) continue;
        RefGuard hold(u.target);
        u.target->update(dt);
    }
    const size_t timerCount = timers_.size();
    for (size_t i = 0; i < timerCount; ++i) {
        Timer& t = timers_[i];
        if (t.removed) continue;
        Ref* target = t.target.get();
        if (!target) {
            t.removed = true;
            continue;
        }
        if (t.paused || t.bornFrame >= frameIndex_) continue;
        t.elapsed += dt;
        float handed = 0.f;
        if (!t.delayDone) {
            if (t.elapsed + kSnap < t.delay) continue;
            handed = std::fabs(t.elapsed - t.delay) <= kSnap ? t.delay : t.elapsed;
            t.delayDone = true;
        } else if (t.interval <= 0.f) {
            handed = dt;
        } else {
            if (t.elapsed + kSnap < t.interval) continue;
            handed = std::fabs(t.elapsed - t.interval) <= kSnap ? t.interval : t.elapsed;
        }
        t.elapsed = 0.f;
        SEL_SCHEDULE selector = t.selector;
        bool last = false;
        if (t.repeat != kRepeatForever) {
            if (t.repeat == 0)
                last = true;
            else
                --t.repeat;
        }
        if (last) t.removed = true;
        RefGuard hold(target);
        (target->*selector)(handed);
        // timers_ may have grown; `t` is not used past this point.
    }
    ticking_ = false;
    purge();
}

void Scheduler::purge() {
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.removed; }),
                  timers_.end());
    updates_.erase(
        std::remove_if(updates_.begin(), updates_.end(), [](const UpdateEntry& u) { return u.removed; }),
        updates_.end());
}

}  // namespace engine
