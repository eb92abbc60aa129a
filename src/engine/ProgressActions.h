#pragma once
// Progress tweens on a ProgressTimer target (any other target is left alone). The last update sets
// exactly the end percentage. ProgressTo starts from the percentage the timer has when it starts.

#include "engine/Action.h"

namespace engine {

class ProgressTo : public ActionInterval {
public:
    // Returned autoreleased.
    static ProgressTo* create(float duration, float percent);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ProgressTo* clone() const override;
    float getTo() const { return to_; }

private:
    bool init(float duration, float percent);
    float from_ = 0.f;
    float to_ = 0.f;
};

class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercent, float toPercent);
    void update(float t) override;
    ProgressFromTo* clone() const override;
    // From the end back to the start.
    ProgressFromTo* reverse() const override;
    float getFrom() const { return from_; }
    float getTo() const { return to_; }

private:
    bool init(float duration, float from, float to);
    float from_ = 0.f;
    float to_ = 0.f;
};

}  // namespace engine
