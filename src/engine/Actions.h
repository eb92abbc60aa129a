#pragma once
// The concrete actions: interval actions (moves, scales, rotations, fades, tints, blink, jumps,
// Bezier curves, delay, orbit), instants (callbacks, visibility, place, remove), composites
// (Sequence, Spawn, Repeat, RepeatForever, Speed) and eases.
//
// Ownership: every create() returns the action autoreleased, or null for bad input (a null or
// never-ending inner action, a NaN or infinite duration). Negative durations count as 0. A
// composite retains its parts; running it on a node is what makes the action manager hold it.
// clone() returns an unstarted copy and reverse() the action that undoes this one, both
// autoreleased; reverse() is null where there is no such action (the To-actions cannot know where
// they started before they run, RemoveSelf cannot put a node back).
//
// Time: an interval action's last update is at exactly t = 1 and leaves exactly its target values
// (MoveTo its point, ScaleTo its scale, FadeTo its opacity, a Bezier its end). By-actions add to
// the values captured when they start. Composites split frame time by the same rule as
// ActionInterval::step, so a part whose time is reached within kDurationSlack ends in that frame,
// and every part of a Sequence or repetition of a Repeat runs exactly once, in order, however many
// of them one frame's dt covers.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Action.h"
#include "engine/Types.h"

namespace engine {

// ===================================================================== interval: position

// Moves by `delta`. Moves stack: a change of position made by someone else while it runs
// (setPosition, a second MoveBy, a JumpBy) is kept and moved along with.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Point& delta);
    bool init(float duration, const Point& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override;
    MoveBy* reverse() const override;

protected:
    Point delta_;
    Point start_;
    Point previous_;
};

// Moves in a straight line to `position`, ending exactly on it. No reverse.
class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Point& position);
    bool init(float duration, const Point& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveTo* clone() const override;

protected:
    Point start_;
    Point end_;
};

// Moves by `delta` in `jumps` hops of `height` points. Stacks like MoveBy.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Point& delta, float height, int jumps);
    bool init(float duration, const Point& delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpBy* clone() const override;
    JumpBy* reverse() const override;

protected:
    Point delta_;
    float height_ = 0.f;
    int jumps_ = 1;
    Point start_;
    Point previous_;
};

// Hops to `position`, ending exactly on it. No reverse.
class JumpTo : public ActionInterval {
public:
    static JumpTo* create(float duration, const Point& position, float height, int jumps);
    bool init(float duration, const Point& position, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpTo* clone() const override;

protected:
    Point end_;
    float height_ = 0.f;
    int jumps_ = 1;
    Point start_;
};

// A cubic Bezier curve: for BezierBy every point is relative to the start, for BezierTo absolute.
struct BezierConfig {
    Point endPosition;
    Point controlPoint_1;
    Point controlPoint_2;
};

// Follows the curve relative to where the node starts. Stacks like MoveBy.
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const BezierConfig& config);
    bool init(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    BezierBy* clone() const override;
    BezierBy* reverse() const override;

protected:
    BezierConfig config_;
    Point start_;
    Point previous_;
};

// Follows the curve through absolute control points, ending exactly on its end. No reverse.
class BezierTo : public ActionInterval {
public:
    static BezierTo* create(float duration, const BezierConfig& config);
    bool init(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    BezierTo* clone() const override;

protected:
    BezierConfig config_;
    Point start_;
};

// ===================================================================== interval: scale

// Scales to a uniform scale or to separate x and y scales. No reverse.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override;

protected:
    float endX_ = 1.f, endY_ = 1.f;
    float startX_ = 1.f, startY_ = 1.f;
};

// Multiplies the scale at the start by a factor (uniform or per axis).
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    ScaleBy* clone() const override;
    // Null when a factor is 0, as nothing scales back from 0.
    ScaleBy* reverse() const override;

protected:
    float byX_ = 1.f, byY_ = 1.f;
};

// ===================================================================== interval: rotation

// Rotates to an angle in degrees by the shorter way round. The 2D form (one angle) animates
// setRotation (clockwise); the other form animates setRotationX and setRotationY. Ends exactly on
// the given angles. No reverse.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float angle);
    static RotateTo* create(float duration, float angleX, float angleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override;

protected:
    bool init(float duration, bool aboutXY, float a, float b);
    bool aboutXY_ = false;
    float end_ = 0.f, endX_ = 0.f, endY_ = 0.f;
    float start_ = 0.f, startX_ = 0.f, startY_ = 0.f;
    float diff_ = 0.f, diffX_ = 0.f, diffY_ = 0.f;
};

// Rotates by an angle in degrees: the 2D form (clockwise, setRotation) or about x and y
// (setRotationX, setRotationY).
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float angle);
    static RotateBy* create(float duration, float angleX, float angleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override;
    RotateBy* reverse() const override;

protected:
    bool init(float duration, bool aboutXY, float a, float b);
    bool aboutXY_ = false;
    float delta_ = 0.f, deltaX_ = 0.f, deltaY_ = 0.f;
    float start_ = 0.f, startX_ = 0.f, startY_ = 0.f;
};

// ===================================================================== interval: opacity, colour

// Opacity from 0 up to 255, whatever the opacity at the start. Reverse: FadeOut.
class FadeIn : public ActionInterval {
public:
    static FadeIn* create(float duration);
    void update(float t) override;
    FadeIn* clone() const override;
    ActionInterval* reverse() const override;
};

// Opacity from 255 down to 0, whatever the opacity at the start. Reverse: FadeIn.
class FadeOut : public ActionInterval {
public:
    static FadeOut* create(float duration);
    void update(float t) override;
    FadeOut* clone() const override;
    ActionInterval* reverse() const override;
};

// From the opacity at the start to `opacity`. No reverse.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;

protected:
    uint8_t end_ = 255;
    uint8_t start_ = 255;
};

// From the colour at the start to a colour. No reverse.
class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
    static TintTo* create(float duration, const Color3B& color) {
        return create(duration, color.r, color.g, color.b);
    }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintTo* clone() const override;

protected:
    Color3B end_;
    Color3B start_;
};

// Adds signed deltas to the colour at the start; each channel is clamped to 0..255.
class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, int16_t dr, int16_t dg, int16_t db);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintBy* clone() const override;
    TintBy* reverse() const override;

protected:
    int16_t dr_ = 0, dg_ = 0, db_ = 0;
    Color3B start_;
};

// ===================================================================== interval: others

// Toggles visibility `times` times over the duration; the node's visibility at the start comes
// back at the end and when the blink is stopped early. Its own reverse.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Blink* clone() const override;
    Blink* reverse() const override;
    unsigned getTimes() const { return times_; }

protected:
    unsigned times_ = 1;
    bool originalVisible_ = true;
};

// Waits. Its own reverse.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    void update(float t) override { (void)t; }
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
};

// The engine has no camera, so the orbit is left on the node as rotations seen head-on: at each
// update rotationY is the current z angle (angleZ + deltaAngleZ * t) and rotationX the current x
// angle (angleX + deltaAngleX * t), in degrees. An orbit of z from 0 by 90 leaves rotationY at 90,
// which shows a card edge-on (rotationY foreshortens x). The radius only travels along for code
// that reads it back.
class OrbitCamera : public ActionInterval {
public:
    static OrbitCamera* create(float duration, float radius, float deltaRadius, float angleZ,
                               float deltaAngleZ, float angleX, float deltaAngleX);
    void update(float t) override;
    OrbitCamera* clone() const override;
    // Orbits back from the end angles and radius.
    OrbitCamera* reverse() const override;
    // Radius at the last update.
    float getRadius() const { return currentRadius_; }

protected:
    float radius_ = 0.f, deltaRadius_ = 0.f;
    float angleZ_ = 0.f, deltaAngleZ_ = 0.f;
    float angleX_ = 0.f, deltaAngleX_ = 0.f;
    float currentRadius_ = 0.f;
};

// ===================================================================== instants

// Makes the node visible. Reverse: Hide.
class Show : public ActionInstant {
public:
    static Show* create();
    void update(float t) override;
    Show* clone() const override;
    ActionInstant* reverse() const override;
};

// Makes the node invisible. Reverse: Show.
class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float t) override;
    Hide* clone() const override;
    ActionInstant* reverse() const override;
};

// Flips the node's visibility. Its own reverse.
class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    void update(float t) override;
    ToggleVisibility* clone() const override;
    ToggleVisibility* reverse() const override;
};

// Puts the node at a position. No reverse.
class Place : public ActionInstant {
public:
    static Place* create(const Point& position);
    void update(float t) override;
    Place* clone() const override;

protected:
    Point position_;
};

// Takes the node out of its parent; with cleanup (the default) that also stops its actions,
// including the sequence this is part of. No reverse.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    void update(float t) override;
    RemoveSelf* clone() const override;

protected:
    bool cleanup_ = true;
};

// Calls a member function of a target (SEL_CallFunc) or a function object. The action retains
// the selector target while it exists, and the call holds both that target and the node it runs
// on, so a callback may remove its own screen or node. Reverse: the same call.
class CallFunc : public ActionInstant {
public:
    // Null when the target or the selector is null.
    static CallFunc* create(Ref* target, SEL_CallFunc selector);
    // Null when the function is empty.
    static CallFunc* create(std::function<void()> function);
    ~CallFunc() override;
    void update(float t) override;
    CallFunc* clone() const override;
    CallFunc* reverse() const override;
    Ref* getTargetCallback() const { return selectorTarget_; }

protected:
    // Takes a reference to `target` (may be null).
    void setSelectorTarget(Ref* target);
    // Runs the callback with the node this action runs on.
    virtual void invoke(Node* node);

private:
    SEL_CallFunc selector_ = nullptr;
    std::function<void()> function_;
    Ref* selectorTarget_ = nullptr;
};

// Calls back with the node it runs on (SEL_CallFuncN or a function object).
class CallFuncN : public CallFunc {
public:
    static CallFuncN* create(Ref* target, SEL_CallFuncN selector);
    static CallFuncN* create(std::function<void(Node*)> function);
    CallFuncN* clone() const override;
    CallFuncN* reverse() const override;

protected:
    void invoke(Node* node) override;

private:
    SEL_CallFuncN selectorN_ = nullptr;
    std::function<void(Node*)> functionN_;
};

// Calls back with the node it runs on and a data pointer the caller owns.
class CallFuncND : public CallFunc {
public:
    static CallFuncND* create(Ref* target, SEL_CallFuncND selector, void* data);
    CallFuncND* clone() const override;
    CallFuncND* reverse() const override;

protected:
    void invoke(Node* node) override;

private:
    SEL_CallFuncND selectorND_ = nullptr;
    void* data_ = nullptr;
};

// ===================================================================== composites

// Runs its parts one after the other; each part starts when the one before ends, so a To-action
// starts from where the part before left the node. Duration: the sum of the parts'.
class Sequence : public ActionInterval {
public:
    // Sequence::create(a, b, c). No terminator is needed; a single trailing nullptr is accepted
    // and ignored. Any other null part, or a RepeatForever part, makes it return null.
    template <typename... More>
    static Sequence* create(FiniteTimeAction* first, More... more) {
        return create(std::vector<FiniteTimeAction*>{first, more...});
    }
    static Sequence* create(const std::vector<FiniteTimeAction*>& parts);
    static Sequence* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
        return create(std::vector<FiniteTimeAction*>{one, two});
    }
    ~Sequence() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    // For a container or an ease driving this sequence; t only moves forward through the parts.
    void update(float t) override;
    Sequence* clone() const override;
    // The reverses of the parts in reverse order; null when a part has none.
    Sequence* reverse() const override;
    size_t getPartCount() const { return parts_.size(); }

private:
    bool init(const std::vector<FiniteTimeAction*>& parts);
    void advance(bool finishAll);

    // Each part with the time it starts at, in one block: a step reads both.
    struct Part {
        FiniteTimeAction* action;
        double start;
    };
    std::vector<Part> parts_;
    size_t index_ = 0;
    bool partStarted_ = false;
    double partTime_ = 0.0;  // time into the current part
    unsigned run_ = 0;       // changes on start and stop, so a callback that stops us is noticed
};

// Runs its parts at the same time. Duration: the longest part's.
class Spawn : public ActionInterval {
public:
    // As Sequence::create.
    template <typename... More>
    static Spawn* create(FiniteTimeAction* first, More... more) {
        return create(std::vector<FiniteTimeAction*>{first, more...});
    }
    static Spawn* create(const std::vector<FiniteTimeAction*>& parts);
    static Spawn* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
        return create(std::vector<FiniteTimeAction*>{one, two});
    }
    ~Spawn() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;
    Spawn* clone() const override;
    // The parts' reverses, the shorter ones delayed so that all of them end together.
    Spawn* reverse() const override;

private:
    bool init(const std::vector<FiniteTimeAction*>& parts);
    void advance(bool finishAll);

    struct Part {
        FiniteTimeAction* action;
        bool started;
        bool finished;
    };
    std::vector<Part> parts_;
    double time_ = 0.0;
    unsigned run_ = 0;
};

// Runs its inner action `times` times in a row (0: not at all). Each repetition restarts the
// inner action and has its own clock, so float drift never gains or loses a repetition.
class Repeat : public ActionInterval {
public:
    // Null for a null or RepeatForever inner action.
    static Repeat* create(FiniteTimeAction* inner, unsigned times);
    ~Repeat() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;
    Repeat* clone() const override;
    Repeat* reverse() const override;
    FiniteTimeAction* getInnerAction() const { return inner_; }
    unsigned getTimes() const { return times_; }
    // Repetitions finished since the start.
    unsigned getCompletedCount() const { return count_; }

private:
    bool init(FiniteTimeAction* inner, unsigned times);
    void advance(bool finishAll);

    FiniteTimeAction* inner_ = nullptr;
    unsigned times_ = 0;
    unsigned count_ = 0;
    bool innerStarted_ = false;
    double repTime_ = 0.0;
    unsigned run_ = 0;
};

// Repeats its inner action until stopped; never done. An inner action shorter than
// kDurationSlack (an instant, a zero delay) runs once a frame; longer ones run as many times as
// the frame's dt covers, up to kMaxRepeatsPerStep.
class RepeatForever : public ActionInterval {
public:
    static constexpr int kMaxRepeatsPerStep = 1000;

    // Null for a null or RepeatForever inner action.
    static RepeatForever* create(FiniteTimeAction* inner);
    ~RepeatForever() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    bool endsNever() const override { return true; }
    void step(float dt) override;
    // Has no end to map t onto: driven only by step.
    void update(float t) override { (void)t; }
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    FiniteTimeAction* getInnerAction() const { return inner_; }

private:
    bool init(FiniteTimeAction* inner);

    FiniteTimeAction* inner_ = nullptr;
    bool innerStarted_ = false;
    double repTime_ = 0.0;
    unsigned run_ = 0;
};

// Runs its inner action with frame time multiplied by the speed, which may change while it runs.
// Negative speeds count as 0: time does not run backwards.
class Speed : public Action {
public:
    static Speed* create(ActionInterval* inner, float speed);
    ~Speed() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override;
    void step(float dt) override;
    Speed* clone() const override;
    Speed* reverse() const override;
    float getSpeed() const { return speed_; }
    void setSpeed(float speed);
    ActionInterval* getInnerAction() const { return inner_; }

private:
    bool init(ActionInterval* inner, float speed);

    ActionInterval* inner_ = nullptr;
    float speed_ = 1.f;
};

// ===================================================================== eases

// Base of the eases: runs the inner action over its own duration with time bent by ease(t).
// Every ease maps 0 to exactly 0 and 1 to exactly 1, so the inner action lands exactly on its end;
// between them the back eases overshoot, which By- and To-actions follow.
class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_; }
    // The curve; t outside [0, 1] is clamped first.
    float ease(float t) const;

protected:
    // False for a null or RepeatForever inner action.
    bool initWithAction(ActionInterval* inner);
    virtual float curve(float t) const = 0;
    // The inner action's reverse as an interval, or null.
    ActionInterval* reverseInner() const;

    ActionInterval* inner_ = nullptr;
};

// Base of the eases with a rate (the power of the curve).
class EaseRateAction : public ActionEase {
public:
    float getRate() const { return rate_; }
    void setRate(float rate) { rate_ = rate; }

protected:
    bool initWithAction(ActionInterval* inner, float rate);
    float rate_ = 2.f;
};

// t^rate. Reverse: EaseOut with the same rate on the inner reverse.
class EaseIn : public EaseRateAction {
public:
    static EaseIn* create(ActionInterval* inner, float rate);
    EaseIn* clone() const override;
    ActionEase* reverse() const override;

protected:
    float curve(float t) const override;
};

// t^(1/rate). Reverse: EaseIn with the same rate on the inner reverse.
class EaseOut : public EaseRateAction {
public:
    static EaseOut* create(ActionInterval* inner, float rate);
    EaseOut* clone() const override;
    ActionEase* reverse() const override;

protected:
    float curve(float t) const override;
};

// Eases in over the first half and out over the second. Its own mirror.
class EaseInOut : public EaseRateAction {
public:
    static EaseInOut* create(ActionInterval* inner, float rate);
    EaseInOut* clone() const override;
    ActionEase* reverse() const override;

protected:
    float curve(float t) const override;
};

// Pulls back before going (overshoot 1.70158). Reverse: EaseBackOut.
class EaseBackIn : public ActionEase {
public:
    static EaseBackIn* create(ActionInterval* inner);
    EaseBackIn* clone() const override;
    ActionEase* reverse() const override;

protected:
    float curve(float t) const override;
};

// Overshoots the end and comes back. Reverse: EaseBackIn.
class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* inner);
    EaseBackOut* clone() const override;
    ActionEase* reverse() const override;

protected:
    float curve(float t) const override;
};

// Pulls back at the start and overshoots at the end. Its own mirror.
class EaseBackInOut : public ActionEase {
public:
    static EaseBackInOut* create(ActionInterval* inner);
    EaseBackInOut* clone() const override;
    ActionEase* reverse() const override;

protected:
    float curve(float t) const override;
};

// 1 - cos(t * pi / 2). Reverse: EaseSineOut.
class EaseSineIn : public ActionEase {
public:
    static EaseSineIn* create(ActionInterval* inner);
    EaseSineIn* clone() const override;
    ActionEase* reverse() const override;

protected:
    float curve(float t) const override;
};

// sin(t * pi / 2). Reverse: EaseSineIn.
class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(ActionInterval* inner);
    EaseSineOut* clone() const override;
    ActionEase* reverse() const override;

protected:
    float curve(float t) const override;
};

// (1 - cos(t * pi)) / 2. Its own mirror.
class EaseSineInOut : public ActionEase {
public:
    static EaseSineInOut* create(ActionInterval* inner);
    EaseSineInOut* clone() const override;
    ActionEase* reverse() const override;

protected:
    float curve(float t) const override;
};

// 2^(10 (t - 1)), 0 at t = 0. Reverse: EaseExponentialOut.
class EaseExponentialIn : public ActionEase {
public:
    static EaseExponentialIn* create(ActionInterval* inner);
    EaseExponentialIn* clone() const override;
    ActionEase* reverse() const override;

protected:
    float curve(float t) const override;
};

// 1 - 2^(-10 t), 1 at t = 1. Reverse: EaseExponentialIn.
class EaseExponentialOut : public ActionEase {
public:
    static EaseExponentialOut* create(ActionInterval* inner);
    EaseExponentialOut* clone() const override;
    ActionEase* reverse() const override;

protected:
    float curve(float t) const override;
};

}  // namespace engine
