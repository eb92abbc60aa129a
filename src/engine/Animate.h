#pragma once
// Plays an Animation on a Sprite (other targets are left alone). Frame k of a loop is shown from
// the moment its preceding delay units have passed, measured with the same slack as
// ActionInterval::step, so with a delay d per frame frame k shows from k x d up to (k + 1) x d;
// the last update shows the last frame. When the animation asks for it, stop() puts back the frame
// the sprite showed when the action started (also when stopped early); a sprite that had no
// texture then goes back to showing nothing. The action holds the animation, and the original
// frame, for as long as it exists.

#include <vector>

#include "engine/Action.h"
#include "engine/Types.h"

namespace engine {

class Animation;
class Sprite;
class SpriteFrame;
class Texture2D;

class Animate : public ActionInterval {
public:
    // Returned autoreleased; null when `animation` is null. Duration = one loop x loops.
    static Animate* create(Animation* animation);
    ~Animate() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animate* clone() const override;
    // The frames in reverse order, same delays.
    Animate* reverse() const override;

    Animation* getAnimation() const { return animation_; }
    // Index of the frame shown last by this action; -1 before the first.
    int getCurrentFrameIndex() const { return shownIndex_; }

private:
    Animate() = default;
    bool initWithAnimation(Animation* animation);
    void releaseOriginal();

    Animation* animation_ = nullptr;
    // Start of each frame within a loop, in seconds.
    std::vector<float> starts_;
    float loopDuration_ = 0.f;
    unsigned loops_ = 1;
    int shownIndex_ = -1;
    unsigned shownLoop_ = 0;
    // What the sprite showed at the start, for restoring.
    bool restore_ = false;
    SpriteFrame* originalFrame_ = nullptr;
    bool originalEmpty_ = false;
    Size originalSize_;
};

}  // namespace engine
