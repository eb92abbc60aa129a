#pragma once
// Frame animations: a list of sprite frames, each shown for a number of delay units. Animations
// and their frames are Refs: an Animation holds its AnimationFrames, each holds its SpriteFrame,
// which holds its texture, so emptying the sprite-frame, animation or texture cache while an
// Animate runs leaves everything it shows alive.

#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"
#include "engine/Vector.h"

namespace engine {

class SpriteFrame;
class Texture2D;

// One frame of an animation: the sprite frame (retained) and how many delay units it lasts.
class AnimationFrame : public Ref {
public:
    // Returned autoreleased; null when `frame` is null.
    static AnimationFrame* create(SpriteFrame* frame, float delayUnits);
    ~AnimationFrame() override;

    SpriteFrame* getSpriteFrame() const { return frame_; }
    // Null is ignored.
    void setSpriteFrame(SpriteFrame* frame);
    float getDelayUnits() const { return delayUnits_; }
    // Negative and non-finite values count as 0.
    void setDelayUnits(float units);
    AnimationFrame* clone() const;

private:
    AnimationFrame() = default;
    SpriteFrame* frame_ = nullptr;
    float delayUnits_ = 1.f;
};

class Animation : public Ref {
public:
    // All returned autoreleased. Null frames in the lists are skipped.
    static Animation* create();
    // Each frame lasts one unit of `delay` seconds.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delay = 0.f,
                                             unsigned loops = 1);
    static Animation* createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delay = 0.f,
                                             unsigned loops = 1);
    static Animation* create(const Vector<AnimationFrame*>& frames, float delayPerUnit, unsigned loops = 1);

    // Appends a frame of one delay unit; null is ignored.
    void addSpriteFrame(SpriteFrame* frame);
    // Appends the whole picture at `path` (see TextureCache::addImage); false when it cannot be had.
    bool addSpriteFrameWithFileName(const std::string& path);
    // Null texture is ignored.
    void addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect);
    // Retains `frame`; null is ignored.
    void addFrame(AnimationFrame* frame);

    const Vector<AnimationFrame*>& getFrames() const { return frames_; }
    size_t getFrameCount() const { return frames_.size(); }
    // Summed on each call, so a frame's units changed after adding count.
    float getTotalDelayUnits() const;
    float getDelayPerUnit() const { return delayPerUnit_; }
    // Negative and non-finite values count as 0.
    void setDelayPerUnit(float seconds);
    // Seconds of one loop: total delay units x delay per unit.
    float getDuration() const { return getTotalDelayUnits() * delayPerUnit_; }
    unsigned getLoops() const { return loops_; }
    void setLoops(unsigned loops) { loops_ = loops; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }

    // A copy with copies of the frames (sharing the sprite frames); autoreleased.
    Animation* clone() const;

private:
    Animation() = default;

    Vector<AnimationFrame*> frames_;
    float delayPerUnit_ = 0.f;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

}  // namespace engine
