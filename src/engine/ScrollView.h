#pragma once
// A scrolling viewport. The scroll view is a layer of the view's size; what scrolls is its container
// node, whose position is the content offset. The largest offset is (0, 0) (the container's lower-left
// corner on the view's); the smallest is view size - content size per axis. On an axis where the
// content is shorter than the view the one rest position is the content's top edge at the view's top
// (y = smallest) and its left edge at the view's left (x = 0).
//
// Touches: a targeted handler at the layer's touch priority (0 by default) that claims a touch inside
// the view's rectangle (in world space) and never swallows, so buttons in the content and handlers
// behind still get it. One touch at a time; a drag moves the container with the finger. On release the
// list decelerates from the last move's speed and, past an end, settles back exactly on the limit.
// Deceleration and settling run on the scheduler, one step a frame, from the frame's dt only.

#include "engine/Layer.h"

namespace engine {

class ScrollView;

// Told about every change of the content offset. Not retained: it must outlive the view or be cleared.
// The view does not zoom, so scrollViewDidZoom is never called; it is here for delegates that define it.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view) { (void)view; }
    virtual void scrollViewDidZoom(ScrollView* view) { (void)view; }
};

// Plain enum: the game names the values unqualified.
enum ScrollViewDirection {
    kScrollViewDirectionNone = -1,
    kScrollViewDirectionHorizontal = 0,
    kScrollViewDirectionVertical = 1,
    kScrollViewDirectionBoth = 2,
};

class ScrollView : public Layer {
public:
    // A press stays a tap while the finger stays within this many points of where it went down.
    static constexpr float kTapSlop = 10.f;
    // Length of the settle back onto a limit and of an animated setContentOffset.
    static constexpr float kSettleDuration = 0.15f;
    // Speed kept per 1/60 s while decelerating; below kStopSpeed points per 1/60 s the list stops.
    static constexpr float kDeceleration = 0.95f;
    static constexpr float kStopSpeed = 0.5f;

    // All returned autoreleased; null when initialisation fails. `container` may be null (a plain node
    // is made); a given container is retained by the view.
    static ScrollView* create();
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    bool init() override;
    bool initWithViewSize(const Size& viewSize, Node* container = nullptr);

    const char* getTypeName() const override { return "ScrollView"; }

    // The visible window; the node's own content size. Negative sizes count as 0.
    void setViewSize(const Size& size);
    const Size& getViewSize() const { return viewSize_; }

    // The node that scrolls. Replacing it removes the old one.
    Node* getContainer() const { return container_; }
    void setContainer(Node* container);
    // The container's size (the scrolled content). Through a Node pointer, getContentSize() is the
    // view size, which is the rectangle the view takes in its parent.
    void setContentSize(const Size& size) override;
    const Size& getContentSize() const;

    // Moves the container. Not clamped. Without animation the delegate is told once; with animation
    // the container moves there in kSettleDuration and the delegate is told every frame. Stops any
    // deceleration or settle already running.
    void setContentOffset(const Point& offset, bool animated = false);
    void setContentOffsetInDuration(const Point& offset, float duration);
    Point getContentOffset() const;
    Point minContainerOffset() const;
    Point maxContainerOffset() const { return Point(0.f, 0.f); }

    void setDirection(ScrollViewDirection direction) { direction_ = direction; }
    ScrollViewDirection getDirection() const { return direction_; }
    // When off, drags and deceleration stop at the limits instead of passing them.
    void setBounceable(bool on) { bounceable_ = on; }
    bool isBounceable() const { return bounceable_; }
    // Recorded only: nothing is drawn.
    void setClippingToBounds(bool on) { clippingToBounds_ = on; }
    bool isClippingToBounds() const { return clippingToBounds_; }

    void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }
    ScrollViewDelegate* getDelegate() const { return delegate_; }

    // True while a touch is held on the view.
    bool isDragging() const { return dragging_; }
    // True once the held finger has left the tap slop.
    bool isTouchMoved() const { return touchMoved_; }
    // True while decelerating, settling or animating an offset.
    bool isScrolling() const { return motion_ != Motion::None; }
    // Whether `node` (a descendant of the container) overlaps the view.
    bool isNodeVisible(const Node* node) const;
    // Stops deceleration, settle and animation where the container is now.
    void stopScrolling();

    // Children go into the container.
    using Layer::addChild;
    void addChild(Node* child, int zOrder, int tag) override;
    void removeChild(Node* child, bool cleanup = true) override;
    // Empties the container; the container itself stays.
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(Touch* touch, Event* event) override;
    void ccTouchMoved(Touch* touch, Event* event) override;
    void ccTouchEnded(Touch* touch, Event* event) override;
    void ccTouchCancelled(Touch* touch, Event* event) override;
    void onExit() override;

protected:
    enum class Motion { None, Decelerating, Settling, Animating };

    // Every change of the offset ends here; the default tells the delegate.
    virtual void onScrolled();
    // Hooks for subclasses around a held touch (the table's cell highlight and tap).
    virtual void onTouchPressed(Touch* touch) { (void)touch; }
    virtual void onTouchLeftSlop() {}
    virtual void onTouchReleased(Touch* touch, bool cancelled) {
        (void)touch;
        (void)cancelled;
    }

    // Moves the container and calls onScrolled once.
    void applyOffset(const Point& offset);
    // Where the container comes to rest from `offset`: clamped into the limits per axis.
    Point restOffset(const Point& offset) const;
    bool isAtRest(const Point& offset) const { return restOffset(offset) == offset; }
    void tellDelegateScrolled();

    Node* container_ = nullptr;
    ScrollViewDelegate* delegate_ = nullptr;

private:
    void stepScroll(float dt);
    void startMotion(Motion motion);
    void releaseTouch(Touch* touch, bool cancelled);

    Size viewSize_;
    ScrollViewDirection direction_ = kScrollViewDirectionBoth;
    bool bounceable_ = true;
    bool clippingToBounds_ = true;
    bool dragging_ = false;
    bool touchMoved_ = false;
    bool movedDuringTouch_ = false;
    bool interrupted_ = false;  // the held touch stopped a motion
    const Touch* touch_ = nullptr;
    Point touchStart_;
    Point velocity_;  // points per 1/60 s, from the last move
    unsigned long long lastMoveFrame_ = 0;
    Motion motion_ = Motion::None;
    Point from_;
    Point to_;
    float elapsed_ = 0.f;
    float duration_ = 0.f;
    int callbackDepth_ = 0;
};

}  // namespace engine
