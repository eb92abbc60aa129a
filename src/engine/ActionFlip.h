#pragma once
// Instant flips of a sprite: FlipX / FlipY set the flag on the target when it is a Sprite (other
// nodes are left alone). The reverse flips back.

#include "engine/Action.h"

namespace engine {

class FlipX : public ActionInstant {
public:
    // Returned autoreleased.
    static FlipX* create(bool flip);
    bool initWithFlipX(bool flip);
    void update(float t) override;
    FlipX* clone() const override;
    FlipX* reverse() const override;
    bool getFlip() const { return flip_; }

private:
    bool flip_ = false;
};

class FlipY : public ActionInstant {
public:
    static FlipY* create(bool flip);
    bool initWithFlipY(bool flip);
    void update(float t) override;
    FlipY* clone() const override;
    FlipY* reverse() const override;
    bool getFlip() const { return flip_; }

private:
    bool flip_ = false;
};

}  // namespace engine
