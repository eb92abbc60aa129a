#include "engine/Ref.h"

#include <algorithm>
#include <cassert>

namespace engine {

Ref::~Ref() { dropWeakBlock(); }

void Ref::destroy() {
    // Handles read null before any destructor runs, so a destructor's own callbacks see it gone.
    dropWeakBlock();
    delete this;
}

WeakBlock* Ref::weakBlock() {
    if (!weak_) weak_ = new WeakBlock{this, 1};  // the object's own share of the block
    return weak_;
}

void Ref::dropWeakBlock() {
    if (!weak_) return;
    weak_->object = nullptr;
    if (--weak_->handles == 0) delete weak_;
    weak_ = nullptr;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance()->addObject(this);
    return this;
}

AutoreleasePool* AutoreleasePool::getInstance() {
    static AutoreleasePool* pool = new AutoreleasePool();
    return pool;
}

void AutoreleasePool::clear() {
    if (isDraining_) {
        // A destructor drained the pool again: what it added since goes now.
        std::vector<Ref*> batch;
        batch.swap(objects_);
        for (Ref* r : batch) r->release();
        return;
    }
    isDraining_ = true;
    draining_.swap(objects_);
    for (Ref* r : draining_) r->release();
    draining_.clear();
    isDraining_ = false;
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace engine
