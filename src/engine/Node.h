#pragma once
// The node tree. A parent holds one reference to each child; removal releases it.

#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Action;
class Touch;

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // Returned autoreleased.
    static Node* create();
    Node();
    ~Node() override;
    virtual bool init() { return true; }

    // Type name shown by tree dumps and matched by tree queries.
    virtual const char* getTypeName() const { return "Node"; }
    // Text shown by tree dumps and matched by label queries (labels give their string).
    virtual std::string getDisplayText() const { return {}; }

    // --- tree ---
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    // The earliest-added child with this tag, whatever its z; null when none.
    Node* getChildByTag(int tag) const;
    // Children in drawing order: z ascending, ties in order of arrival.
    const std::vector<Node*>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    virtual void setParent(Node* parent) { parent_ = parent; }
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    // Removes the same child getChildByTag returns.
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int zOrder);

    // --- properties ---
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    int getZOrder() const { return zOrder_; }
    // Reorders within the parent when there is one.
    void setZOrder(int z);
    virtual void setPosition(const Point& p);
    void setPosition(float x, float y) { setPosition(Point(x, y)); }
    const Point& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Point(x, position_.y)); }
    void setPositionY(float y) { setPosition(Point(position_.x, y)); }
    virtual void setAnchorPoint(const Point& p) {
        setTransformInput(anchorPoint_, p);
    }
    const Point& getAnchorPoint() const { return anchorPoint_; }
    Point getAnchorPointInPoints() const {
        return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
    }
    virtual void setContentSize(const Size& s) {
        setTransformInput(contentSize_, s);
    }
    const Size& getContentSize() const { return contentSize_; }
    virtual void setScale(float s) {
        setTransformInput(scaleX_, s);
        setTransformInput(scaleY_, s);
    }
    // The x scale, as a single scale is only meaningful when both agree.
    float getScale() const { return scaleX_; }
    virtual void setScaleX(float s) {
        setTransformInput(scaleX_, s);
    }
    virtual void setScaleY(float s) {
        setTransformInput(scaleY_, s);
    }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise.
    virtual void setRotation(float degrees) {
        setTransformInput(rotation_, degrees);
    }
    float getRotation() const { return rotation_; }
    // Rotations about the x and y axes in degrees, seen head-on (they foreshorten y and x).
    virtual void setRotationX(float degrees) {
        setTransformInput(rotationX_, degrees);
    }
    virtual void setRotationY(float degrees) {
        setTransformInput(rotationY_, degrees);
    }
    float getRotationX() const { return rotationX_; }
    float getRotationY() const { return rotationY_; }
    virtual void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    // True when this node and every ancestor are visible.
    bool isVisibleInTree() const;

    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity_; }
    uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    void setCascadeOpacityEnabled(bool on);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return color_; }
    const Color3B& getDisplayedColor() const { return displayedColor_; }
    void setCascadeColorEnabled(bool on);
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

    void* getUserData() const { return userData_; }
    void setUserData(void* data) { userData_ = data; }
    Ref* getUserObject() const { return userObject_; }
    // Retains the new object and releases the old one.
    void setUserObject(Ref* object);
    void ignoreAnchorPointForPosition(bool ignore) {
        setTransformInput(ignoreAnchor_, ignore);
    }
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    bool isRunning() const { return running_; }

    // --- life cycle (overridable; overrides call the base) ---
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops this subtree's actions and timers and drops its touch and keypad registrations.
    virtual void cleanup();
    // The draw pass: updates world transforms of the visible tree and draws nothing.
    virtual void visit();
    virtual void draw() {}
    // While set, visit() reports each visible node it draws: on entry (`entering`, after its world
    // transform is updated) and on exit, after its subtree (render textures record what is drawn
    // into them). Null for none.
    using VisitObserver = void (*)(Node* node, bool entering);
    static void setVisitObserver(VisitObserver observer);
    static VisitObserver getVisitObserver();
    virtual void update(float dt) { (void)dt; }

    // --- timers (the selector is a member of this node) ---
    void schedule(SEL_SCHEDULE selector) { schedule(selector, 0.f); }
    void schedule(SEL_SCHEDULE selector, float interval);
    // `repeat` extra fires after the first (kRepeatForever for no end), first fire after `delay`.
    void schedule(SEL_SCHEDULE selector, float interval, unsigned repeat, float delay);
    void scheduleOnce(SEL_SCHEDULE selector, float delay);
    void unschedule(SEL_SCHEDULE selector);
    bool isScheduled(SEL_SCHEDULE selector) const;
    void unscheduleAllSelectors();
    void scheduleUpdate();
    void unscheduleUpdate();
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // --- actions ---
    // Starts the action on this node; returns it.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    unsigned getNumberOfRunningActions() const;

    // --- geometry ---
    // The local transform, remade only after a setter changed one of its inputs.
    const AffineTransform& nodeToParentTransform() const {
        if (transformDirty_) updateLocalTransform();
        return localTransform_;
    }
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const;
    // The node's rectangle in its parent's space.
    Rect boundingBox() const;
    Point convertToNodeSpace(const Point& world) const;
    Point convertToWorldSpace(const Point& local) const;
    Point convertToNodeSpaceAR(const Point& world) const;
    Point convertToWorldSpaceAR(const Point& local) const;
    Point convertTouchToNodeSpace(const Touch* touch) const;
    Point convertTouchToNodeSpaceAR(const Touch* touch) const;
    // World transform as of the last draw pass.
    const AffineTransform& getLastWorldTransform() const { return worldTransform_; }

    // Drops touch, keypad, timer and action registrations of this subtree. The engine calls it after
    // cleanup() so an override that skipped its base leaves nothing behind.
    void dropRegistrationsRecursive();

private:
    // The fields a frame reads of every node come first and together: the draw pass of a still
    // node reads its vtable, flags, children, parent and stamp, which lie within the first 72
    // bytes (the first three fill the padding after Ref's own fields). The inputs of the local
    // transform are written only through the setters, which mark it (and the world transform
    // made from it) stale.
    void markTransformDirty() {
        transformDirty_ = true;
        worldStale_ = true;
    }
    // Stores the value; only a different one makes the transforms stale (screens set the same
    // position every frame).
    template <class T>
    void setTransformInput(T& field, const T& value) {
        if (!(field == value)) markTransformDirty();
        field = value;
    }
    void updateLocalTransform() const;
    // Remakes the world transform from the parent's and the local one.
    void remakeWorldTransform();

    mutable bool transformDirty_ = true;
    bool worldStale_ = true;

protected:
    bool visible_ = true;
    int zOrder_ = 0;
    bool running_ = false;

private:
    bool ignoreAnchor_ = false;

protected:
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;
    std::vector<Node*> children_;
    Node* parent_ = nullptr;

private:
    // The stamp of this node's world transform: unique and rising over all nodes, 0 before the
    // first. A world transform made after the parent's last one carries a larger stamp, so it is
    // current while the node's own inputs and parent stay the same (a change of either marks it
    // stale).
    unsigned long long worldStamp_ = 0;

protected:
    AffineTransform worldTransform_;

private:
    mutable AffineTransform localTransform_;
    Point position_;
    Point anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1.f, scaleY_ = 1.f;
    float rotation_ = 0.f, rotationX_ = 0.f, rotationY_ = 0.f;

protected:
    void insertChild(Node* child, int z);
    void detachChild(Node* child, bool cleanup);
    // Inserts `child` (not yet in children_) at its (z, arrival) place.
    void placeChild(Node* child);
    // Hook for layers: drop touch and keypad registrations of this node only.
    virtual void dropInputRegistrations() {}

    int tag_ = kInvalidTag;
    unsigned long long orderOfArrival_ = 0;
    uint8_t opacity_ = 255;
    uint8_t displayedOpacity_ = 255;
    Color3B color_ = Color3B::WHITE;
    Color3B displayedColor_ = Color3B::WHITE;
    void* userData_ = nullptr;
    Ref* userObject_ = nullptr;
};

}  // namespace engine
