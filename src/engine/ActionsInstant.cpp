// Instant actions: visibility, place, remove and callbacks.

#include "engine/Actions.h"
#include "engine/Node.h"

namespace engine {

namespace {
}  // namespace

// --- visibility and place ---

Show* Show::create() { return autoreleased(new Show(), true); }
// The progress value is ignored here and in the other instant actions: any call with a target
// performs the whole effect, so each extra call performs it again.
void Show::update(float t) {
    (void)t;
    if (target_) target_->setVisible(true);
}
Show* Show::clone() const { return create(); }
ActionInstant* Show::reverse() const { return Hide::create(); }

Hide* Hide::create() { return autoreleased(new Hide(), true); }
void Hide::update(float t) {
    (void)t;
    if (target_) target_->setVisible(false);
}
Hide* Hide::clone() const { return create(); }
ActionInstant* Hide::reverse() const { return Show::create(); }

ToggleVisibility* ToggleVisibility::create() { return autoreleased(new ToggleVisibility(), true); }
void ToggleVisibility::update(float t) {
    (void)t;
    // Depends on the state found at run time, so a second run undoes the first. That is why
    // reverse() is simply another toggle.
    if (target_) target_->setVisible(!target_->isVisible());
}
ToggleVisibility* ToggleVisibility::clone() const { return create(); }
ToggleVisibility* ToggleVisibility::reverse() const { return create(); }

Place* Place::create(const Point& position) {
    auto* a = new Place();
    a->position_ = position;
    return autoreleased(a, true);
}
void Place::update(float t) {
    (void)t;
    if (target_) target_->setPosition(position_);
}
Place* Place::clone() const { return create(position_); }

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = new RemoveSelf();
    a->cleanup_ = cleanup;
    return autoreleased(a, true);
}

void RemoveSelf::update(float t) {
    (void)t;
    if (!target_) return;
    // With cleanup this stops us (target_ goes null) and may drop the node's last reference.
    Node* node = target_;
    // The guard and the local pointer outlast the removal; after that call neither target_ nor the
    // parent's reference can be relied on.
    RefGuard hold(node);
    node->removeFromParentAndCleanup(cleanup_);
}

RemoveSelf* RemoveSelf::clone() const { return create(cleanup_); }

// --- callbacks ---

CallFunc* CallFunc::create(Ref* target, SEL_CallFunc selector) {
    auto* a = new CallFunc();
    // The target is retained even if the selector turns out to be null; the destructor gives that
    // reference back, so the validity check can wait until the end.
    a->setSelectorTarget(target);
    a->selector_ = selector;
    return autoreleased(a, target && selector);
}

CallFunc* CallFunc::create(std::function<void()> function) {
    auto* a = new CallFunc();
    // Tested before the move, because a moved-from std::function is in an unspecified state and
    // could no longer tell whether the caller passed something callable.
    const bool ok = static_cast<bool>(function);
    a->function_ = std::move(function);
    return autoreleased(a, ok);
}

CallFunc::~CallFunc() {
    if (selectorTarget_) selectorTarget_->release();
}

void CallFunc::setSelectorTarget(Ref* target) {
    // Retains the new target before releasing the old one, so setting the same object again cannot
    // destroy it in between.
    if (target) target->retain();
    if (selectorTarget_) selectorTarget_->release();
    selectorTarget_ = target;
}

void CallFunc::update(float t) {
    (void)t;
    // Does nothing once the action has lost its target, so a stopped action no longer fires its
    // callback.
    if (!target_) return;
    // The callback may remove its node or screen, or stop the sequence holding us: everything it
    // can let go of is held until it returns.
    Node* node = target_;
    RefGuard holdSelf(this);
    RefGuard holdNode(node);
    RefGuard holdTarget(selectorTarget_);
    // Only this step differs between the callback classes: CallFuncN and CallFuncND bring their
    // own invoke() and rely on the references held above instead of taking their own.
    invoke(node);
}

void CallFunc::invoke(Node* node) {
    (void)node;
    if (selectorTarget_ && selector_)
        (selectorTarget_->*selector_)();
    else if (function_)
        function_();
}

// Picks the form the action was created with. The selector form shares the same target and retains
// it again; the function form copies the std::function, so state captured by value is duplicated
// while captured pointers stay shared.
CallFunc* CallFunc::clone() const {
    return selector_ ? create(selectorTarget_, selector_) : create(function_);
}

// A callback has no known inverse, so the reversed action makes the same call again.
CallFunc* CallFunc::reverse() const { return clone(); }

CallFuncN* CallFuncN::create(Ref* target, SEL_CallFuncN selector) {
    auto* a = new CallFuncN();
    a->setSelectorTarget(target);
    a->selectorN_ = selector;
    return autoreleased(a, target && selector);
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    auto* a = new CallFuncN();
    const bool ok = static_cast<bool>(function);
    a->functionN_ = std::move(function);
    return autoreleased(a, ok);
}

// Works like the base version but passes the node on. The selector wins if it is set; the two
// create functions fill only one of the two forms.
void CallFuncN::invoke(Node* node) {
    Ref* target = getTargetCallback();
    if (target && selectorN_)
        (target->*selectorN_)(node);
    else if (functionN_)
        functionN_(node);
}

CallFuncN* CallFuncN::clone() const {
    return selectorN_ ? create(getTargetCallback(), selectorN_) : create(functionN_);
}

CallFuncN* CallFuncN::reverse() const { return clone(); }

// The data pointer is stored as given and is neither retained nor freed here. Clones and reversed
// copies carry the same pointer, so what it points to must outlive all of them.
CallFuncND* CallFuncND::create(Ref* target, SEL_CallFuncND selector, void* data) {
    auto* a = new CallFuncND();
    a->setSelectorTarget(target);
    a->selectorND_ = selector;
    a->data_ = data;
    return autoreleased(a, target && selector);
}

void CallFuncND::invoke(Node* node) {
    Ref* target = getTargetCallback();
    if (target && selectorND_) (target->*selectorND_)(node, data_);
}

CallFuncND* CallFuncND::clone() const { return create(getTargetCallback(), selectorND_, data_); }
CallFuncND* CallFuncND::reverse() const { return clone(); }

}  // namespace engine
