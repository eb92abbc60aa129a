#pragma once
// Touches and their dispatch. Locations are in design points, origin at the bottom left.

#include <set>
#include <unordered_set>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Touch : public Ref {
public:
    Touch(int id, const Point& location)
        : id_(id), location_(location), start_(location), previous_(location) {}
    int getID() const { return id_; }
    Point getLocation() const { return location_; }
    Point getPreviousLocation() const { return previous_; }
    Point getStartLocation() const { return start_; }
    void moveTo(const Point& p) {
        previous_ = location_;
        location_ = p;
    }

private:
    int id_;
    Point location_;
    Point start_;
    Point previous_;
};

class Event {};

using TouchSet = std::vector<Touch*>;

// A handler that claims single touches: began returns whether it claims the touch; claimed
// touches are then sent moved, ended or cancelled.
class TargetedTouchDelegate {
public:
    virtual ~TargetedTouchDelegate() = default;
    virtual bool ccTouchBegan(Touch* touch, Event* event) = 0;
    virtual void ccTouchMoved(Touch* touch, Event* event) {
        (void)touch;
        (void)event;
    }
    virtual void ccTouchEnded(Touch* touch, Event* event) {
        (void)touch;
        (void)event;
    }
    virtual void ccTouchCancelled(Touch* touch, Event* event) {
        (void)touch;
        (void)event;
    }
};

// A handler that gets every touch no targeted handler swallowed, all at once.
class StandardTouchDelegate {
public:
    virtual ~StandardTouchDelegate() = default;
    virtual void ccTouchesBegan(const TouchSet& touches, Event* event) {
        (void)touches;
        (void)event;
    }
    virtual void ccTouchesMoved(const TouchSet& touches, Event* event) {
        (void)touches;
        (void)event;
    }
    virtual void ccTouchesEnded(const TouchSet& touches, Event* event) {
        (void)touches;
        (void)event;
    }
    virtual void ccTouchesCancelled(const TouchSet& touches, Event* event) {
        (void)touches;
        (void)event;
    }
};

// Targeted handlers run before standard ones. Lower priority numbers go first; among equal
// priorities the handler registered last goes first. A handler added during a dispatch takes part
// from the next touch; a removed one gets nothing more. The dispatcher does not own its handlers;
// `owner` (the Ref behind the handler) is held for the length of each callback.
class TouchDispatcher {
public:
    TouchDispatcher() = default;
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    void addTargetedDelegate(TargetedTouchDelegate* delegate, Ref* owner, int priority, bool swallows);
    void addStandardDelegate(StandardTouchDelegate* delegate, Ref* owner, int priority);
    void removeDelegate(const void* delegate);
    void removeAllDelegates();
    void setPriority(int priority, const void* delegate);
    bool hasDelegate(const void* delegate) const;
    int getPriority(const void* delegate) const;

    void touchesBegan(const TouchSet& touches);
    void touchesMoved(const TouchSet& touches);
    void touchesEnded(const TouchSet& touches);
    void touchesCancelled(const TouchSet& touches);

    // While off (a scene transition runs), new touches are ignored.
    void setDispatchEvents(bool on) { dispatchEvents_ = on; }
    bool isDispatchEvents() const { return dispatchEvents_; }
    // Sends cancelled to every handler for every live touch and forgets them.
    void cancelAllTouches();

    // Live touches by id, owned by the dispatcher; the platform side reports ids and points.
    void handleTouchBegin(int id, const Point& p);
    void handleTouchMove(int id, const Point& p);
    void handleTouchEnd(int id, const Point& p);
    void handleTouchCancel(int id, const Point& p);

private:
    enum class Phase { Began, Moved, Ended, Cancelled };
    struct Handler {
        TargetedTouchDelegate* targeted = nullptr;
        StandardTouchDelegate* standard = nullptr;
        Ref* owner = nullptr;
        int priority = 0;
        bool swallows = false;
        bool removed = false;
        unsigned long long order = 0;
        std::set<const Touch*> claimed;
        const void* key() const {
            return targeted ? static_cast<const void*>(targeted) : static_cast<const void*>(standard);
        }
    };
    void dispatch(const TouchSet& touches, Phase phase);
    void sortHandlers();
    // Inserts at the handler's place in a sorted list.
    static void insertHandler(std::vector<Handler>& list, Handler h);
    void applyPending();
    Handler* find(const void* delegate);
    const Handler* find(const void* delegate) const;

    std::vector<Handler> targeted_;
    std::vector<Handler> standard_;
    std::vector<Handler> pendingAdds_;
    // The delegates with a handler not removed: a look-up for one that has none (most layers
    // leaving a scene ask for both kinds) costs no scan of the lists.
    std::unordered_set<const void*> registered_;
    unsigned long long nextOrder_ = 0;
    int dispatching_ = 0;
    bool resortPending_ = false;
    bool dispatchEvents_ = true;
    std::vector<Touch*> live_;
};

class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

// The back key goes to keypad-enabled layers of the running scene, newest first.
class KeypadDispatcher {
public:
    void addDelegate(KeypadDelegate* delegate, Ref* owner, class Node* node);
    void removeDelegate(const KeypadDelegate* delegate);
    bool hasDelegate(const KeypadDelegate* delegate) const;
    void dispatchBackClicked();
    void dispatchMenuClicked();

private:
    struct Entry {
        KeypadDelegate* delegate;
        Ref* owner;
        class Node* node;
        bool removed;
    };
    void dispatch(bool back);
    std::vector<Entry> entries_;
    int dispatching_ = 0;
};

}  // namespace engine
