// Composite actions: Sequence, Spawn, Repeat, RepeatForever, Speed.
//
// Containers drive their parts through update(t) and keep their own clock per part, so the time a
// part sees is the frame time that reached it, not a ratio of the container's total. A part is
// finished when its time is reached within kDurationSlack: it gets update(1) and stop(), and the
// time left over goes on to the next part in the same frame. A callback inside a part may stop the
// container; each container notices through its run counter and returns at once.

#include <algorithm>

#include "engine/Actions.h"
#include "engine/Node.h"

namespace engine {

namespace {

// Tolerance in the same unit as durations. Being above zero, it lets rounding leave a part a hair
// short of its end without costing it another frame.
constexpr double kSlack = ActionInterval::kDurationSlack;


// Callers come here after finding time + kSlack < duration, so the divisor is above zero. The
// clamp matters at the low end: a part that finished within the slack can leave the next clock
// slightly negative, and that must read as 0.
float unitTime(double time, double duration) {
    return static_cast<float>(std::clamp(time / duration, 0.0, 1.0));
}

// Parts as given: a single trailing null (the old terminator habit) is dropped; any other null,
// a part that never ends, or no part at all fails.
// Returns how many of the given parts to take, 0 when they fail.
size_t usableParts(const std::vector<FiniteTimeAction*>& parts) {
    // {a, b, null} gives 2, {a, null, b} gives 0, and {null} or an empty list gives 0 as well.
    // With two trailing nulls the second is still in range and fails the whole list.
    size_t n = parts.size();
    if (n > 0 && !parts[n - 1]) --n;
    for (size_t i = 0; i < n; ++i)
        if (!parts[i] || parts[i]->endsNever()) return 0;
    return n;
}

// A copy of a part as a part, or null (containers then fail to create).
FiniteTimeAction* clonePart(const FiniteTimeAction* part) {
    // The cast passes a null from clone() through as null, so callers need one check for both
    // failures. The part itself must not be null.
    return dynamic_cast<FiniteTimeAction*>(part->clone());
}

// The reverse of a part as a part, or null.
FiniteTimeAction* reversePart(const FiniteTimeAction* part) {
    return dynamic_cast<FiniteTimeAction*>(part->reverse());
}

}  // namespace

// --- Sequence ---

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& parts) {
    auto* a = new Sequence();
    return autoreleased(a, a->init(parts));
}

// Checks the whole list before retaining anything, so a failed init leaves parts_ empty and the
// destructor has nothing to release. Start offsets are summed in double to keep rounding small
// over long lists: durations 1, 3 and 2 start at 0, 1 and 4.
bool Sequence::init(const std::vector<FiniteTimeAction*>& given) {
    const size_t n = usableParts(given);
    if (n == 0) return false;
    double total = 0.0;
    parts_.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        FiniteTimeAction* p = given[i];
        p->retain();
        parts_.push_back(Part{p, total});
        total += p->getDuration();
    }
    initWithDuration(static_cast<float>(total));
    return true;
}

Sequence::~Sequence() {
    for (const Part& p : parts_) p.action->release();
}

// Raising the run counter here too means that a restart from inside a part's callback also ends
// the advance() loop of the earlier run.
void Sequence::startWithTarget(Node* target) {
    ++run_;
    ActionInterval::startWithTarget(target);
    index_ = 0;
    partStarted_ = false;
    partTime_ = 0.0;
}

// Ends the current part where it stands, without update(1). Clearing partStarted_ keeps a second
// stop() from reaching the part again, and the new run_ value tells an advance() further up the
// call stack to leave.
void Sequence::stop() {
    ++run_;
    if (partStarted_ && index_ < parts_.size()) parts_[index_].action->stop();
    partStarted_ = false;
    ActionInterval::stop();
}

void Sequence::step(float dt) {
    if (!target_ || done_) return;
    elapsed_ += dt;
    partTime_ += dt;
    advance(false);
}

// Entry for a parent container, which passes a ratio instead of a frame time. With parts of 1 and
// 3 seconds, t = 0.5 is 2 s: if the first part is still current, it is finished with 1 s left
// over, and the second gets 1/3. Index and clock move forward here; a smaller t than before does
// not reopen a finished part.
void Sequence::update(float t) {
    if (!target_ || done_) return;
    if (t >= 1.f) {
        // Finishes what remains regardless of the clock, since the float total can differ from the
        // double sum of the parts by more than the slack.
        advance(true);
        return;
    }
    partTime_ = std::max(0.0, static_cast<double>(t) * duration_ - parts_[index_].start);
    advance(false);
}

// Runs as many parts as the clock covers. A zero-length part passes the finish test at once, so it
// still gets its start, update(1) and stop within the frame.
void Sequence::advance(bool finishAll) {
    Node* node = target_;
    // A callback may drop the last other reference to the node, which later parts in this loop
    // still need.
    RefGuard hold(node);
    const unsigned run = run_;
    while (index_ < parts_.size()) {
        FiniteTimeAction* part = parts_[index_].action;
        const double d = part->getDuration();
        if (!partStarted_) {
            part->startWithTarget(node);
            partStarted_ = true;
        }
        if (!finishAll && partTime_ + kSlack < d) {
            part->update(unitTime(partTime_, d));
            return;
        }
        part->update(1.f);
        // A changed counter means that stop() or a restart has already dealt with this part and
        // reset the state. Going on would stop the part twice or move the index of the new run.
        if (run != run_) return;
        part->stop();
        partStarted_ = false;
        // Subtracting instead of zeroing carries the surplus on: a clock of 1.25 on a 1 s part
        // gives the next one 0.25.
        partTime_ -= d;
        ++index_;
    }
    done_ = true;
}

// Copies the parts and not the progress, so the copy has to be started on its own. One part that
// cannot be copied fails the whole clone.
Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const Part& p : parts_) {
        FiniteTimeAction* c = clonePart(p.action);
        if (!c) return nullptr;
        copies.push_back(c);
    }
    return create(copies);
}

// Reverses both the order and the parts themselves; init() then works out new start offsets for
// the new order.
Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = parts_.rbegin(); it != parts_.rend(); ++it) {
        FiniteTimeAction* r = reversePart(it->action);
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

// --- Spawn ---

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& parts) {
    auto* a = new Spawn();
    return autoreleased(a, a->init(parts));
}

// The duration is that of the longest part, as they all run side by side from the same start.
bool Spawn::init(const std::vector<FiniteTimeAction*>& given) {
    const size_t n = usableParts(given);
    if (n == 0) return false;
    float longest = 0.f;
    parts_.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        FiniteTimeAction* p = given[i];
        p->retain();
        parts_.push_back(Part{p, false, false});
        longest = std::max(longest, p->getDuration());
    }
    initWithDuration(longest);
    return true;
}

Spawn::~Spawn() {
    for (Part& p : parts_) p.action->release();
}

void Spawn::startWithTarget(Node* target) {
    ++run_;
    ActionInterval::startWithTarget(target);
    time_ = 0.0;
    for (Part& p : parts_) p.started = p.finished = false;
}

// Finished parts had their stop() in advance(), so they are skipped here.
void Spawn::stop() {
    ++run_;
    for (Part& p : parts_) {
        if (p.started && !p.finished) p.action->stop();
        p.started = false;
    }
    ActionInterval::stop();
}

void Spawn::step(float dt) {
    if (!target_ || done_) return;
    elapsed_ += dt;
    time_ += dt;
    advance(false);
}

void Spawn::update(float t) {
    if (!target_ || done_) return;
    if (t >= 1.f) {
        advance(true);
        return;
    }
    time_ = std::max(0.0, static_cast<double>(t) * duration_);
    advance(false);
}

// All parts read the one shared clock, so nothing is subtracted when one ends. With parts of 1 and
// 3 seconds at time 1.5, the first is finished and the second gets 0.5; later frames skip the
// first.
void Spawn::advance(bool finishAll) {
    Node* node = target_;
    RefGuard hold(node);
    const unsigned run = run_;
    bool all = true;
    for (Part& p : parts_) {
        if (p.finished) continue;
        const double d = p.action->getDuration();
        if (!p.started) {
            p.action->startWithTarget(node);
            p.started = true;
        }
        if (!finishAll && time_ + kSlack < d) {
            p.action->update(unitTime(time_, d));
            // Unlike in Sequence, the loop goes on after a partial update, so the counter must be
            // checked here too, or the next part would run after a stop.
            if (run != run_) return;
            all = false;
            continue;
        }
        p.action->update(1.f);
        if (run != run_) return;
        p.action->stop();
        p.finished = true;
    }
    if (all) done_ = true;
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const Part& p : parts_) {
        FiniteTimeAction* c = clonePart(p.action);
        if (!c) return nullptr;
        copies.push_back(c);
    }
    return create(copies);
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (const Part& p : parts_) {
        FiniteTimeAction* r = reversePart(p.action);
        if (!r) return nullptr;
        // Shorter parts must end together with the longest when played backwards. With parts of 1
        // and 3 seconds, the reversed short one waits 2 s and then plays its 1 s.
        const float wait = duration_ - p.action->getDuration();
        if (wait > 0.f) r = Sequence::create(DelayTime::create(wait), r);
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

// --- Repeat ---

Repeat* Repeat::create(FiniteTimeAction* inner, unsigned times) {
    auto* a = new Repeat();
    return autoreleased(a, a->init(inner, times));
}

// Zero times is accepted: the duration is 0 and the first advance() finishes without starting the
// inner action.
bool Repeat::init(FiniteTimeAction* inner, unsigned times) {
    if (!inner || inner->endsNever()) return false;
    inner->retain();
    inner_ = inner;
    times_ = times;
    initWithDuration(inner->getDuration() * static_cast<float>(times));
    return true;
}

Repeat::~Repeat() {
    if (inner_) inner_->release();
}

void Repeat::startWithTarget(Node* target) {
    ++run_;
    ActionInterval::startWithTarget(target);
    count_ = 0;
    innerStarted_ = false;
    repTime_ = 0.0;
}

void Repeat::stop() {
    ++run_;
    if (innerStarted_) inner_->stop();
    innerStarted_ = false;
    ActionInterval::stop();
}

void Repeat::step(float dt) {
    if (!target_ || done_) return;
    elapsed_ += dt;
    repTime_ += dt;
    advance(false);
}

void Repeat::update(float t) {
    if (!target_ || done_) return;
    if (t >= 1.f) {
        advance(true);
        return;
    }
    const double d = inner_->getDuration();
    // The clock is local to the current repetition. For 4 repetitions of 2 s, t = 0.625 is 5 s;
    // with count_ at 2 that leaves 1 s, so the inner action gets 0.5.
    repTime_ = std::max(0.0, static_cast<double>(t) * duration_ - d * count_);
    advance(false);
}

// The one inner action is stopped and started afresh between repetitions, and time left over flows
// into the next. An inner action of zero length runs all its remaining repetitions in a single
// call.
void Repeat::advance(bool finishAll) {
    Node* node = target_;
    RefGuard hold(node);
    const unsigned run = run_;
    const double d = inner_->getDuration();
    while (count_ < times_) {
        if (!innerStarted_) {
            inner_->startWithTarget(node);
            innerStarted_ = true;
        }
        if (!finishAll && repTime_ + kSlack < d) {
            inner_->update(unitTime(repTime_, d));
            return;
        }
        inner_->update(1.f);
        if (run != run_) return;
        inner_->stop();
        innerStarted_ = false;
        repTime_ -= d;
        ++count_;
    }
    done_ = true;
}

// A failed copy arrives as null, which init() turns down, so no check is needed here.
Repeat* Repeat::clone() const { return create(clonePart(inner_), times_); }

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = reversePart(inner_);
    return r ? create(r, times_) : nullptr;
}

// --- RepeatForever ---

RepeatForever* RepeatForever::create(FiniteTimeAction* inner) {
    auto* a = new RepeatForever();
    return autoreleased(a, a->init(inner));
}

bool RepeatForever::init(FiniteTimeAction* inner) {
    if (!inner || inner->endsNever()) return false;
    inner->retain();
    inner_ = inner;
    // There is no total to give, so the duration is 0 and progress is kept in repTime_ alone.
    initWithDuration(0.f);
    return true;
}

RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}

void RepeatForever::startWithTarget(Node* target) {
    ++run_;
    ActionInterval::startWithTarget(target);
    innerStarted_ = false;
    repTime_ = 0.0;
}

void RepeatForever::stop() {
    ++run_;
    if (innerStarted_) inner_->stop();
    innerStarted_ = false;
    ActionInterval::stop();
}

// With a 0.1 s inner action and dt = 0.25, two repetitions complete and the third is started and
// left at about 0.5, provided the cap allows that many. Nothing here sets done_; the action runs
// until it is stopped.
void RepeatForever::step(float dt) {
    if (!target_) return;
    Node* node = target_;
    RefGuard hold(node);
    const unsigned run = run_;
    elapsed_ += dt;
    repTime_ += dt;
    const double d = inner_->getDuration();
    for (int reps = 0;;) {
        if (!innerStarted_) {
            inner_->startWithTarget(node);
            innerStarted_ = true;
        }
        if (repTime_ + kSlack < d) {
            inner_->update(unitTime(repTime_, d));
            return;
        }
        inner_->update(1.f);
        if (run != run_) return;
        inner_->stop();
        innerStarted_ = false;
        repTime_ -= d;
        // A part shorter than the slack would repeat without end in one frame: once a frame is
        // its pace. Past the cap, the rest of a huge dt is dropped.
        if (d <= kSlack || ++reps >= kMaxRepeatsPerStep) {
            repTime_ = 0.0;
            return;
        }
    }
}

RepeatForever* RepeatForever::clone() const { return create(clonePart(inner_)); }

RepeatForever* RepeatForever::reverse() const {
    FiniteTimeAction* r = reversePart(inner_);
    return r ? create(r) : nullptr;
}

// --- Speed ---

Speed* Speed::create(ActionInterval* inner, float speed) {
    auto* a = new Speed();
    return autoreleased(a, a->init(inner, speed));
}

// An endless inner action is allowed here, unlike in the other containers, because no total is
// computed from it.
bool Speed::init(ActionInterval* inner, float speed) {
    if (!inner) return false;
    inner->retain();
    inner_ = inner;
    setSpeed(speed);
    return true;
}

Speed::~Speed() {
    if (inner_) inner_->release();
}

// Negative values and NaN both fail the comparison and become 0, which holds the inner clock
// still. A change during a run affects later steps, not time already passed.
void Speed::setSpeed(float speed) { speed_ = speed > 0.f ? speed : 0.f; }

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void Speed::stop() {
    inner_->stop();
    Action::stop();
}

bool Speed::isDone() const { return inner_->isDone(); }

// Scales the frame time and keeps no clock of its own: at speed 2, a dt of 0.1 reaches the inner
// action as 0.2.
void Speed::step(float dt) {
    if (target_) inner_->step(dt * speed_);
}

// The copy takes the current speed, including any change made since creation.
Speed* Speed::clone() const { return create(dynamic_cast<ActionInterval*>(inner_->clone()), speed_); }

// The speed stays as it is; the direction comes from the reversed inner action alone.
Speed* Speed::reverse() const {
    auto* r = dynamic_cast<ActionInterval*>(inner_->reverse());
    return r ? create(r, speed_) : nullptr;
}

}  // namespace engine
