#include "engine/ActionManager.h"

#include <algorithm>

#include "engine/Action.h"
#include "engine/Node.h"

namespace engine {

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    action->retain();
    target->retain();
    entries_.push_back(Entry{action, target, paused, false, frameIndex_});
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].removed && entries_[i].action == action) {
            Entry e = entries_[i];
            entries_[i].removed = true;
            e.action->stop();
            e.action->release();
            e.target->release();
            break;
        }
    }
    if (!ticking_) purge();
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].removed && entries_[i].target == target && entries_[i].action->getTag() == tag) {
            removeAction(entries_[i].action);
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    std::vector<Action*> doomed;
    for (const Entry& e : entries_)
        if (!e.removed && e.target == target) doomed.push_back(e.action);
    for (Action* a : doomed) removeAction(a);
}

void ActionManager::removeAllActions() {
    std::vector<Action*> doomed;
    for (const Entry& e : entries_)
        if (!e.removed) doomed.push_back(e.action);
    for (Action* a : doomed) removeAction(a);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const Entry& e : entries_)
        if (!e.removed && e.target == target && e.action->getTag() == tag) return e.action;
    return nullptr;
}

unsigned ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    return static_cast<unsigned>(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return !e.removed && e.target == target;
    }));
}

void ActionManager::pauseTarget(const Node* target) {
    for (Entry& e : entries_)
        if (e.target == target) e.paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    for (Entry& e : entries_)
        if (e.target == target) e.paused = false;
}

size_t ActionManager::actionCount() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.removed; }));
}

void ActionManager::update(float dt) {
    ticking_ = true;
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        if (entries_[i].removed || entries_[i].paused || entries_[i].bornFrame >= frameIndex_) continue;
        Action* action = entries_[i].action;
        // Hold the action across its step: a callback inside it may stop it.
        RefGuard hold(action);
        action->step(dt);
        if (!entries_[i].removed && action->isDone()) removeAction(action);
    }
    ticking_ = false;
    purge();
}

void ActionManager::purge() {
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.removed; }),
        entries_.end());
}

}  // namespace engine
