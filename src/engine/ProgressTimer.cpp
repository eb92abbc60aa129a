/*
 * Works out which part of a sprite a progress value uncovers, as a rectangle for a bar or an angle
 * and centre for a dial. Setters bring their input into range, so the geometry getters can compute
 * without checking it again. The results scale with the timer's own content size, which is taken
 * from the sprite when that is set.
 */
#include "engine/ProgressTimer.h"

#include <algorithm>
#include <cmath>

#include "engine/Sprite.h"

namespace engine {

namespace {

float clamp01(float v) { return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f); }

// The shown [lo, hi] of one axis, as fractions of the sprite.
void barExtent(float mid, float rate, float alpha, float* lo, float* hi) {
    // With mid 0, rate 1 and alpha 0.4 the extent is 0.4, first placed at [-0.2, 0.2] and then
    // shifted to [0, 0.4]. Rate 0 gives extent 1, the full axis at any percentage.
    const float extent = (1.f - rate) + rate * alpha;
    float a = mid - extent * 0.5f, b = mid + extent * 0.5f;
    if (a < 0.f) {
        // Shifts the far end by the overhang instead of cutting it off, which keeps the length.
        b -= a;
        a = 0.f;
    }
    if (b > 1.f) {
        a -= b - 1.f;
        b = 1.f;
    }
    *lo = std::max(a, 0.f);
    *hi = std::min(b, 1.f);
}

}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* p = new ProgressTimer();
    if (!p->initWithSprite(sprite)) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

ProgressTimer::ProgressTimer() { Node::setAnchorPoint(Point(0.5f, 0.5f)); }

ProgressTimer::~ProgressTimer() {
    if (sprite_) sprite_->release();
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!sprite) return false;
    setSprite(sprite);
    return true;
}

void ProgressTimer::setPercentage(float percentage) {
    percentage_ = std::isnan(percentage) ? 0.f : std::clamp(percentage, 0.f, 100.f);
}

void ProgressTimer::setMidpoint(const Point& midpoint) {
    midpoint_ = Point(clamp01(midpoint.x), clamp01(midpoint.y));
}

void ProgressTimer::setBarChangeRate(const Point& rate) {
    barChangeRate_ = Point(clamp01(rate.x), clamp01(rate.y));
}

void ProgressTimer::setSprite(Sprite* sprite) {
    // An early return for the sprite already held also avoids a needless release.
    if (!sprite || sprite == sprite_) return;
    sprite->retain();
    if (sprite_) sprite_->release();
    sprite_ = sprite;
    setContentSize(sprite->getContentSize());
}

void ProgressTimer::setColor(const Color3B& color) {
    Node::setColor(color);
    // The sprite is not a child, so the change has to be passed on by hand.
    if (sprite_) sprite_->setColor(color);
}

void ProgressTimer::setOpacity(uint8_t opacity) {
    Node::setOpacity(opacity);
    if (sprite_) sprite_->setOpacity(opacity);
}

Rect ProgressTimer::getBarRect() const {
    // For a 200 x 20 timer at 25 percent with midpoint (1, 0) and rate (1, 0), the result starts
    // at x = 150 and is 50 wide and 20 high.
    const float alpha = percentage_ / 100.f;
    float x0, x1, y0, y1;
    barExtent(midpoint_.x, barChangeRate_.x, alpha, &x0, &x1);
    barExtent(midpoint_.y, barChangeRate_.y, alpha, &y0, &y1);
    const float w = getContentSize().width, h = getContentSize().height;
    return Rect(x0 * w, y0 * h, (x1 - x0) * w, (y1 - y0) * h);
}

float ProgressTimer::getRadialSweep() const {
    // 100 percent is 360 degrees, so 25 percent sweeps 90.
    const float sweep = percentage_ * 3.6f;
    return reverse_ ? -sweep : sweep;
}

Point ProgressTimer::getRadialCenter() const {
    return Point(midpoint_.x * getContentSize().width, midpoint_.y * getContentSize().height);
}

}  // namespace engine
