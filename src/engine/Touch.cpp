/*
 * Delivers touches and the back and menu keys to registered delegates. A touch enters by its id,
 * becomes a Touch kept in a live list until it ends or is cancelled, and is offered first to the
 * targeted delegates, one touch at a time, then to the standard ones as a set of what was not
 * swallowed. Callbacks may add, remove or reorder delegates: while a dispatch runs, removals only
 * mark entries and the touch lists keep their positions, and the outermost dispatch applies the
 * changes when it finishes. The keys follow the same marking scheme with a simpler list.
 */
#include "engine/Touch.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Node.h"

namespace engine {

// The set of registered keys rejects unknown delegates without a scan. Pending additions are
// searched too, so a delegate added during a dispatch already counts as registered. The pointer
// leads into a vector and is good only until that list changes.
TouchDispatcher::Handler* TouchDispatcher::find(const void* delegate) {
    if (!registered_.count(delegate)) return nullptr;
    for (auto* list : {&targeted_, &standard_, &pendingAdds_})
        for (Handler& h : *list)
            if (!h.removed && h.key() == delegate) return &h;
    return nullptr;
}

const TouchDispatcher::Handler* TouchDispatcher::find(const void* delegate) const {
    return const_cast<TouchDispatcher*>(this)->find(delegate);
}

void TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* delegate, Ref* owner, int priority,
                                          bool swallows) {
    // A second registration is ignored whole: the first one's priority and swallowing stay as they
    // were.
    if (!delegate || !registered_.insert(delegate).second) return;
    Handler h;
    h.targeted = delegate;
    h.owner = owner;
    h.priority = priority;
    h.swallows = swallows;
    h.order = nextOrder_++;
    if (dispatching_) {
        pendingAdds_.push_back(h);
    } else {
        insertHandler(targeted_, std::move(h));
    }
}

void TouchDispatcher::addStandardDelegate(StandardTouchDelegate* delegate, Ref* owner, int priority) {
    if (!delegate || !registered_.insert(delegate).second) return;
    Handler h;
    h.standard = delegate;
    h.owner = owner;
    h.priority = priority;
    h.order = nextOrder_++;
    if (dispatching_) {
        pendingAdds_.push_back(h);
    } else {
        insertHandler(standard_, std::move(h));
    }
}

void TouchDispatcher::removeDelegate(const void* delegate) {
    // The key leaves the set at once, even during a dispatch, so a callback can remove a delegate
    // and add it again: the marked handler stays in its list while a fresh one waits among the
    // pending additions.
    if (!delegate || registered_.erase(delegate) == 0) return;
    bool found = false;
    for (auto* list : {&targeted_, &standard_, &pendingAdds_})
        for (Handler& h : *list)
            if (h.key() == delegate && !h.removed) {
                h.removed = true;
                found = true;
            }
    if (found && !dispatching_) applyPending();
}

void TouchDispatcher::removeAllDelegates() {
    registered_.clear();
    for (auto* list : {&targeted_, &standard_, &pendingAdds_})
        for (Handler& h : *list) h.removed = true;
    if (!dispatching_) applyPending();
}

void TouchDispatcher::setPriority(int priority, const void* delegate) {
    Handler* h = find(delegate);
    if (!h || h->priority == priority) return;
    h->priority = priority;
    if (dispatching_) {
        // Moving handlers now would shift the positions the running dispatch is counting through,
        // so only the number changes until it ends.
        resortPending_ = true;
        return;
    }
    // The one handler moves to its new place.
    for (auto* list : {&targeted_, &standard_}) {
        if (h < list->data() || h >= list->data() + list->size()) continue;
        // Taken out before the erase, which moves later handlers over its place. It keeps its
        // order number, so among equal priorities it still ranks by when it was registered, not by
        // when its priority changed.
        Handler moved = std::move(*h);
        list->erase(list->begin() + (h - list->data()));
        insertHandler(*list, std::move(moved));
        return;
    }
}

bool TouchDispatcher::hasDelegate(const void* delegate) const { return find(delegate) != nullptr; }

// Gives 0 for an unknown delegate as well as for one registered at 0; hasDelegate tells them
// apart.
int TouchDispatcher::getPriority(const void* delegate) const {
    const Handler* h = find(delegate);
    return h ? h->priority : 0;
}

namespace {
// Dispatch order: lower priority numbers first; equal priorities: the newest first. The lists
// are stored the other way round and dispatched from their back, so the common registration (the
// newest of its priority, no lower number behind it) is an append.
bool storedBefore(int priorityA, unsigned long long orderA, int priorityB, unsigned long long orderB) {
    // Handlers with (priority, order) of (0, 1), (0, 2) and (-5, 3) are stored in just that
    // sequence; read from the back, -5 is served first, then the newer 0, then the older one.
    if (priorityA != priorityB) return priorityA > priorityB;
    return orderA < orderB;
}
}  // namespace

void TouchDispatcher::insertHandler(std::vector<Handler>& list, Handler h) {
    const auto at = std::lower_bound(list.begin(), list.end(), h, [](const Handler& a, const Handler& b) {
        return storedBefore(a.priority, a.order, b.priority, b.order);
    });
    list.insert(at, std::move(h));
}

void TouchDispatcher::sortHandlers() {
    auto stored = [](const Handler& a, const Handler& b) {
        return storedBefore(a.priority, a.order, b.priority, b.order);
    };
    std::stable_sort(targeted_.begin(), targeted_.end(), stored);
    std::stable_sort(standard_.begin(), standard_.end(), stored);
}

// Must run only when no dispatch is in progress, since it erases and moves handlers. The order
// matters: insertHandler does a binary search, so the lists have to be sorted again before the
// pending handlers go in.
void TouchDispatcher::applyPending() {
    auto gone = [](const Handler& h) { return h.removed; };
    targeted_.erase(std::remove_if(targeted_.begin(), targeted_.end(), gone), targeted_.end());
    standard_.erase(std::remove_if(standard_.begin(), standard_.end(), gone), standard_.end());
    // A priority changed during a dispatch: the lists are sorted again once.
    if (resortPending_) {
        resortPending_ = false;
        sortHandlers();
    }
    for (Handler& h : pendingAdds_) {
        // Added and removed within the same dispatch, so it never enters a list.
        if (h.removed) continue;
        insertHandler(h.targeted ? targeted_ : standard_, std::move(h));
    }
    pendingAdds_.clear();
}

void TouchDispatcher::dispatch(const TouchSet& touches, Phase phase) {
    if (touches.empty()) return;
    // A counter and not a flag: a callback may start another dispatch, and the inner one must not
    // apply changes under the outer one's loops.
    ++dispatching_;
    Event event;
    TouchSet rest;
    for (Touch* touch : touches) {
        bool swallowed = false;
        for (size_t i = targeted_.size(); i-- > 0;) {
            if (targeted_[i].removed) continue;
            TargetedTouchDelegate* d = targeted_[i].targeted;
            RefGuard hold(targeted_[i].owner);
            bool claimedNow = false;
            if (phase == Phase::Began) {
                claimedNow = d->ccTouchBegan(touch, &event);
                // A delegate that removes itself while accepting the touch gets no claim recorded,
                // yet the touch still counts as claimed for the swallowing test below.
                if (claimedNow && !targeted_[i].removed) targeted_[i].claimed.insert(touch);
            } else if (targeted_[i].claimed.count(touch)) {
                claimedNow = true;
                if (phase == Phase::Moved) {
                    d->ccTouchMoved(touch, &event);
                } else {
                    // Claims are kept by address, and a later Touch may be given the same one, so
                    // the claim must not outlast the touch.
                    targeted_[i].claimed.erase(touch);
                    if (phase == Phase::Ended)
                        d->ccTouchEnded(touch, &event);
                    else
                        d->ccTouchCancelled(touch, &event);
                }
            }
            // This holds in each phase. If touch A is claimed by a swallowing delegate and B by
            // none, the standard delegates get a set holding only B.
            if (claimedNow && targeted_[i].swallows) {
                swallowed = true;
                break;
            }
        }
        if (!swallowed) rest.push_back(touch);
    }
    if (!rest.empty()) {
        for (size_t i = standard_.size(); i-- > 0;) {
            if (standard_[i].removed) continue;
            StandardTouchDelegate* d = standard_[i].standard;
            RefGuard hold(standard_[i].owner);
            switch (phase) {
                case Phase::Began:
                    d->ccTouchesBegan(rest, &event);
                    break;
                case Phase::Moved:
                    d->ccTouchesMoved(rest, &event);
                    break;
                case Phase::Ended:
                    d->ccTouchesEnded(rest, &event);
                    break;
                case Phase::Cancelled:
                    d->ccTouchesCancelled(rest, &event);
                    break;
            }
        }
    }
    if (--dispatching_ == 0) applyPending();
}

void TouchDispatcher::touchesBegan(const TouchSet& touches) {
    // Only new touches are blocked. Moves, ends and cancels still pass, so a touch claimed before
    // the switch can finish.
    if (dispatchEvents_) dispatch(touches, Phase::Began);
}
void TouchDispatcher::touchesMoved(const TouchSet& touches) { dispatch(touches, Phase::Moved); }
void TouchDispatcher::touchesEnded(const TouchSet& touches) { dispatch(touches, Phase::Ended); }
void TouchDispatcher::touchesCancelled(const TouchSet& touches) { dispatch(touches, Phase::Cancelled); }

void TouchDispatcher::handleTouchBegin(int id, const Point& p) {
    if (!dispatchEvents_) return;
    // A second begin for an id that is still down is ignored.
    for (Touch* t : live_)
        if (t->getID() == id) return;
    // The reference from new belongs to the live list; ending, cancelling or destroying the
    // dispatcher gives it up.
    Touch* touch = new Touch(id, p);
    live_.push_back(touch);
    dispatch({touch}, Phase::Began);
}

void TouchDispatcher::handleTouchMove(int id, const Point& p) {
    for (Touch* t : live_) {
        if (t->getID() == id) {
            t->moveTo(p);
            // A callback may cancel every touch and so drop the live list's reference, hence the
            // guard. The loop is left right after the dispatch because the list may have changed.
            RefGuard hold(t);
            dispatch({t}, Phase::Moved);
            return;
        }
    }
}

void TouchDispatcher::handleTouchEnd(int id, const Point& p) {
    for (size_t i = 0; i < live_.size(); ++i) {
        Touch* t = live_[i];
        if (t->getID() != id) continue;
        // Off the list before the callbacks run, so cancelAllTouches called from one does not
        // cancel this touch again, and its id is free for a new begin. The list's reference is
        // kept until after the dispatch.
        live_.erase(live_.begin() + static_cast<std::ptrdiff_t>(i));
        t->moveTo(p);
        dispatch({t}, Phase::Ended);
        t->release();
        return;
    }
}

void TouchDispatcher::handleTouchCancel(int id, const Point& p) {
    for (size_t i = 0; i < live_.size(); ++i) {
        Touch* t = live_[i];
        if (t->getID() != id) continue;
        live_.erase(live_.begin() + static_cast<std::ptrdiff_t>(i));
        t->moveTo(p);
        dispatch({t}, Phase::Cancelled);
        t->release();
        return;
    }
}

TouchDispatcher::~TouchDispatcher() {
    // The touches are only released; no delegate is told.
    for (Touch* t : live_) t->release();
}

void TouchDispatcher::cancelAllTouches() {
    std::vector<Touch*> live;
    // The list is emptied first, so a touch begun by a callback goes into the new list and is not
    // released below. All go out in one dispatch, which lets standard delegates receive them as
    // one set.
    live.swap(live_);
    if (!live.empty()) dispatch(live, Phase::Cancelled);
    for (Touch* t : live) t->release();
}

// --- back key ---

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate, Ref* owner, Node* node) {
    // Marked entries do not count as present, so a delegate removed during a key dispatch can be
    // added again at once.
    if (!delegate || hasDelegate(delegate)) return;
    entries_.push_back(Entry{delegate, owner, node, false});
}

void KeypadDispatcher::removeDelegate(const KeypadDelegate* delegate) {
    for (Entry& e : entries_)
        if (e.delegate == delegate) e.removed = true;
    if (!dispatching_)
        entries_.erase(
            std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.removed; }),
            entries_.end());
}

bool KeypadDispatcher::hasDelegate(const KeypadDelegate* delegate) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return !e.removed && e.delegate == delegate; });
}

void KeypadDispatcher::dispatchBackClicked() { dispatch(true); }
void KeypadDispatcher::dispatchMenuClicked() { dispatch(false); }

namespace {
// Running and under the running scene: during a transition that is the transition scene itself.
bool inRunningScene(const Node* node) {
    if (!node || !node->isRunning()) return false;
    while (node->getParent()) node = node->getParent();
    return node == Director::getInstance()->getRunningScene();
}
}  // namespace

void KeypadDispatcher::dispatch(bool back) {
    ++dispatching_;
    // Newest first; entries added during the dispatch wait for the next key.
    const size_t count = entries_.size();
    // With three entries the loop visits 2, 1 and 0; a fourth appended by a callback is not
    // reached. Entries are read by index each time because appending may move the vector's
    // storage.
    for (size_t n = count; n-- > 0;) {
        // The mark is tested first, so the node of a removed entry is not followed. The key is not
        // consumed: each entry that passes gets it.
        if (entries_[n].removed || !inRunningScene(entries_[n].node)) continue;
        RefGuard hold(entries_[n].owner);
        if (back)
            entries_[n].delegate->keyBackClicked();
        else
            entries_[n].delegate->keyMenuClicked();
    }
    if (--dispatching_ == 0)
        entries_.erase(
            std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.removed; }),
            entries_.end());
}

}  // namespace engine
