/*
 * Implements a scene tree whose nodes own their children, inherit opacity and colour, and pass
 * enter and exit calls down. The child list is kept sorted by (z, arrival), and drawing relies on
 * that order. Setters only mark transforms stale; visit() walks parents before children and
 * remakes a world transform when the node is stale or its parent's stamp is newer. Timers and
 * actions live in the Director's scheduler and action manager: entering resumes them, exiting
 * pauses them, cleanup and destruction remove them.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/Action.h"
#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/Lifetime.h"
#include "engine/Scheduler.h"
#include "engine/Touch.h"

namespace engine {

namespace {
Resettable<unsigned long long> g_arrival{0};
// Never reset: a stamp stays unique for the process, so no node matches a stale parent's.
unsigned long long g_worldStamp = 0;
Node::VisitObserver g_visitObserver = nullptr;
constexpr float kDegToRad = 3.14159265358979323846f / 180.f;

// The children as a pass over them began, each held until the pass ends: a hook may add, remove
// or reorder siblings. Most nodes have few children, which are kept on the stack.
class ChildSnapshot {
public:
    // Up to 16 pointers fit in inline_; with 17 the whole set goes to heap_. The references matter
    // because a hook that removes a sibling may give up the last other one, leaving a dangling
    // pointer in the pass.
    explicit ChildSnapshot(const std::vector<Node*>& children) : size_(children.size()) {
        if (size_ > kInline) {
            heap_.assign(children.begin(), children.end());
            data_ = heap_.data();
        } else {
            std::copy(children.begin(), children.end(), data_);
        }
        for (size_t i = 0; i < size_; ++i) data_[i]->retain();
    }
    ~ChildSnapshot() {
        for (size_t i = 0; i < size_; ++i) data_[i]->release();
    }
    ChildSnapshot(const ChildSnapshot&) = delete;
    ChildSnapshot& operator=(const ChildSnapshot&) = delete;
    Node* const* begin() const { return data_; }
    Node* const* end() const { return data_ + size_; }

private:
    static constexpr size_t kInline = 16;
    size_t size_;
    Node* inline_[kInline];
    Node** data_ = inline_;
    std::vector<Node*> heap_;
};
}  // namespace

Node* Node::create() {
    auto* n = new Node();
    if (n->init()) {
        n->autorelease();
        return n;
    }
    delete n;
    return nullptr;
}

Node::Node() = default;

// A child held elsewhere outlives its parent, so it loses the pointer to it and is marked stale to
// stop using a world transform built on it.
Node::~Node() {
    Director* d = Director::getInstance();
    d->getScheduler()->unscheduleAllForTarget(this);
    d->getActionManager()->removeAllActionsFromTarget(this);
    if (userObject_) userObject_->release();
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->worldStale_ = true;
        child->release();
    }
}

// --- tree ---

void Node::addChild(Node* child) {
    addChild(child, child ? child->zOrder_ : 0, child ? child->tag_ : kInvalidTag);
}

void Node::addChild(Node* child, int zOrder) { addChild(child, zOrder, child ? child->tag_ : kInvalidTag); }

void Node::addChild(Node* child, int zOrder, int tag) {
    // A child that still has a parent is silently ignored, so moving a node means removing it
    // first.
    if (!child || child == this || child->parent_) return;
    child->tag_ = tag;
    insertChild(child, zOrder);
    child->setParent(this);
    // Stamps alone would miss this: a child stamped 9 under a new parent stamped 5 looks current
    // although its matrix came from elsewhere.
    child->worldStale_ = true;
    child->updateDisplayedOpacity(cascadeOpacity_ ? displayedOpacity_ : 255);
    child->updateDisplayedColor(cascadeColor_ ? displayedColor_ : Color3B::WHITE);
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int z) {
    child->retain();
    child->zOrder_ = z;
    // Must be set before placeChild(), which sorts by it. The newer number puts the child after
    // its equals: z 0 added to z 0, 0, 1 lands at index 2.
    child->orderOfArrival_ = ++*g_arrival;
    placeChild(child);
}

// Children are kept sorted by (z, arrival) at every change, so one child is put in its place by a
// binary search and a single move of the pointers after it.
void Node::placeChild(Node* child) {
    const auto pos =
        std::lower_bound(children_.begin(), children_.end(), child, [](const Node* a, const Node* b) {
            if (a->zOrder_ != b->zOrder_) return a->zOrder_ < b->zOrder_;
            return a->orderOfArrival_ < b->orderOfArrival_;
        });
    children_.insert(pos, child);
}

Node* Node::getChildByTag(int tag) const {
    // The list is sorted by z first, so the first match may be a later arrival and the scan has to
    // go to the end.
    Node* found = nullptr;
    for (Node* c : children_)
        if (c->tag_ == tag && (!found || c->orderOfArrival_ < found->orderOfArrival_)) found = c;
    return found;
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    if (std::find(children_.begin(), children_.end(), child) == children_.end()) return;
    detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    // Hold the child through its exit hooks: they may remove other nodes.
    RefGuard hold(child);
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup, timers and actions stay registered, paused by onExit(), and resume if the
    // node enters again.
    if (cleanup) {
        child->cleanup();
        child->dropRegistrationsRecursive();
    }
    // Searched afresh because hooks may have changed children_. If the child is gone, its list
    // reference went with it, and another release here would be one too many.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;  // an exit hook removed it already
    children_.erase(it);
    child->setParent(nullptr);
    child->worldStale_ = true;
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

// Taking the last child shifts no pointers, and testing the live list each round also removes
// children that exit hooks add.
void Node::removeAllChildrenWithCleanup(bool cleanup) {
    while (!children_.empty()) detachChild(children_.back(), cleanup);
}

void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->parent_ != this || child->zOrder_ == zOrder) return;
    const auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // The child leaves the list before its z changes, since the binary search needs sorted data.
    // Its arrival number is kept: number 3 moved among equals numbered 2 and 7 lands between them,
    // not last.
    children_.erase(it);
    child->zOrder_ = zOrder;
    placeChild(child);
}

void Node::setZOrder(int z) {
    if (parent_)
        parent_->reorderChild(this, z);
    else
        zOrder_ = z;
}

void Node::setPosition(const Point& p) {
    setTransformInput(position_, p);
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

// --- colour and opacity ---

void Node::setOpacity(uint8_t opacity) {
    opacity_ = opacity;
    const Node* p = parent_;
    updateDisplayedOpacity(p && p->cascadeOpacity_ ? p->displayedOpacity_ : 255);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // Integer product scaled back to 0..255 and rounded down: 128 under a parent at 128 gives
    // 16384 / 255 = 64. Recursion ends at the first node that does not cascade.
    displayedOpacity_ = static_cast<uint8_t>(opacity_ * parentOpacity / 255);
    if (cascadeOpacity_)
        for (Node* c : children_) c->updateDisplayedOpacity(displayedOpacity_);
}

void Node::setCascadeOpacityEnabled(bool on) {
    cascadeOpacity_ = on;
    // Switching off hands the children 255, the neutral factor, so each shows its own opacity
    // again.
    for (Node* c : children_) c->updateDisplayedOpacity(on ? displayedOpacity_ : 255);
}

void Node::setColor(const Color3B& color) {
    color_ = color;
    const Node* p = parent_;
    updateDisplayedColor(p && p->cascadeColor_ ? p->displayedColor_ : Color3B::WHITE);
}

void Node::updateDisplayedColor(const Color3B& parent) {
    displayedColor_ = Color3B(static_cast<uint8_t>(color_.r * parent.r / 255),
                              static_cast<uint8_t>(color_.g * parent.g / 255),
                              static_cast<uint8_t>(color_.b * parent.b / 255));
    if (cascadeColor_)
        for (Node* c : children_) c->updateDisplayedColor(displayedColor_);
}

void Node::setCascadeColorEnabled(bool on) {
    cascadeColor_ = on;
    for (Node* c : children_) c->updateDisplayedColor(on ? displayedColor_ : Color3B::WHITE);
}

void Node::setUserObject(Ref* object) {
    // Retaining first keeps the object alive when the same one is set again and this node holds
    // the last reference.
    if (object) object->retain();
    if (userObject_) userObject_->release();
    userObject_ = object;
}

// --- life cycle ---

void Node::onEnter() {
    // Set before the children are visited, so a child added by an enter hook enters through
    // addChild(); the snapshot does not contain it.
    running_ = true;
    {
        // A snapshot: an enter hook may add or remove siblings.
        const ChildSnapshot kids(children_);
        for (Node* c : kids)
            if (c->parent_ == this && !c->running_) c->onEnter();
    }
    resumeSchedulerAndActions();
}

void Node::onEnterTransitionDidFinish() {
    const ChildSnapshot kids(children_);
    for (Node* c : kids)
        if (c->parent_ == this) c->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    const ChildSnapshot kids(children_);
    for (Node* c : kids)
        if (c->parent_ == this) c->onExitTransitionDidStart();
}

void Node::onExit() {
    pauseSchedulerAndActions();
    // Cleared before the children exit, so a child added by an exit hook does not enter. One that
    // a hook removes has already exited in detachChild(), and the tests below skip it.
    running_ = false;
    const ChildSnapshot kids(children_);
    for (Node* c : kids)
        if (c->parent_ == this && c->running_) c->onExit();
}

// Removes what onExit() only pauses, so a node used again after this must schedule and run its
// work anew.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    dropInputRegistrations();
    const ChildSnapshot kids(children_);
    for (Node* c : kids) c->cleanup();
}

void Node::dropRegistrationsRecursive() {
    Director* d = Director::getInstance();
    d->getActionManager()->removeAllActionsFromTarget(this);
    d->getScheduler()->unscheduleAllForTarget(this);
    dropInputRegistrations();
    const ChildSnapshot kids(children_);
    for (Node* c : kids) c->dropRegistrationsRecursive();
}

// Reads the parent's stored matrix without refreshing it, so the parent must be up to date
// already, as visit() ensures by going top down. The new stamp exceeds the parent's: with the
// parent at 50 the child gets 51 or more.
void Node::remakeWorldTransform() {
    const AffineTransform& local = nodeToParentTransform();
    worldTransform_ = parent_ ? parent_->worldTransform_.concat(local) : local;
    worldStamp_ = ++g_worldStamp;
    worldStale_ = false;
}

void Node::visit() {
    // A hidden node skips its whole subtree, which keeps its old world transforms; stale flags and
    // stamps bring them up to date once it is shown.
    if (!visible_) return;
    // Stamps rise over all nodes, so a parent remade after this node (a new parent included) has
    // the larger one.
    if (worldStale_ || (parent_ && parent_->worldStamp_ >= worldStamp_)) remakeWorldTransform();
    if (g_visitObserver) g_visitObserver(this, true);
    // The sorted list is split around draw(): with z -1, 0, 2 the first child is drawn behind this
    // node and the other two in front.
    size_t i = 0;
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i) children_[i]->visit();
    draw();
    for (; i < children_.size(); ++i) children_[i]->visit();
    if (g_visitObserver) g_visitObserver(this, false);
}

void Node::setVisitObserver(VisitObserver observer) { g_visitObserver = observer; }

Node::VisitObserver Node::getVisitObserver() { return g_visitObserver; }

// --- timers ---

void Node::schedule(SEL_SCHEDULE selector, float interval) {
    schedule(selector, interval, kRepeatForever, 0.f);
}

void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned repeat, float delay) {
    // Passing !running_ matches the pause in onExit() and the resume in onEnter(), for a node that
    // is not running yet.
    Director::getInstance()->getScheduler()->scheduleSelector(selector, this, interval, repeat, delay,
                                                              !running_);
}

// Repeat 0 means no extra fires, so the selector fires once, after the delay.
void Node::scheduleOnce(SEL_SCHEDULE selector, float delay) { schedule(selector, 0.f, 0, delay); }

void Node::unschedule(SEL_SCHEDULE selector) {
    Director::getInstance()->getScheduler()->unscheduleSelector(selector, this);
}

bool Node::isScheduled(SEL_SCHEDULE selector) const {
    return Director::getInstance()->getScheduler()->isScheduled(selector, this);
}

void Node::unscheduleAllSelectors() { Director::getInstance()->getScheduler()->unscheduleAllForTarget(this); }

void Node::scheduleUpdate() {
    Director::getInstance()->getScheduler()->scheduleUpdateForTarget(this, !running_);
}

void Node::unscheduleUpdate() { Director::getInstance()->getScheduler()->unscheduleUpdateForTarget(this); }

void Node::pauseSchedulerAndActions() {
    Director::getInstance()->getScheduler()->pauseTarget(this);
    Director::getInstance()->getActionManager()->pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    Director::getInstance()->getScheduler()->resumeTarget(this);
    Director::getInstance()->getActionManager()->resumeTarget(this);
}

// --- actions ---

Action* Node::runAction(Action* action) {
    Director::getInstance()->getActionManager()->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() { Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) { Director::getInstance()->getActionManager()->removeAction(action); }

void Node::stopActionByTag(int tag) {
    Director::getInstance()->getActionManager()->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return Director::getInstance()->getActionManager()->getActionByTag(tag, this);
}

unsigned Node::getNumberOfRunningActions() const {
    return Director::getInstance()->getActionManager()->numberOfRunningActionsInTarget(this);
}

// --- geometry ---

void Node::updateLocalTransform() const {
    float x = position_.x, y = position_.y;
    const Point ap = getAnchorPointInPoints();
    // With the anchor ignored, position_ places the unscaled node's origin: width 100, anchor 0.5
    // and x 10 give 60 here and tx 10, instead of tx -40. Scaling and turning still pivot on the
    // anchor.
    if (ignoreAnchor_) {
        x += ap.x;
        y += ap.y;
    }
    // Rotations about x and y seen head-on foreshorten the other axis.
    float sx = scaleX_, sy = scaleY_;
    // At 60 degrees the cosine is 0.5, so the node looks half as wide.
    if (rotationY_ != 0.f) sx *= std::cos(rotationY_ * kDegToRad);
    if (rotationX_ != 0.f) sy *= std::cos(rotationX_ * kDegToRad);
    float c = 1.f, s = 0.f;
    if (rotation_ != 0.f) {
        const float rad = -rotation_ * kDegToRad;  // clockwise degrees
        c = std::cos(rad);
        s = std::sin(rad);
    }
    AffineTransform t;
    t.a = c * sx;
    t.b = s * sx;
    t.c = -s * sy;
    t.d = c * sy;
    // translate(x, y) * R * S * translate(-ap)
    t.tx = x - (t.a * ap.x + t.c * ap.y);
    t.ty = y - (t.b * ap.x + t.d * ap.y);
    localTransform_ = t;
    // worldStale_ stays set, as a getter can get here between draw passes and visit() must still
    // remake the world transform.
    transformDirty_ = false;
}

// Multiplies up the parent chain rather than using worldTransform_, so it reflects setters called
// since the last draw pass.
AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform().concat(t);
    return t;
}

AffineTransform Node::worldToNodeTransform() const { return nodeToWorldTransform().invert(); }

Rect Node::boundingBox() const {
    return nodeToParentTransform().applyRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

Point Node::convertToNodeSpace(const Point& world) const { return worldToNodeTransform().apply(world); }

Point Node::convertToWorldSpace(const Point& local) const { return nodeToWorldTransform().apply(local); }

// Measured from the anchor: local (70, 20) in a 100 x 40 node anchored at its middle becomes (20,
// 0).
Point Node::convertToNodeSpaceAR(const Point& world) const {
    return convertToNodeSpace(world) - getAnchorPointInPoints();
}

Point Node::convertToWorldSpaceAR(const Point& local) const {
    return convertToWorldSpace(local + getAnchorPointInPoints());
}

Point Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Point();
}

Point Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
    return touch ? convertToNodeSpaceAR(touch->getLocation()) : Point();
}

}  // namespace engine
