#include "engine/ActionManager.h"

#include <algorithm>

#include "engine/Action.h"
#include "engine/Node.h"

namespace engine {

bool ActionManager::hadEntries(const Node* target) {
    return target && (static_cast<const Ref*>(target)->entryMarks_ & Ref::kHadAction);
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    target->entryMarks_ |= Ref::kHadAction;
    action->retain();
    target->retain();
    index_.add(target, entries_.size());
    entries_.push_back(Entry{action, target, paused, false, frameIndex_});
    action->startWithTarget(target);
}

ActionManager::~ActionManager() {
    for (Entry& e : entries_)
        if (!e.removed) {
            e.removed = true;
            e.action->stop();
            e.action->release();
            e.target->release();
        }
}

void ActionManager::removeAt(size_t i) {
    Entry e = entries_[i];
    entries_[i].removed = true;
    ++removed_;
    e.action->stop();
    e.action->release();
    e.target->release();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    // The action's own target is where it runs; an action never started here has none of ours.
    const std::vector<size_t>* at =
        action->getOriginalTarget() ? index_.find(action->getOriginalTarget()) : nullptr;
    bool done = false;
    if (at)
        for (size_t i : *at)
            if (!entries_[i].removed && entries_[i].action == action) {
                removeAt(i);
                done = true;
                break;
            }
    if (!done)
        for (size_t i = 0; i < entries_.size(); ++i)
            if (!entries_[i].removed && entries_[i].action == action) {
                removeAt(i);
                break;
            }
    purgeIfIdle();
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    if (!hadEntries(target)) return;
    const std::vector<size_t>* at = index_.find(target);
    if (!at) return;
    for (size_t i : *at)
        if (!entries_[i].removed && entries_[i].action->getTag() == tag) {
            removeAt(i);
            break;
        }
    purgeIfIdle();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    if (!hadEntries(target)) return;
    const std::vector<size_t>* at = index_.find(target);
    if (!at) return;
    // Stopping an action can run code that starts another on the same target: copy the positions.
    const std::vector<size_t> positions = *at;
    for (size_t i : positions)
        if (!entries_[i].removed) removeAt(i);
    purgeIfIdle();
}

void ActionManager::removeAllActions() {
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i)
        if (!entries_[i].removed) removeAt(i);
    purgeIfIdle();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (!hadEntries(target)) return nullptr;
    if (const std::vector<size_t>* at = index_.find(target))
        for (size_t i : *at)
            if (!entries_[i].removed && entries_[i].action->getTag() == tag) return entries_[i].action;
    return nullptr;
}

unsigned ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    if (!hadEntries(target)) return 0;
    const std::vector<size_t>* at = index_.find(target);
    if (!at) return 0;
    return static_cast<unsigned>(
        std::count_if(at->begin(), at->end(), [&](size_t i) { return !entries_[i].removed; }));
}

void ActionManager::setTargetPaused(const Node* target, bool paused) {
    if (!hadEntries(target)) return;
    if (const std::vector<size_t>* at = index_.find(target))
        for (size_t i : *at) entries_[i].paused = paused;
}

void ActionManager::pauseTarget(const Node* target) { setTargetPaused(target, true); }

void ActionManager::resumeTarget(const Node* target) { setTargetPaused(target, false); }

size_t ActionManager::actionCount() const { return entries_.size() - removed_; }

void ActionManager::update(float dt) {
    ticking_ = true;
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        if (entries_[i].removed || entries_[i].paused || entries_[i].bornFrame >= frameIndex_) continue;
        Action* action = entries_[i].action;
        // Hold the action across its step: a callback inside it may stop it.
        RefGuard hold(action);
        action->step(dt);
        if (!entries_[i].removed && action->isDone()) removeAt(i);
    }
    ticking_ = false;
    // At the end of a tick a sweep waits for a few removed entries that are at least half of all,
    // so a frame that ends one action of many does not copy the list and remake the index.
    if (removed_ > kSweepAtTick && removed_ * 2 > entries_.size()) purge();
}

void ActionManager::purgeIfIdle() {
    // Removed entries are skipped everywhere; outside a tick they are swept once they are many and
    // at least half of the entries, so a sweep costs no more than the removals before it.
    if (!ticking_ && removed_ > kSweepAt && removed_ * 2 > entries_.size()) purge();
}

void ActionManager::purge() {
    if (removed_ == 0) return;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.removed; }),
                   entries_.end());
    index_.rebuild(entries_.size(),
                   [this](size_t i) { return static_cast<const void*>(entries_[i].target); });
    removed_ = 0;
}

}  // namespace engine
