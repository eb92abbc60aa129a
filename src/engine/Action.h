#pragma once
// Action base classes. Time is the sum of frame dts; an interval action's last update is at exactly
// t = 1. Concrete actions live in Actions.h.

#include "engine/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual bool isDone() const { return true; }
    // True for an action that never finishes however long it runs (RepeatForever): containers
    // refuse it as a part.
    virtual bool endsNever() const { return false; }
    // Advances by one frame's dt.
    virtual void step(float dt) { (void)dt; }
    // t in [0, 1].
    virtual void update(float t) { (void)t; }
    // A fresh copy, not started; returned autoreleased. Needed by containers that restart children.
    virtual Action* clone() const = 0;
    // The action that undoes this one, returned autoreleased; null where there is none.
    virtual Action* reverse() const { return nullptr; }

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }

protected:
    float duration_ = 0.f;
};

// An action over time. Durations below a frame still take one frame.
class ActionInterval : public FiniteTimeAction {
public:
    // Frame dts summed in float drift by a few ulps; an action whose elapsed time is within this of
    // its duration is finished in that frame. Composites split time by the same rule.
    static constexpr float kDurationSlack = 1e-5f;

    bool initWithDuration(float d);
    void startWithTarget(Node* target) override;
    bool isDone() const override;
    void step(float dt) override;
    float getElapsed() const { return elapsed_; }
    // Speed and eases drive their inner action by setting elapsed time directly.
    void setElapsed(float e) { elapsed_ = e; }

protected:
    float elapsed_ = 0.f;
    bool done_ = false;
};

// Happens at once: the first step updates it to t = 1.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return done_; }
    void step(float dt) override;

protected:
    bool done_ = false;
};

}  // namespace engine
