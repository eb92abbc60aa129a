/*
 * Sets a sprite's flip flags from the update that an instant action's step makes.
 */
#include "engine/ActionFlip.h"

#include "engine/Sprite.h"

namespace engine {

FlipX* FlipX::create(bool flip) {
    auto* a = new FlipX();
    a->initWithFlipX(flip);
    a->autorelease();
    return a;
}

bool FlipX::initWithFlipX(bool flip) {
    flip_ = flip;
    return true;
}

void FlipX::update(float t) {
    (void)t;
    // The cast also gives null for a null target, as after stop(), so the update then does
    // nothing.
    if (auto* s = dynamic_cast<Sprite*>(target_)) s->setFlipX(flip_);
}

FlipX* FlipX::clone() const { return create(flip_); }
// Sets the opposite of the stored flag, not what the sprite had before: FlipX(true) reverses to
// false even on a sprite already flipped.
FlipX* FlipX::reverse() const { return create(!flip_); }

FlipY* FlipY::create(bool flip) {
    auto* a = new FlipY();
    a->initWithFlipY(flip);
    a->autorelease();
    return a;
}

bool FlipY::initWithFlipY(bool flip) {
    flip_ = flip;
    return true;
}

void FlipY::update(float t) {
    (void)t;
    if (auto* s = dynamic_cast<Sprite*>(target_)) s->setFlipY(flip_);
}

FlipY* FlipY::clone() const { return create(flip_); }
FlipY* FlipY::reverse() const { return create(!flip_); }

}  // namespace engine
