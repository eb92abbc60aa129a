/*
 * Turns frame time into progress: starting binds the node and rewinds the clock, then each step
 * passes a t to the virtual update.
 */
#include "engine/Action.h"

#include <algorithm>

#include "engine/Node.h"

namespace engine {

namespace {
constexpr float kDurationSlack = ActionInterval::kDurationSlack;
}  // namespace

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
}

// originalTarget_ stays set, since ActionManager::removeAction looks up the entry by it.
void Action::stop() { target_ = nullptr; }

bool ActionInterval::initWithDuration(float d) {
    duration_ = d;
    elapsed_ = 0.f;
    done_ = false;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.f;
    done_ = false;
}

bool ActionInterval::isDone() const { return done_; }

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    float t = 1.f;
    // With duration 0.5, an elapsed 0.499995 already finishes. A zero duration skips the division
    // and finishes on its first step.
    if (duration_ > 0.f && elapsed_ + kDurationSlack < duration_) {
        t = std::clamp(elapsed_ / duration_, 0.f, 1.f);
    } else {
        done_ = true;
    }
    update(t);
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float dt) {
    (void)dt;
    done_ = true;
    update(1.f);
}

}  // namespace engine
