// Eases: an inner interval action run over its own duration with bent time.

#include <algorithm>
#include <cmath>

#include "engine/Actions.h"

namespace engine {

namespace {

// Used only by the sine curves, which turn t in 0..1 into an angle in radians.
constexpr float kPi = 3.14159265358979323846f;
// Sets how far the back curves run past their ends; a larger value gives a deeper pull-back and 0
// would leave a plain cubic.
constexpr float kBackOvershoot = 1.70158f;
// The in-out back curve overshoots by the same share of its half as the one-sided ones.
constexpr float kBackInOutOvershoot = kBackOvershoot * 1.525f;


}  // namespace

// --- base ---

bool ActionEase::initWithAction(ActionInterval* inner) {
    // A null inner also arrives here when clone() or reverse() of the wrapped action yields
    // nothing or something that is not an interval, because the failed dynamic_cast is passed
    // straight to create. Refusing before retain() leaves inner_ unset, so there is no reference
    // to give back.
    if (!inner || dynamic_cast<RepeatForever*>(inner)) return false;
    inner->retain();
    inner_ = inner;
    // The ease takes over the inner action's duration, so only the progress within that time is
    // bent, not the total length.
    initWithDuration(inner->getDuration());
    return true;
}

// Balances the retain() in initWithAction; inner_ is still null when that call refused its input.
ActionEase::~ActionEase() {
    if (inner_) inner_->release();
}

// The inner action gets the same target here because it is driven only through update() below and
// still has to record its own starting values.
void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

// The inner action is stopped as well, so one that restores state in its own stop(), as Blink does
// with visibility, still gets to do it.
void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

// Only the input is limited to 0..1. The result may leave that range, as the back curves do on
// purpose, so inner actions must cope with progress below 0 or above 1. The negated comparison
// also sends a NaN to 0.
float ActionEase::ease(float t) const {
    // The ends are pinned so the inner action lands exactly, whatever the curve's rounding.
    if (!(t > 0.f)) return 0.f;
    if (t >= 1.f) return 1.f;
    return curve(t);
}

void ActionEase::update(float t) {
    if (target_) inner_->update(ease(t));
}

// Gives null when the inner action has no reverse or its reverse is not an interval; the create
// call that receives it then refuses it.
ActionInterval* ActionEase::reverseInner() const { return dynamic_cast<ActionInterval*>(inner_->reverse()); }

// A zero or negative rate has no usable curve: EaseOut divides by it, and a power of 0 would give
// 1 for every t. The check comes before the base call so that a refused action never retains the
// inner one.
bool EaseRateAction::initWithAction(ActionInterval* inner, float rate) {
    if (!std::isfinite(rate) || rate <= 0.f) return false;
    rate_ = rate;
    return ActionEase::initWithAction(inner);
}

// --- rate eases ---

EaseIn* EaseIn::create(ActionInterval* inner, float rate) {
    auto* a = new EaseIn();
    return autoreleased(a, a->initWithAction(inner, rate));
}
// With a rate of 2, t = 0.5 gives 0.25, a slow start. A rate below 1 turns this into a fast start,
// and a rate of 1 changes nothing.
float EaseIn::curve(float t) const { return std::pow(t, rate_); }
EaseIn* EaseIn::clone() const { return create(dynamic_cast<ActionInterval*>(inner_->clone()), rate_); }
ActionEase* EaseIn::reverse() const { return EaseOut::create(reverseInner(), rate_); }

EaseOut* EaseOut::create(ActionInterval* inner, float rate) {
    auto* a = new EaseOut();
    return autoreleased(a, a->initWithAction(inner, rate));
}
// The inverse function of EaseIn's curve at the same rate: with a rate of 2, t = 0.25 gives 0.5,
// and EaseIn would take that 0.5 back to 0.25.
float EaseOut::curve(float t) const { return std::pow(t, 1.f / rate_); }
EaseOut* EaseOut::clone() const { return create(dynamic_cast<ActionInterval*>(inner_->clone()), rate_); }
ActionEase* EaseOut::reverse() const { return EaseIn::create(reverseInner(), rate_); }

EaseInOut* EaseInOut::create(ActionInterval* inner, float rate) {
    auto* a = new EaseInOut();
    return autoreleased(a, a->initWithAction(inner, rate));
}
// Two mirrored power curves, each covering half the time and half the distance. With a rate of 2,
// t = 0.25 gives 0.125 and t = 0.75 gives 0.875; both halves meet at 0.5.
float EaseInOut::curve(float t) const {
    t *= 2.f;
    if (t < 1.f) return 0.5f * std::pow(t, rate_);
    return 1.f - 0.5f * std::pow(2.f - t, rate_);
}
EaseInOut* EaseInOut::clone() const { return create(dynamic_cast<ActionInterval*>(inner_->clone()), rate_); }
ActionEase* EaseInOut::reverse() const { return EaseInOut::create(reverseInner(), rate_); }

// --- back ---

EaseBackIn* EaseBackIn::create(ActionInterval* inner) {
    auto* a = new EaseBackIn();
    return autoreleased(a, a->initWithAction(inner));
}
// Dips below zero before it rises: t = 0.5 gives about -0.088, so the inner action first moves
// away from its end.
float EaseBackIn::curve(float t) const { return t * t * ((kBackOvershoot + 1.f) * t - kBackOvershoot); }
EaseBackIn* EaseBackIn::clone() const { return create(dynamic_cast<ActionInterval*>(inner_->clone())); }
ActionEase* EaseBackIn::reverse() const { return EaseBackOut::create(reverseInner()); }

EaseBackOut* EaseBackOut::create(ActionInterval* inner) {
    auto* a = new EaseBackOut();
    return autoreleased(a, a->initWithAction(inner));
}
// EaseBackIn's curve turned about the middle, using t - 1 in -1..0. At t = 0.5 it is already about
// 1.088, past the end, and then settles back to 1.
float EaseBackOut::curve(float t) const {
    t -= 1.f;
    return t * t * ((kBackOvershoot + 1.f) * t + kBackOvershoot) + 1.f;
}
EaseBackOut* EaseBackOut::clone() const { return create(dynamic_cast<ActionInterval*>(inner_->clone())); }
ActionEase* EaseBackOut::reverse() const { return EaseBackIn::create(reverseInner()); }

EaseBackInOut* EaseBackInOut::create(ActionInterval* inner) {
    auto* a = new EaseBackInOut();
    return autoreleased(a, a->initWithAction(inner));
}
float EaseBackInOut::curve(float t) const {
    constexpr float o = kBackInOutOvershoot;
    t *= 2.f;
    if (t < 1.f) return t * t * ((o + 1.f) * t - o) / 2.f;
    t -= 2.f;
    return t * t * ((o + 1.f) * t + o) / 2.f + 1.f;
}
EaseBackInOut* EaseBackInOut::clone() const { return create(dynamic_cast<ActionInterval*>(inner_->clone())); }
ActionEase* EaseBackInOut::reverse() const { return EaseBackInOut::create(reverseInner()); }

// --- sine ---

EaseSineIn* EaseSineIn::create(ActionInterval* inner) {
    auto* a = new EaseSineIn();
    return autoreleased(a, a->initWithAction(inner));
}
// A quarter cosine wave: t = 0.5 gives about 0.293, while EaseSineOut gives about 0.707 there.
float EaseSineIn::curve(float t) const { return 1.f - std::cos(t * kPi / 2.f); }
EaseSineIn* EaseSineIn::clone() const { return create(dynamic_cast<ActionInterval*>(inner_->clone())); }
ActionEase* EaseSineIn::reverse() const { return EaseSineOut::create(reverseInner()); }

EaseSineOut* EaseSineOut::create(ActionInterval* inner) {
    auto* a = new EaseSineOut();
    return autoreleased(a, a->initWithAction(inner));
}
float EaseSineOut::curve(float t) const { return std::sin(t * kPi / 2.f); }
EaseSineOut* EaseSineOut::clone() const { return create(dynamic_cast<ActionInterval*>(inner_->clone())); }
ActionEase* EaseSineOut::reverse() const { return EaseSineIn::create(reverseInner()); }

EaseSineInOut* EaseSineInOut::create(ActionInterval* inner) {
    auto* a = new EaseSineInOut();
    return autoreleased(a, a->initWithAction(inner));
}
// Half a cosine wave, flat at both ends; t = 0.25 gives about 0.146 and t = 0.5 gives 0.5.
float EaseSineInOut::curve(float t) const { return 0.5f * (1.f - std::cos(t * kPi)); }
EaseSineInOut* EaseSineInOut::clone() const { return create(dynamic_cast<ActionInterval*>(inner_->clone())); }
ActionEase* EaseSineInOut::reverse() const { return EaseSineInOut::create(reverseInner()); }

// --- exponential ---

EaseExponentialIn* EaseExponentialIn::create(ActionInterval* inner) {
    auto* a = new EaseExponentialIn();
    return autoreleased(a, a->initWithAction(inner));
}
// The bare formula starts at 2^-10, about 0.001, rather than 0. The pinned start in ease() covers
// that gap; t = 0.5 gives 2^-5, about 0.031.
float EaseExponentialIn::curve(float t) const { return std::exp2(10.f * (t - 1.f)); }
EaseExponentialIn* EaseExponentialIn::clone() const {
    return create(dynamic_cast<ActionInterval*>(inner_->clone()));
}
ActionEase* EaseExponentialIn::reverse() const { return EaseExponentialOut::create(reverseInner()); }

EaseExponentialOut* EaseExponentialOut::create(ActionInterval* inner) {
    auto* a = new EaseExponentialOut();
    return autoreleased(a, a->initWithAction(inner));
}
// The bare formula reaches only about 0.999 at t = 1, so it relies on the pinned end in ease() for
// the inner action to finish.
float EaseExponentialOut::curve(float t) const { return 1.f - std::exp2(-10.f * t); }
EaseExponentialOut* EaseExponentialOut::clone() const {
    return create(dynamic_cast<ActionInterval*>(inner_->clone()));
}
ActionEase* EaseExponentialOut::reverse() const { return EaseExponentialIn::create(reverseInner()); }

}  // namespace engine
