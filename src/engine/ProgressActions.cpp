/*
 * Moves a ProgressTimer's percentage linearly over an action's run. Both actions keep a start and
 * an end value and pass them to one shared helper on every update; they differ in that one reads
 * its start value from the target and the other is given it.
 */
#include "engine/ProgressActions.h"

#include <cmath>

#include "engine/ProgressTimer.h"

namespace engine {

namespace {

// NaN, infinite and negative durations all become 0.
float sanitizeDuration(float d) { return std::isfinite(d) && d > 0.f ? d : 0.f; }

void apply(Node* target, float from, float to, float t) {
    auto* timer = dynamic_cast<ProgressTimer*>(target);
    if (!timer) return;
    // From 20 to 80 at t = 0.25 gives 35. The end value is passed directly so that rounding cannot
    // leave the timer just short of it.
    timer->setPercentage(t >= 1.f ? to : from + (to - from) * t);
}

}  // namespace

ProgressTo* ProgressTo::create(float duration, float percent) {
    auto* a = new ProgressTo();
    return autoreleased(a, a->init(duration, percent));
}

bool ProgressTo::init(float duration, float percent) {
    if (std::isnan(percent)) return false;
    to_ = percent;
    return initWithDuration(sanitizeDuration(duration));
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at each start, so a repeated run continues from wherever the timer stands then.
    auto* timer = dynamic_cast<ProgressTimer*>(target);
    from_ = timer ? timer->getPercentage() : 0.f;
}

void ProgressTo::update(float t) { apply(target_, from_, to_, t); }

ProgressTo* ProgressTo::clone() const { return create(duration_, to_); }

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercent, float toPercent) {
    auto* a = new ProgressFromTo();
    return autoreleased(a, a->init(duration, fromPercent, toPercent));
}

bool ProgressFromTo::init(float duration, float from, float to) {
    if (std::isnan(from) || std::isnan(to)) return false;
    from_ = from;
    to_ = to;
    return initWithDuration(sanitizeDuration(duration));
}

void ProgressFromTo::update(float t) { apply(target_, from_, to_, t); }

ProgressFromTo* ProgressFromTo::clone() const { return create(duration_, from_, to_); }

ProgressFromTo* ProgressFromTo::reverse() const { return create(duration_, to_, from_); }

}  // namespace engine
