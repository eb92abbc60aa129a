#include "engine/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"

namespace engine {

namespace {
// A delegate that scrolls the view from its scrolled callback is told again, nested; past this depth
// the nested calls are dropped so a careless delegate cannot recurse without end.
constexpr int kMaxCallbackDepth = 4;

Point maskToDirection(Point d, ScrollViewDirection direction) {
    switch (direction) {
        case kScrollViewDirectionHorizontal:
            d.y = 0.f;
            break;
        case kScrollViewDirectionVertical:
            d.x = 0.f;
            break;
        case kScrollViewDirectionBoth:
            break;
        case kScrollViewDirectionNone:
            d = Point();
            break;
    }
    return d;
}

Size nonNegative(const Size& s) { return Size(std::max(0.f, s.width), std::max(0.f, s.height)); }
}  // namespace

ScrollView* ScrollView::create() { return create(Size(200.f, 200.f)); }

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    auto* v = new ScrollView();
    if (v->initWithViewSize(viewSize, container)) {
        v->autorelease();
        return v;
    }
    delete v;
    return nullptr;
}

bool ScrollView::init() { return initWithViewSize(Size(200.f, 200.f)); }

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!Layer::init()) return false;
    if (!container) container = Node::create();
    if (!container) return false;
    container_ = container;
    Layer::addChild(container_, 0, kInvalidTag);
    setViewSize(viewSize);
    setTouchEnabled(true);
    return true;
}

void ScrollView::setViewSize(const Size& size) {
    viewSize_ = nonNegative(size);
    Node::setContentSize(viewSize_);
}

void ScrollView::setContainer(Node* container) {
    if (!container || container == container_ || container->getParent()) return;
    Node* old = container_;
    container_ = container;
    Layer::addChild(container_, 0, kInvalidTag);
    if (old) Layer::removeChild(old, true);
}

void ScrollView::setContentSize(const Size& size) {
    // Layer::init sets the window size before the container exists: that one is the node's own.
    if (!container_) {
        Node::setContentSize(size);
        return;
    }
    container_->setContentSize(nonNegative(size));
}

const Size& ScrollView::getContentSize() const {
    return container_ ? container_->getContentSize() : getContentSize();
}

Point ScrollView::getContentOffset() const { return container_ ? container_->getPosition() : Point(); }

Point ScrollView::minContainerOffset() const {
    if (!container_) return Point();
    const Size& c = container_->getContentSize();
    return Point(viewSize_.width - c.width * container_->getScaleX(),
                 viewSize_.height - c.height * container_->getScaleY());
}

Point ScrollView::restOffset(const Point& offset) const {
    const Point lo = minContainerOffset();
    const Point hi = maxContainerOffset();
    Point r;
    r.x = lo.x > hi.x ? hi.x : std::clamp(offset.x, lo.x, hi.x);
    r.y = lo.y > hi.y ? lo.y : std::clamp(offset.y, lo.y, hi.y);
    return r;
}

void ScrollView::setContentOffset(const Point& offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kSettleDuration);
        return;
    }
    stopScrolling();
    applyOffset(offset);
}

void ScrollView::setContentOffsetInDuration(const Point& offset, float duration) {
    stopScrolling();
    if (!(duration > 0.f)) {
        applyOffset(offset);
        return;
    }
    from_ = getContentOffset();
    to_ = offset;
    duration_ = duration;
    startMotion(Motion::Animating);
}

void ScrollView::applyOffset(const Point& offset) {
    if (!container_) return;
    container_->setPosition(offset);
    onScrolled();
}

void ScrollView::onScrolled() { tellDelegateScrolled(); }

void ScrollView::tellDelegateScrolled() {
    if (!delegate_ || callbackDepth_ >= kMaxCallbackDepth) return;
    RefGuard self(this);
    RefGuard hold(dynamic_cast<Ref*>(delegate_));
    ++callbackDepth_;
    delegate_->scrollViewDidScroll(this);
    --callbackDepth_;
}

bool ScrollView::isNodeVisible(const Node* node) const {
    if (!node) return false;
    const Size& s = node->getContentSize();
    const Rect nodeRect = node->nodeToWorldTransform().applyRect(Rect(0, 0, s.width, s.height));
    const Rect viewRect = nodeToWorldTransform().applyRect(Rect(0, 0, viewSize_.width, viewSize_.height));
    return viewRect.intersectsRect(nodeRect);
}

// --- children ---

void ScrollView::addChild(Node* child, int zOrder, int tag) {
    if (!container_ || child == container_)
        Layer::addChild(child, zOrder, tag);
    else
        container_->addChild(child, zOrder, tag);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    if (!child || child == container_) return;  // replace the container with setContainer
    if (container_ && child->getParent() == container_)
        container_->removeChild(child, cleanup);
    else
        Layer::removeChild(child, cleanup);
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
    if (container_) container_->removeAllChildrenWithCleanup(cleanup);
}

// --- motion ---

void ScrollView::startMotion(Motion motion) {
    motion_ = motion;
    elapsed_ = 0.f;
    schedule(schedule_selector(ScrollView::stepScroll));
}

void ScrollView::stopScrolling() {
    motion_ = Motion::None;
    unschedule(schedule_selector(ScrollView::stepScroll));
}

// Each branch decides the next state before moving the container, because the delegate told about the
// move may itself set an offset (which stops the motion) or reload the content.
void ScrollView::stepScroll(float dt) {
    if (motion_ == Motion::None || !container_) {
        stopScrolling();
        return;
    }
    if (motion_ == Motion::Decelerating) {
        const float frames = dt * 60.f;
        Point next = getContentOffset() + velocity_ * frames;
        velocity_ = velocity_ * std::pow(kDeceleration, frames);
        if (!bounceable_) {
            const Point r = restOffset(next);
            if (r.x != next.x) velocity_.x = 0.f;
            if (r.y != next.y) velocity_.y = 0.f;
            next = r;
        }
        if (!isAtRest(next)) {
            // Thrown past an end: settle back from there.
            from_ = next;
            to_ = restOffset(next);
            duration_ = kSettleDuration;
            motion_ = Motion::Settling;
            elapsed_ = 0.f;
        } else if (std::fabs(velocity_.x) < kStopSpeed && std::fabs(velocity_.y) < kStopSpeed) {
            stopScrolling();
        }
        applyOffset(next);
        return;
    }
    elapsed_ += dt;
    // A settle aims at the limits as they are now, so content reloaded meanwhile is respected.
    const Point goal = motion_ == Motion::Settling ? restOffset(to_) : to_;
    if (elapsed_ + 1e-4f >= duration_) {  // frame times summed in float fall just short
        stopScrolling();
        applyOffset(goal);  // exactly the limit: the delegate compares offsets with ==
        return;
    }
    const float t = elapsed_ / duration_;
    const float e = 1.f - (1.f - t) * (1.f - t);
    applyOffset(from_ + (goal - from_) * e);
}

// --- touches ---

void ScrollView::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, this, touchPriority_, false);
}

bool ScrollView::ccTouchBegan(Touch* touch, Event* event) {
    (void)event;
    if (!touch || touch_ || !running_ || !container_ || !isVisibleInTree()) return false;
    if (viewSize_.width <= 0.f || viewSize_.height <= 0.f) return false;
    const Point local = convertTouchToNodeSpace(touch);
    if (!Rect(0, 0, viewSize_.width, viewSize_.height).containsPoint(local)) return false;
    interrupted_ = motion_ != Motion::None;
    stopScrolling();
    touch_ = touch;
    touchStart_ = touch->getLocation();
    dragging_ = true;
    touchMoved_ = false;
    movedDuringTouch_ = false;
    velocity_ = Point();
    onTouchPressed(touch);
    return true;
}

void ScrollView::ccTouchMoved(Touch* touch, Event* event) {
    (void)event;
    if (!touch || touch != touch_ || !container_) return;
    if (!touchMoved_ && touch->getLocation().getDistance(touchStart_) > kTapSlop) {
        touchMoved_ = true;
        onTouchLeftSlop();
        if (touch != touch_) return;
    }
    // The finger's travel in this view's space, so a scaled view still follows the finger.
    const Point d = maskToDirection(
        convertToNodeSpace(touch->getLocation()) - convertToNodeSpace(touch->getPreviousLocation()),
        direction_);
    if (d.x == 0.f && d.y == 0.f) return;
    Point next = getContentOffset() + d;
    if (!bounceable_) next = restOffset(next);
    velocity_ = d;
    lastMoveFrame_ = Director::getInstance()->getFrameIndex();
    movedDuringTouch_ = true;
    applyOffset(next);
}

void ScrollView::ccTouchEnded(Touch* touch, Event* event) {
    (void)event;
    if (!touch || touch != touch_) return;
    // The release point counts too: a finger may lift away from the last reported move.
    if (!touchMoved_ && touch->getLocation().getDistance(touchStart_) > kTapSlop) {
        touchMoved_ = true;
        onTouchLeftSlop();
    }
    releaseTouch(touch, false);
}

void ScrollView::ccTouchCancelled(Touch* touch, Event* event) {
    (void)event;
    if (!touch || touch != touch_) return;
    releaseTouch(touch, true);
}

void ScrollView::releaseTouch(Touch* touch, bool cancelled) {
    touch_ = nullptr;
    dragging_ = false;
    onTouchReleased(touch, cancelled);
    const bool flung = touchMoved_;
    touchMoved_ = false;
    // A tap on a list at rest leaves it where it is (even a list set past an end on purpose).
    if (!running_ || !container_ || motion_ != Motion::None || !(movedDuringTouch_ || interrupted_)) return;
    // A finger that rested for more than a frame before lifting throws nothing.
    const bool fresh = Director::getInstance()->getFrameIndex() <= lastMoveFrame_ + 1;
    const Point v = maskToDirection(velocity_, direction_);
    if (!cancelled && flung && fresh && (std::fabs(v.x) >= kStopSpeed || std::fabs(v.y) >= kStopSpeed)) {
        velocity_ = v;
        startMotion(Motion::Decelerating);
    } else if (!isAtRest(getContentOffset())) {
        from_ = getContentOffset();
        to_ = restOffset(from_);
        duration_ = kSettleDuration;
        startMotion(Motion::Settling);
    }
}

void ScrollView::onExit() {
    // The touch registration goes with the exit, so the held touch will not end here. Subclass hooks
    // are not called: the delegate may be the parent that is going away.
    touch_ = nullptr;
    dragging_ = false;
    touchMoved_ = false;
    Layer::onExit();
}

}  // namespace engine
