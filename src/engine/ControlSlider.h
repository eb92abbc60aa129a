#pragma once
// A horizontal slider: a track picture, a progress picture over it whose visible width follows the
// value, and a thumb at the value's place along the track. Anchor (0.5, 0.5); the content size is the
// track's.
//
// Touches: a targeted handler at the layer's touch priority (kControlTouchPriority by default) that
// claims and swallows a touch on the track or the thumb while the slider is enabled and visible. The
// press and every move set the value from the finger's x along the track.
//
// Value changes (from touches or from code) are reported to the registered targets and callback,
// once per change; setting the value it already has reports nothing.

#include <functional>
#include <string>
#include <vector>

#include "engine/Layer.h"

namespace engine {

class Sprite;

// Control events, as a bit mask.
enum ControlEvent : unsigned {
    kControlEventTouchDown = 1u << 0,
    kControlEventTouchDragInside = 1u << 1,
    kControlEventTouchUpInside = 1u << 5,
    kControlEventTouchUpOutside = 1u << 6,
    kControlEventTouchCancel = 1u << 7,
    kControlEventValueChanged = 1u << 8,
};

// A control handler: (sender, the event that fired).
using SEL_ControlHandler = void (Ref::*)(Ref*, unsigned);
#define control_selector(S) static_cast<engine::SEL_ControlHandler>(&S)

class ControlSlider : public Layer {
public:
    static constexpr int kControlTouchPriority = -128;

    // Returned autoreleased; null when any picture is missing.
    static ControlSlider* create(const std::string& trackFile, const std::string& progressFile,
                                 const std::string& thumbFile);
    static ControlSlider* create(Sprite* track, Sprite* progress, Sprite* thumb);
    ControlSlider();
    ~ControlSlider() override;
    bool initWithSprites(Sprite* track, Sprite* progress, Sprite* thumb);

    const char* getTypeName() const override { return "ControlSlider"; }

    // Clamped into [minimum, maximum]; NaN is ignored.
    void setValue(float value);
    float getValue() const { return value_; }
    // Raising the minimum above the maximum raises the maximum with it (and the other way round).
    void setMinimumValue(float value);
    float getMinimumValue() const { return minimum_; }
    void setMaximumValue(float value);
    float getMaximumValue() const { return maximum_; }

    // A disabled slider takes no touches; a drag in progress stops.
    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    // True while a finger drags the thumb.
    bool isSelected() const { return selected_; }

    // The target is not retained (it usually owns the slider); it is held during each call. Remove it
    // before it goes, or let it outlive the slider.
    void addTargetWithActionForControlEvents(Ref* target, SEL_ControlHandler action, unsigned events);
    void removeTargetWithActionForControlEvents(Ref* target, SEL_ControlHandler action, unsigned events);
    // Called after the targets on each value change; empty to clear.
    void setValueChangedCallback(std::function<void(ControlSlider*)> callback) {
        valueChanged_ = std::move(callback);
    }
    // Runs the targets registered for any of `events`.
    void sendActionsForControlEvents(unsigned events);

    // The value a point of this node's space stands for.
    float valueForLocation(const Point& local) const;

    Sprite* getBackgroundSprite() const { return track_; }
    Sprite* getProgressSprite() const { return progress_; }
    Sprite* getThumbSprite() const { return thumb_; }

    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(Touch* touch, Event* event) override;
    void ccTouchMoved(Touch* touch, Event* event) override;
    void ccTouchEnded(Touch* touch, Event* event) override;
    void ccTouchCancelled(Touch* touch, Event* event) override;
    void onExit() override;

private:
    struct Target {
        Ref* target;
        SEL_ControlHandler action;
        unsigned events;
    };
    void layoutForValue();
    void endDrag();

    Sprite* track_ = nullptr;
    Sprite* progress_ = nullptr;
    Sprite* thumb_ = nullptr;
    Rect progressRect_;  // the progress picture's full texture rectangle
    Color3B thumbColor_;
    float value_ = 0.f;
    float minimum_ = 0.f;
    float maximum_ = 1.f;
    bool enabled_ = true;
    bool selected_ = false;
    const Touch* touch_ = nullptr;
    std::vector<Target> targets_;
    std::function<void(ControlSlider*)> valueChanged_;
};

}  // namespace engine
