/*
 * Maps a horizontal position to a value in a range and back, and reports changes to listeners.
 * Touches and code both go through setValue(), which clamps, lays out the thumb and progress
 * picture, then notifies the targets and lastly the callback. touch_ marks the one finger being
 * followed, and endDrag() clears it on every path that stops a drag. Handlers may release the
 * slider or edit the target list, so the slider guards itself and iterates over a copy.
 */
#include "engine/ControlSlider.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/Sprite.h"

namespace engine {

ControlSlider* ControlSlider::create(const std::string& trackFile, const std::string& progressFile,
                                     const std::string& thumbFile) {
    return create(Sprite::create(trackFile), Sprite::create(progressFile), Sprite::create(thumbFile));
}

ControlSlider* ControlSlider::create(Sprite* track, Sprite* progress, Sprite* thumb) {
    auto* s = new ControlSlider();
    if (s->initWithSprites(track, progress, thumb)) {
        s->autorelease();
        return s;
    }
    // initWithSprites() fails before it stores or retains a sprite, so the destructor has none to
    // release.
    delete s;
    return nullptr;
}

ControlSlider::ControlSlider() = default;

ControlSlider::~ControlSlider() {
    for (Sprite* s : {track_, progress_, thumb_})
        if (s) s->release();
}

bool ControlSlider::initWithSprites(Sprite* track, Sprite* progress, Sprite* thumb) {
    // The three sprites become separate children, so they must be distinct and must not have a
    // parent yet.
    if (!track || !progress || !thumb || track == progress || track == thumb || progress == thumb)
        return false;
    if (track->getParent() || progress->getParent() || thumb->getParent()) return false;
    if (!Layer::init()) return false;
    ignoreAnchorPointForPosition(false);
    Node::setAnchorPoint(Point(0.5f, 0.5f));
    track_ = track;
    progress_ = progress;
    thumb_ = thumb;
    for (Sprite* s : {track_, progress_, thumb_}) s->retain();
    thumbColor_ = thumb_->getColor();
    // Saved before the first layout, which narrows the sprite's rectangle; each later width is
    // computed from this full one.
    progressRect_ = progress_->getTextureRect();

    const Size size = track_->getContentSize();
    Node::setContentSize(size);
    track_->setAnchorPoint(Point(0.5f, 0.5f));
    track_->setPosition(size.width / 2.f, size.height / 2.f);
    // Anchored at its left edge, so the picture grows rightwards from the start of the track.
    progress_->setAnchorPoint(Point(0.f, 0.5f));
    progress_->setPosition(0.f, size.height / 2.f);
    thumb_->setAnchorPoint(Point(0.5f, 0.5f));
    addChild(track_, 0);
    addChild(progress_, 1);
    addChild(thumb_, 2);

    // Set before touches are enabled, because registration reads the priority.
    setTouchPriority(kControlTouchPriority);
    setTouchEnabled(true);
    layoutForValue();
    return true;
}

// --- value ---

void ControlSlider::setValue(float value) {
    if (std::isnan(value)) return;
    // clamp needs minimum_ <= maximum_, which both range setters maintain.
    value = std::clamp(value, minimum_, maximum_);
    if (value == value_) return;
    value_ = value;
    layoutForValue();
    // A handler may drop the last outside reference to the slider, and the callback still has to
    // run after it.
    RefGuard self(this);
    sendActionsForControlEvents(kControlEventValueChanged);
    if (valueChanged_) {
        auto callback = valueChanged_;  // the callback may replace itself
        callback(this);
    }
}

void ControlSlider::setMinimumValue(float value) {
    if (std::isnan(value)) return;
    minimum_ = value;
    // The other limit moves first, so the clamp in setValue() sees a valid range. With range 0 to
    // 1 and value 0.5, a minimum of 2 gives the range 2 to 2 and a reported value of 2.
    if (maximum_ < minimum_) maximum_ = minimum_;
    if (value_ < minimum_)
        setValue(minimum_);
    else
        layoutForValue();
}

void ControlSlider::setMaximumValue(float value) {
    if (std::isnan(value)) return;
    maximum_ = value;
    if (minimum_ > maximum_) minimum_ = maximum_;
    if (value_ > maximum_)
        setValue(maximum_);
    else
        layoutForValue();
}

// Positions off either end count as that end. With width 200 and range 0 to 10, x = 50 gives t =
// 0.25 and the value 2.5.
float ControlSlider::valueForLocation(const Point& local) const {
    const float w = getContentSize().width;
    const float t = w > 0.f ? std::clamp(local.x / w, 0.f, 1.f) : 0.f;
    return minimum_ + t * (maximum_ - minimum_);
}

// The inverse of valueForLocation(): value 4 in the range 0 to 10 on a 200 wide track puts the
// thumb at x = 80 and shows 40% of the progress picture. An empty range counts as t = 0.
void ControlSlider::layoutForValue() {
    if (!track_) return;
    const float range = maximum_ - minimum_;
    const float t = range > 0.f ? std::clamp((value_ - minimum_) / range, 0.f, 1.f) : 0.f;
    thumb_->setPosition(getContentSize().width * t, getContentSize().height / 2.f);
    Rect shown = progressRect_;
    shown.size.width = progressRect_.size.width * t;
    progress_->setTextureRect(shown);
}

// --- targets ---

void ControlSlider::addTargetWithActionForControlEvents(Ref* target, SEL_ControlHandler action,
                                                        unsigned events) {
    if (!target || !action || !events) return;
    // The same target and action pair keeps a single entry whose event masks are merged, so one
    // event does not call it twice.
    for (Target& t : targets_) {
        if (t.target == target && t.action == action) {
            t.events |= events;
            return;
        }
    }
    targets_.push_back(Target{target, action, events});
}

void ControlSlider::removeTargetWithActionForControlEvents(Ref* target, SEL_ControlHandler action,
                                                           unsigned events) {
    // A null action matches all of the target's actions. Only the given event bits are cleared,
    // and an entry goes once it has none left.
    for (Target& t : targets_)
        if (t.target == target && (!action || t.action == action)) t.events &= ~events;
    targets_.erase(
        std::remove_if(targets_.begin(), targets_.end(), [](const Target& t) { return t.events == 0; }),
        targets_.end());
}

void ControlSlider::sendActionsForControlEvents(unsigned events) {
    RefGuard self(this);
    // Handlers may add or remove targets, which would invalidate iteration over targets_ itself.
    // Targets added during the send wait for the next one.
    const std::vector<Target> snapshot = targets_;
    for (const Target& t : snapshot) {
        const unsigned fired = t.events & events;
        if (!fired) continue;
        // A target removed by an earlier call is not called.
        const bool live = std::any_of(targets_.begin(), targets_.end(), [&](const Target& now) {
            return now.target == t.target && now.action == t.action && (now.events & fired);
        });
        if (!live) continue;
        RefGuard hold(t.target);
        // Calls the action once per fired bit, lowest first, so it receives single events and not
        // a mask. The loop ends when the shift pushes the bit out and leaves 0.
        for (unsigned bit = 1; bit != 0; bit <<= 1)
            if (fired & bit) (t.target->*t.action)(this, bit);
    }
}

// --- touches ---

void ControlSlider::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // A drag cut off this way sends no touch event.
    if (!on) endDrag();
}

void ControlSlider::endDrag() {
    // With touch_ cleared, later moves and the end of that finger are ignored.
    touch_ = nullptr;
    selected_ = false;
    if (thumb_) thumb_->setColor(thumbColor_);
}

void ControlSlider::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, this, touchPriority_, true);
}

bool ControlSlider::ccTouchBegan(Touch* touch, Event* event) {
    (void)event;
    // A second finger is refused while touch_ is set.
    if (!touch || touch_ || !enabled_ || !running_ || !isVisibleInTree()) return false;
    const Point local = convertTouchToNodeSpace(touch);
    if (!track_->boundingBox().containsPoint(local) && !thumb_->boundingBox().containsPoint(local))
        return false;
    touch_ = touch;
    selected_ = true;
    // Read again at each press, so endDrag() restores a colour that was set since the last one.
    thumbColor_ = thumb_->getColor();
    thumb_->setColor(Color3B::GRAY);
    RefGuard self(this);
    sendActionsForControlEvents(kControlEventTouchDown);
    // A touch-down handler may have ended the drag, for example by disabling the slider; the value
    // is then left alone.
    if (touch_ == touch) setValue(valueForLocation(local));
    return true;
}

void ControlSlider::ccTouchMoved(Touch* touch, Event* event) {
    (void)event;
    if (!touch || touch != touch_) return;
    setValue(valueForLocation(convertTouchToNodeSpace(touch)));
}

void ControlSlider::ccTouchEnded(Touch* touch, Event* event) {
    (void)event;
    if (!touch || touch != touch_) return;
    // Converted before any handler runs, so the value and the inside test use the same point even
    // if a handler moves the slider.
    const Point local = convertTouchToNodeSpace(touch);
    RefGuard self(this);
    setValue(valueForLocation(local));
    // The drag ends before the touch-up event goes out, so its handlers find isSelected() false.
    endDrag();
    // Inside means within the slider's content rectangle, not on the thumb.
    const bool inside = Rect(0, 0, getContentSize().width, getContentSize().height).containsPoint(local);
    sendActionsForControlEvents(inside ? kControlEventTouchUpInside : kControlEventTouchUpOutside);
}

void ControlSlider::ccTouchCancelled(Touch* touch, Event* event) {
    (void)event;
    if (!touch || touch != touch_) return;
    RefGuard self(this);
    endDrag();
    sendActionsForControlEvents(kControlEventTouchCancel);
}

void ControlSlider::onExit() {
    // Leaving the stage in mid-drag must not leave touch_ set, or the slider would refuse presses
    // after it enters again.
    endDrag();
    Layer::onExit();
}

}  // namespace engine
