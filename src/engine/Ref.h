#pragma once
// Reference counting and the per-frame autorelease pool. Counts are touched on the main thread only.

#include <cassert>
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

class Ref;

// The block a Ref's weak handles share: it outlives the object while a handle points at it and
// reads null from the moment the object's delete starts.
struct WeakBlock {
    Ref* object;
    unsigned handles;
};

class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain() { ++referenceCount_; }
    // Deletes the object when the last reference goes.
    void release() {
        assert(referenceCount_ > 0);
        if (--referenceCount_ == 0) destroy();
    }
    // Hands one reference to the pool, released when the current frame ends.
    Ref* autorelease();
    unsigned getReferenceCount() const { return referenceCount_; }

private:
    template <typename T>
    friend class WeakRef;
    friend class Scheduler;
    friend class ActionManager;
    // Set for good once the scheduler or the action manager took an entry for this object, so
    // their look-ups skip the many objects that never had one.
    enum EntryMark : unsigned char { kHadTimer = 1, kHadAction = 2 };
    // Made on the first weak handle; until then a Ref pays one null pointer.
    WeakBlock* weakBlock();
    void dropWeakBlock();
    void destroy();

    // The count and the marks last, so a derived class's first small fields fill the padding
    // after them and a node's hot fields start in its first cache line.
    WeakBlock* weak_ = nullptr;
    unsigned referenceCount_ = 1;
    unsigned char entryMarks_ = 0;
};

// A handle that does not keep its object alive and reads null once the object's delete has started,
// so an object made later at the same address is never taken for it. Copyable; main thread only.
template <typename T = Ref>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(T* object) { reset(object); }  // NOLINT: made from a plain pointer where targets are set
    WeakRef(const WeakRef& other) : block_(other.block_) {
        if (block_) ++block_->handles;
    }
    WeakRef& operator=(const WeakRef& other) {
        if (this != &other) {
            WeakRef copy(other);
            std::swap(block_, copy.block_);
        }
        return *this;
    }
    WeakRef(WeakRef&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
    WeakRef& operator=(WeakRef&& other) noexcept {
        std::swap(block_, other.block_);
        return *this;
    }
    WeakRef& operator=(T* object) {
        reset(object);
        return *this;
    }
    ~WeakRef() { reset(nullptr); }

    void reset(T* object) {
        WeakBlock* next = object ? static_cast<Ref*>(object)->weakBlock() : nullptr;
        if (next) ++next->handles;
        if (block_ && --block_->handles == 0) delete block_;
        block_ = next;
    }
    // The object, or null once it is gone (or never set).
    T* get() const { return block_ && block_->object ? static_cast<T*>(block_->object) : nullptr; }
    explicit operator bool() const { return get() != nullptr; }

private:
    WeakBlock* block_ = nullptr;
};

// The pool drained at the end of every frame (and by tests that want an object gone at once).
class AutoreleasePool {
public:
    static AutoreleasePool* getInstance();
    void addObject(Ref* object) { objects_.push_back(object); }
    // Releases every object added so far; objects autoreleased while draining wait for the next drain.
    void clear();
    bool contains(const Ref* object) const;
    size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
    // The batch being drained; its buffer goes back to objects_ so a frame's pushes reuse it.
    std::vector<Ref*> draining_;
    bool isDraining_ = false;
};

// Member-function selectors: the engine's callback form. Targets derive from Ref.
class Node;
using SEL_SCHEDULE = void (Ref::*)(float);
using SEL_MenuHandler = void (Ref::*)(Ref*);
using SEL_CallFunc = void (Ref::*)();
using SEL_CallFuncN = void (Ref::*)(Node*);
using SEL_CallFuncND = void (Ref::*)(Node*, void*);
using SEL_CallFuncO = void (Ref::*)(Ref*);

#define schedule_selector(S) static_cast<engine::SEL_SCHEDULE>(&S)
#define menu_selector(S) static_cast<engine::SEL_MenuHandler>(&S)
#define callfunc_selector(S) static_cast<engine::SEL_CallFunc>(&S)
#define callfuncN_selector(S) static_cast<engine::SEL_CallFuncN>(&S)
#define callfuncND_selector(S) static_cast<engine::SEL_CallFuncND>(&S)
#define callfuncO_selector(S) static_cast<engine::SEL_CallFuncO>(&S)

// The tail of a create(): the object autoreleased when its init succeeded, else deleted and null.
template <typename T>
T* autoreleased(T* object, bool ok) {
    if (!ok) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

// Keeps an object alive for a scope (dispatchers hold the target for the length of a callback).
class RefGuard {
public:
    explicit RefGuard(Ref* r) : ref_(r) {
        if (ref_) ref_->retain();
    }
    ~RefGuard() {
        if (ref_) ref_->release();
    }
    RefGuard(const RefGuard&) = delete;
    RefGuard& operator=(const RefGuard&) = delete;

private:
    Ref* ref_;
};

// The one way a kept target and selector is called: nothing when the target is gone, else the target
// is held for the call (the handler may remove its own screen). True when it was called.
inline bool callHandler(const WeakRef<>& target, SEL_MenuHandler selector, Ref* sender) {
    Ref* object = target.get();
    if (!object || !selector) return false;
    RefGuard hold(object);
    (object->*selector)(sender);
    return true;
}

}  // namespace engine
