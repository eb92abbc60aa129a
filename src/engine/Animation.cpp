/*
 * Builds and copies the frame lists that an Animate plays. The ways of adding a frame all end in
 * addFrame(), which drops null frames, so the factories need no checks of their own. Delays pass
 * through one filter before they are stored. Objects come back autoreleased, so a caller that
 * keeps one must retain it.
 */
#include "engine/Animation.h"

#include <cmath>

#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace engine {

namespace {
// NaN fails the finite test and becomes 0 like negatives and infinities. Animate relies on this:
// with no negative delay its frame starts never decrease, which its binary search needs.
float nonNegative(float v) { return std::isfinite(v) && v > 0.f ? v : 0.f; }
}  // namespace

// --- AnimationFrame ---

AnimationFrame* AnimationFrame::create(SpriteFrame* frame, float delayUnits) {
    if (!frame) return nullptr;
    auto* f = new AnimationFrame();
    f->setSpriteFrame(frame);
    f->setDelayUnits(delayUnits);
    f->autorelease();
    return f;
}

AnimationFrame::~AnimationFrame() {
    if (frame_) frame_->release();
}

// Since create() refuses null and null is ignored here, a frame made by create() keeps a sprite
// frame for life. The new one is retained before the old one is released.
void AnimationFrame::setSpriteFrame(SpriteFrame* frame) {
    if (!frame || frame == frame_) return;
    frame->retain();
    if (frame_) frame_->release();
    frame_ = frame;
}

void AnimationFrame::setDelayUnits(float units) { delayUnits_ = nonNegative(units); }

AnimationFrame* AnimationFrame::clone() const { return create(frame_, delayUnits_); }

// --- Animation ---

Animation* Animation::create() {
    auto* a = new Animation();
    a->autorelease();
    return a;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delay,
                                             unsigned loops) {
    Animation* a = create();
    for (SpriteFrame* f : frames) a->addSpriteFrame(f);
    a->setDelayPerUnit(delay);
    a->setLoops(loops);
    return a;
}

Animation* Animation::createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delay,
                                             unsigned loops) {
    return createWithSpriteFrames(frames.data(), delay, loops);
}

// The AnimationFrame objects are shared with the caller's list, not copied, so a later
// setDelayUnits() on one shows in every animation holding it.
Animation* Animation::create(const Vector<AnimationFrame*>& frames, float delayPerUnit, unsigned loops) {
    Animation* a = create();
    for (AnimationFrame* f : frames) a->addFrame(f);
    a->setDelayPerUnit(delayPerUnit);
    a->setLoops(loops);
    return a;
}

void Animation::addFrame(AnimationFrame* frame) {
    if (!frame || !frame->getSpriteFrame()) return;
    frames_.pushBack(frame);
}

// A null sprite frame makes create() return null, which addFrame() then ignores.
void Animation::addSpriteFrame(SpriteFrame* frame) { addFrame(AnimationFrame::create(frame, 1.f)); }

bool Animation::addSpriteFrameWithFileName(const std::string& path) {
    Texture2D* texture = TextureCache::getInstance()->addImage(path);
    if (!texture) return false;
    addSpriteFrameWithTexture(texture, Rect(Point(), texture->getContentSize()));
    return true;
}

void Animation::addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect) {
    addSpriteFrame(SpriteFrame::createWithTexture(texture, rect));
}

void Animation::setDelayPerUnit(float seconds) { delayPerUnit_ = nonNegative(seconds); }

// Units of 1, 2 and 1 give 4, so at 0.1 s per unit getDuration() is 0.4 s.
float Animation::getTotalDelayUnits() const {
    float total = 0.f;
    for (const AnimationFrame* f : frames_) total += f->getDelayUnits();
    return total;
}

// Frames are cloned so that changing delay units in the copy leaves this animation alone.
Animation* Animation::clone() const {
    Animation* a = create();
    for (const AnimationFrame* f : frames_) a->addFrame(f->clone());
    a->delayPerUnit_ = delayPerUnit_;
    a->loops_ = loops_;
    a->restoreOriginalFrame_ = restoreOriginalFrame_;
    return a;
}

}  // namespace engine
