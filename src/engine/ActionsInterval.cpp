// Interval actions: position, scale, rotation, opacity, colour, blink, delay, orbit.

#include <algorithm>
#include <cmath>

#include "engine/Actions.h"
#include "engine/Node.h"

namespace engine {

namespace {


// NaN and infinite durations are refused; negative ones act at once.
bool sanitizeDuration(float& d) {
    // Changes the caller's variable in place, so callers must run this before they pass the
    // duration to initWithDuration. For example -2 becomes 0, while NaN returns false and the
    // action is refused.
    if (!std::isfinite(d)) return false;
    if (d < 0.f) d = 0.f;
    return true;
}

// The To-actions end exactly on their target, whatever the rounding of a + (b - a).
float lerp(float a, float b, float t) { return t == 1.f ? b : a + (b - a) * t; }
Point lerp(const Point& a, const Point& b, float t) { return t == 1.f ? b : a + (b - a) * t; }

// Clamping comes before the conversion because eased progress can leave 0..1. A fade from 0 to 255
// at t = -0.088 yields about -22, which would wrap to 234 as a byte; here it becomes 0. Rounding
// is to the nearest value, so 127.5 becomes 128.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 255.f))); }

// The difference is taken in float so that it may be negative: from 200 to 100 at t = 0.25 gives
// 175.
uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    return t == 1.f ? b : toByte(static_cast<float>(a) + (static_cast<float>(b) - a) * t);
}

// The cubic Bezier polynomial for one coordinate: a and d are the ends, b and c the control values
// that pull the curve without generally lying on it. The four weights add up to 1.
float bezierAt(float a, float b, float c, float d, float t) {
    const float u = 1.f - t;
    return u * u * u * a + 3.f * t * u * u * b + 3.f * t * t * u * c + t * t * t * d;
}

// The height of the hop at t: `jumps` parabolas of `height` over the whole move.
float hopAt(float height, int jumps, float t) {
    // The fraction is the progress within the current hop. With 2 jumps, t = 0.25 gives 0.5, the
    // top of the first hop at full height, and t = 0.5 gives 0, on the ground between hops. It is
    // 0 again at t = 1, so a jump ends without extra height, and zero jumps give no hop at all.
    const float frac = std::fmod(t * static_cast<float>(jumps), 1.f);
    return height * 4.f * frac * (1.f - frac);
}

// Moves that stack: `start` follows whatever moved the node since `previous` (our last write).
void stackedMove(Node* node, Point& start, Point& previous, const Point& offset) {
    // Suppose we wrote x = 10 and another action then moved the node to 15. The start shifts by 5,
    // so the next offset of 20 lands on 25 and both moves count.
    start += node->getPosition() - previous;
    node->setPosition(start + offset);
    // Read back from the node rather than reusing the sum, so that if the node stores a different
    // value than it was given, the difference is not mistaken for someone else's move next time.
    previous = node->getPosition();
}

}  // namespace

// --- MoveBy / MoveTo ---

MoveBy* MoveBy::create(float duration, const Point& delta) {
    auto* a = new MoveBy();
    return autoreleased(a, a->init(duration, delta));
}

// Only the duration is checked; the delta is stored as given. Nothing depends on a target yet, so
// one action can be set up long before it starts.
bool MoveBy::init(float duration, const Point& delta) {
    if (!sanitizeDuration(duration)) return false;
    initWithDuration(duration);
    delta_ = delta;
    return true;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both values must begin equal to the current position; otherwise the first update would see a
    // movement that never happened and shift the whole path.
    if (target) start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
    if (target_) stackedMove(target_, start_, previous_, t == 1.f ? delta_ : delta_ * t);
}

MoveBy* MoveBy::clone() const { return create(duration_, delta_); }
// Built from the relative delta alone, so it can be created before this action has ever run. It
// leads back only if it starts where this one ended.
MoveBy* MoveBy::reverse() const { return create(duration_, -delta_); }

MoveTo* MoveTo::create(float duration, const Point& position) {
    auto* a = new MoveTo();
    return autoreleased(a, a->init(duration, position));
}

bool MoveTo::init(float duration, const Point& position) {
    if (!sanitizeDuration(duration)) return false;
    initWithDuration(duration);
    end_ = position;
    return true;
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The start is taken when the action begins, not when it is created, so in a sequence it picks
    // up wherever earlier steps left the node.
    if (target) start_ = target->getPosition();
}

// Writes an absolute position each time, so moves made by others between updates are overwritten;
// the By-actions keep them.
void MoveTo::update(float t) {
    if (target_) target_->setPosition(lerp(start_, end_, t));
}

MoveTo* MoveTo::clone() const { return create(duration_, end_); }

// --- JumpBy / JumpTo ---

JumpBy* JumpBy::create(float duration, const Point& delta, float height, int jumps) {
    auto* a = new JumpBy();
    return autoreleased(a, a->init(duration, delta, height, jumps));
}

bool JumpBy::init(float duration, const Point& delta, float height, int jumps) {
    if (!sanitizeDuration(duration) || !std::isfinite(height)) return false;
    initWithDuration(duration);
    delta_ = delta;
    height_ = height;
    // A negative count becomes zero, which leaves a plain straight move.
    jumps_ = std::max(jumps, 0);
    return true;
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = previous_ = target->getPosition();
}

void JumpBy::update(float t) {
    if (!target_) return;
    // The hop is added to y on top of the straight path, so the node follows the line from start
    // to end and rises above it. The sum goes through stackedMove, which lets the jump combine
    // with other relative moves.
    const Point along = t == 1.f ? delta_ : delta_ * t;
    stackedMove(target_, start_, previous_, Point(along.x, along.y + hopAt(height_, jumps_, t)));
}

JumpBy* JumpBy::clone() const { return create(duration_, delta_, height_, jumps_); }
// Only the travel is negated; the height keeps its sign, so the way back hops in the same
// direction.
JumpBy* JumpBy::reverse() const { return create(duration_, -delta_, height_, jumps_); }

JumpTo* JumpTo::create(float duration, const Point& position, float height, int jumps) {
    auto* a = new JumpTo();
    return autoreleased(a, a->init(duration, position, height, jumps));
}

bool JumpTo::init(float duration, const Point& position, float height, int jumps) {
    if (!sanitizeDuration(duration) || !std::isfinite(height)) return false;
    initWithDuration(duration);
    end_ = position;
    height_ = height;
    jumps_ = std::max(jumps, 0);
    return true;
}

void JumpTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->getPosition();
}

void JumpTo::update(float t) {
    if (!target_) return;
    // Lerp supplies the straight path and pins its end; the hop height is zero there, so the last
    // update lands on end_.
    const Point p = lerp(start_, end_, t);
    target_->setPosition(Point(p.x, p.y + hopAt(height_, jumps_, t)));
}

JumpTo* JumpTo::clone() const { return create(duration_, end_, height_, jumps_); }

// --- BezierBy / BezierTo ---

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    auto* a = new BezierBy();
    return autoreleased(a, a->init(duration, config));
}

bool BezierBy::init(float duration, const BezierConfig& config) {
    if (!sanitizeDuration(duration)) return false;
    initWithDuration(duration);
    config_ = config;
    return true;
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = previous_ = target->getPosition();
}

void BezierBy::update(float t) {
    if (!target_) return;
    const BezierConfig& c = config_;
    // The first value is 0 because the control points and the end are offsets from the starting
    // position. At t = 1 only the end term remains, and the offset equals endPosition.
    const Point offset(bezierAt(0.f, c.controlPoint_1.x, c.controlPoint_2.x, c.endPosition.x, t),
                       bezierAt(0.f, c.controlPoint_1.y, c.controlPoint_2.y, c.endPosition.y, t));
    stackedMove(target_, start_, previous_, offset);
}

BezierBy* BezierBy::clone() const { return create(duration_, config_); }

BezierBy* BezierBy::reverse() const {
    // The same curve walked from its end, relative to that end.
    BezierConfig r;
    // The control points swap roles and every point is measured from the old end. With control
    // points (20, 50) and (80, 50) and the end at (100, 0), the reverse has control points (-20,
    // 50) and (-80, 50) and ends at (-100, 0): the same arc walked back.
    r.endPosition = -config_.endPosition;
    r.controlPoint_1 = config_.controlPoint_2 - config_.endPosition;
    r.controlPoint_2 = config_.controlPoint_1 - config_.endPosition;
    return create(duration_, r);
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    auto* a = new BezierTo();
    return autoreleased(a, a->init(duration, config));
}

bool BezierTo::init(float duration, const BezierConfig& config) {
    if (!sanitizeDuration(duration)) return false;
    initWithDuration(duration);
    config_ = config;
    return true;
}

void BezierTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Only the start comes from the node; the control points and the end are absolute positions,
    // so the shape of the curve changes with where the node happens to stand.
    if (target) start_ = target->getPosition();
}

void BezierTo::update(float t) {
    if (!target_) return;
    // Absolute control points: at t = 1 only the end term is left, so it lands exactly there.
    const BezierConfig& c = config_;
    target_->setPosition(
        Point(bezierAt(start_.x, c.controlPoint_1.x, c.controlPoint_2.x, c.endPosition.x, t),
              bezierAt(start_.y, c.controlPoint_1.y, c.controlPoint_2.y, c.endPosition.y, t)));
}

BezierTo* BezierTo::clone() const { return create(duration_, config_); }

// --- ScaleTo / ScaleBy ---

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* a = new ScaleTo();
    return autoreleased(a, a->init(duration, scaleX, scaleY));
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    if (!sanitizeDuration(duration) || !std::isfinite(scaleX) || !std::isfinite(scaleY)) return false;
    initWithDuration(duration);
    endX_ = scaleX;
    endY_ = scaleY;
    return true;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    // Each axis is read on its own, so a node that is already stretched unevenly is carried
    // smoothly to the target scale.
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target_) return;
    const float x = lerp(startX_, endX_, t);
    const float y = lerp(startY_, endY_, t);
    // Through setScale when uniform, for nodes that only override that.
    if (x == y) {
        // The two paths can alternate within one run: going from (1, 2) to (3, 3), the axes differ
        // until the last update, which then uses setScale.
        target_->setScale(x);
    } else {
        target_->setScaleX(x);
        target_->setScaleY(y);
    }
}

ScaleTo* ScaleTo::clone() const { return create(duration_, endX_, endY_); }

ScaleBy* ScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    auto* a = new ScaleBy();
    // init() stores the factors as end values for the moment, which also gets them checked for
    // being finite. They are kept separately in byX_ and byY_ because the end values are replaced
    // on every start.
    const bool ok = a->init(duration, scaleX, scaleY);
    a->byX_ = scaleX;
    a->byY_ = scaleY;
    return autoreleased(a, ok);
}

void ScaleBy::startWithTarget(Node* target) {
    // The base call must come first, as it reads the current scale that the end is computed from.
    // A node at scale 2 with a factor of 1.5 ends at 3; a second run would start at 3 and end at
    // 4.5.
    ScaleTo::startWithTarget(target);
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
}

// Copies the factors, not endX_ and endY_, which after a start hold absolute scales for one
// particular node.
ScaleBy* ScaleBy::clone() const { return create(duration_, byX_, byY_); }

ScaleBy* ScaleBy::reverse() const {
    // Scaling by zero cannot be undone, so there is no reverse and callers must expect null.
    // Otherwise factors of 2 and 4 turn into 0.5 and 0.25.
    if (byX_ == 0.f || byY_ == 0.f) return nullptr;
    return create(duration_, 1.f / byX_, 1.f / byY_);
}

// --- RotateTo / RotateBy ---

namespace {
// The signed turn from `from` to `to` the shorter way round, in [-180, 180].
float shortestTurn(float from, float to) { return std::remainder(to - from, 360.f); }
}  // namespace

RotateTo* RotateTo::create(float duration, float angle) {
    auto* a = new RotateTo();
    return autoreleased(a, a->init(duration, false, angle, 0.f));
}

RotateTo* RotateTo::create(float duration, float angleX, float angleY) {
    auto* a = new RotateTo();
    return autoreleased(a, a->init(duration, true, angleX, angleY));
}

// The flag decides which fields hold the target: one angle in end_, or a separate pair for X and
// Y. The other set is not written, so later methods must look at aboutXY_ before reading either.
bool RotateTo::init(float duration, bool aboutXY, float a, float b) {
    if (!sanitizeDuration(duration) || !std::isfinite(a) || !std::isfinite(b)) return false;
    initWithDuration(duration);
    aboutXY_ = aboutXY;
    if (aboutXY) {
        endX_ = a;
        endY_ = b;
    } else {
        end_ = a;
    }
    return true;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    if (aboutXY_) {
        startX_ = target->getRotationX();
        startY_ = target->getRotationY();
        // The turns are worked out once at the start. From 350 to 10 degrees the plain difference
        // is -340, but the shorter way is +20, so the node passes through 360 instead of spinning
        // back.
        diffX_ = shortestTurn(startX_, endX_);
        diffY_ = shortestTurn(startY_, endY_);
    } else {
        start_ = target->getRotation();
        diff_ = shortestTurn(start_, end_);
    }
}

void RotateTo::update(float t) {
    if (!target_) return;
    // Mid-way the angle follows the short turn; the end is the given angle itself (the same
    // direction, possibly a whole turn apart in number).
    if (aboutXY_) {
        // Continuing that case, the angle climbs from 350 towards 370 and the final update writes
        // 10, which looks the same but leaves the number the caller asked for.
        target_->setRotationX(t == 1.f ? endX_ : startX_ + diffX_ * t);
        target_->setRotationY(t == 1.f ? endY_ : startY_ + diffY_ * t);
    } else {
        target_->setRotation(t == 1.f ? end_ : start_ + diff_ * t);
    }
}

RotateTo* RotateTo::clone() const {
    return aboutXY_ ? create(duration_, endX_, endY_) : create(duration_, end_);
}

RotateBy* RotateBy::create(float duration, float angle) {
    auto* a = new RotateBy();
    return autoreleased(a, a->init(duration, false, angle, 0.f));
}

RotateBy* RotateBy::create(float duration, float angleX, float angleY) {
    auto* a = new RotateBy();
    return autoreleased(a, a->init(duration, true, angleX, angleY));
}

// The angles are kept as given and not reduced to one turn, so 720 really spins the node twice,
// unlike RotateTo.
bool RotateBy::init(float duration, bool aboutXY, float a, float b) {
    if (!sanitizeDuration(duration) || !std::isfinite(a) || !std::isfinite(b)) return false;
    initWithDuration(duration);
    aboutXY_ = aboutXY;
    if (aboutXY) {
        deltaX_ = a;
        deltaY_ = b;
    } else {
        delta_ = a;
    }
    return true;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    // All three readings are taken whichever mode is in use; update() then reads only the ones
    // that belong to its mode.
    start_ = target->getRotation();
    startX_ = target->getRotationX();
    startY_ = target->getRotationY();
}

void RotateBy::update(float t) {
    if (!target_) return;
    // Each write is computed from the angle at the start, so rotation applied by others during the
    // run is overwritten rather than added, unlike the stacking moves.
    if (aboutXY_) {
        target_->setRotationX(startX_ + (t == 1.f ? deltaX_ : deltaX_ * t));
        target_->setRotationY(startY_ + (t == 1.f ? deltaY_ : deltaY_ * t));
    } else {
        target_->setRotation(start_ + (t == 1.f ? delta_ : delta_ * t));
    }
}

RotateBy* RotateBy::clone() const {
    return aboutXY_ ? create(duration_, deltaX_, deltaY_) : create(duration_, delta_);
}

RotateBy* RotateBy::reverse() const {
    return aboutXY_ ? create(duration_, -deltaX_, -deltaY_) : create(duration_, -delta_);
}

// --- fades and tints ---

FadeIn* FadeIn::create(float duration) {
    auto* a = new FadeIn();
    // The order matters: sanitizeDuration adjusts the local duration first, and && keeps
    // initWithDuration from running when it was refused.
    return autoreleased(a, sanitizeDuration(duration) && a->initWithDuration(duration));
}

void FadeIn::update(float t) {
    // Goes from 0 whatever opacity the node has at the start, so a half-visible node drops to
    // transparent first. FadeTo is the one that begins at the current opacity.
    if (target_) target_->setOpacity(lerpByte(0, 255, t));
}

FadeIn* FadeIn::clone() const { return create(duration_); }
ActionInterval* FadeIn::reverse() const { return FadeOut::create(duration_); }

FadeOut* FadeOut::create(float duration) {
    auto* a = new FadeOut();
    return autoreleased(a, sanitizeDuration(duration) && a->initWithDuration(duration));
}

void FadeOut::update(float t) {
    if (target_) target_->setOpacity(lerpByte(255, 0, t));
}

FadeOut* FadeOut::clone() const { return create(duration_); }
ActionInterval* FadeOut::reverse() const { return FadeIn::create(duration_); }

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* a = new FadeTo();
    a->end_ = opacity;
    return autoreleased(a, sanitizeDuration(duration) && a->initWithDuration(duration));
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Captured at each start, so one action run again begins from the opacity the node has then.
    if (target) start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (target_) target_->setOpacity(lerpByte(start_, end_, t));
}

FadeTo* FadeTo::clone() const { return create(duration_, end_); }

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    auto* a = new TintTo();
    a->end_ = Color3B(r, g, b);
    return autoreleased(a, sanitizeDuration(duration) && a->initWithDuration(duration));
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->getColor();
}

void TintTo::update(float t) {
    if (!target_) return;
    // Each channel is interpolated on its own and pinned at the end, so the final colour equals
    // end_ exactly.
    target_->setColor(
        Color3B(lerpByte(start_.r, end_.r, t), lerpByte(start_.g, end_.g, t), lerpByte(start_.b, end_.b, t)));
}

TintTo* TintTo::clone() const { return create(duration_, end_); }

// The changes are signed and wider than a byte, so a channel can be lowered as well as raised by
// up to its full range.
TintBy* TintBy::create(float duration, int16_t dr, int16_t dg, int16_t db) {
    auto* a = new TintBy();
    a->dr_ = dr;
    a->dg_ = dg;
    a->db_ = db;
    return autoreleased(a, sanitizeDuration(duration) && a->initWithDuration(duration));
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->getColor();
}

void TintBy::update(float t) {
    if (!target_) return;
    // Always computed from the starting colour, so rounding does not build up between updates. The
    // sum may leave the byte range and is clamped: 200 plus 100 ends at 255, and it already stays
    // there from t = 0.55 on.
    const auto channel = [t](uint8_t from, int16_t delta) {
        return toByte(static_cast<float>(from) + static_cast<float>(delta) * t);
    };
    target_->setColor(Color3B(channel(start_.r, dr_), channel(start_.g, dg_), channel(start_.b, db_)));
}

TintBy* TintBy::clone() const { return create(duration_, dr_, dg_, db_); }

TintBy* TintBy::reverse() const {
    // Negating an int16_t gives an int, hence the casts back. The reverse works from the colour it
    // finds, so a clamped run does not return to its origin: 200 raised by 100 stops at 255, and
    // lowering that by 100 gives 155.
    return create(duration_, static_cast<int16_t>(-dr_), static_cast<int16_t>(-dg_),
                  static_cast<int16_t>(-db_));
}

// --- Blink, DelayTime, OrbitCamera ---

Blink* Blink::create(float duration, unsigned times) {
    auto* a = new Blink();
    a->times_ = times;
    return autoreleased(a, sanitizeDuration(duration) && a->initWithDuration(duration));
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Remembered so that blinking leaves the node as it was found; one that was hidden at the
    // start ends hidden.
    if (target) originalVisible_ = target->isVisible();
}

void Blink::stop() {
    // Covers a blink cut short during a hidden half. It has to come before the base stop(), after
    // which the target is gone.
    if (target_) target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

void Blink::update(float t) {
    if (!target_) return;
    // Handling zero blinks here keeps the division below valid. The >= also catches eased progress
    // above 1, which would otherwise start another hidden phase.
    if (t >= 1.f || times_ == 0) {
        target_->setVisible(originalVisible_);
        return;
    }
    // Each of the `times` slices is hidden for its first half and shown for its second.
    const float slice = 1.f / static_cast<float>(times_);
    // With 2 blinks a slice is 0.5: t = 0.1 is hidden, t = 0.3 is shown and t = 0.6 is hidden
    // again, being 0.1 into the second slice. Visibility depends on t alone, so a skipped frame
    // cannot put it out of step.
    target_->setVisible(std::fmod(t, slice) > slice / 2.f);
}

Blink* Blink::clone() const { return create(duration_, times_); }
Blink* Blink::reverse() const { return clone(); }

DelayTime* DelayTime::create(float duration) {
    auto* a = new DelayTime();
    return autoreleased(a, sanitizeDuration(duration) && a->initWithDuration(duration));
}

DelayTime* DelayTime::clone() const { return create(duration_); }
// Waiting is the same in both directions, so the reverse is just another delay of equal length.
DelayTime* DelayTime::reverse() const { return create(duration_); }

OrbitCamera* OrbitCamera::create(float duration, float radius, float deltaRadius, float angleZ,
                                 float deltaAngleZ, float angleX, float deltaAngleX) {
    auto* a = new OrbitCamera();
    // All six values are checked together; the fields below are filled regardless, and the result
    // only decides whether the action is accepted.
    const bool finite = std::isfinite(radius) && std::isfinite(deltaRadius) && std::isfinite(angleZ) &&
                        std::isfinite(deltaAngleZ) && std::isfinite(angleX) && std::isfinite(deltaAngleX);
    a->radius_ = a->currentRadius_ = radius;
    a->deltaRadius_ = deltaRadius;
    a->angleZ_ = angleZ;
    a->deltaAngleZ_ = deltaAngleZ;
    a->angleX_ = angleX;
    a->deltaAngleX_ = deltaAngleX;
    return autoreleased(a, finite && sanitizeDuration(duration) && a->initWithDuration(duration));
}

void OrbitCamera::update(float t) {
    if (!target_) return;
    currentRadius_ = radius_ + deltaRadius_ * t;
    // The first angle pair drives the Y rotation and the second the X rotation. Both begin at the
    // given angles rather than at the node's current ones, so a node rotated differently jumps at
    // the first update.
    target_->setRotationY(angleZ_ + deltaAngleZ_ * t);
    target_->setRotationX(angleX_ + deltaAngleX_ * t);
}

OrbitCamera* OrbitCamera::clone() const {
    return create(duration_, radius_, deltaRadius_, angleZ_, deltaAngleZ_, angleX_, deltaAngleX_);
}

OrbitCamera* OrbitCamera::reverse() const {
    // Starts from the final values and negates the changes: an angle of 30 with a change of 90
    // becomes 120 with a change of -90, ending at 30 again.
    return create(duration_, radius_ + deltaRadius_, -deltaRadius_, angleZ_ + deltaAngleZ_, -deltaAngleZ_,
                  angleX_ + deltaAngleX_, -deltaAngleX_);
}

}  // namespace engine
