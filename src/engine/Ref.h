#pragma once
// Reference counting and the per-frame autorelease pool. Counts are touched on the main thread only.

#include <cstddef>
#include <vector>

namespace engine {

class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain() { ++referenceCount_; }
    // Deletes the object when the last reference goes.
    void release();
    // Hands one reference to the pool, released when the current frame ends.
    Ref* autorelease();
    unsigned getReferenceCount() const { return referenceCount_; }

private:
    unsigned referenceCount_ = 1;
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
    explicit RefGuard(Ref* r) : ref_(r) { if (ref_) ref_->retain(); }
    ~RefGuard() { if (ref_) ref_->release(); }
    RefGuard(const RefGuard&) = delete;
    RefGuard& operator=(const RefGuard&) = delete;

private:
    Ref* ref_;
};

}  // namespace engine
