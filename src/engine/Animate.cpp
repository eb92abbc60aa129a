/*
 * Steps a Sprite through a retained Animation's frames as progress t runs from 0 to 1. Frame start
 * times are worked out once, at creation, and each update searches them for the frame now due.
 * Starting notes what the sprite shows if it is to be put back, and stopping uses that note, then
 * drops it.
 */
#include "engine/Animate.h"

#include <algorithm>
#include <cmath>

#include "engine/Animation.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"

namespace engine {

Animate* Animate::create(Animation* animation) {
    auto* a = new Animate();
    if (!a->initWithAnimation(animation)) {
        delete a;
        return nullptr;
    }
    a->autorelease();
    return a;
}

// Timing is read once, so later changes to the animation's delays or loops do not reach this
// action. With 0.1 s per unit, units 1, 2, 1 and 3 loops, the starts are 0, 0.1 and 0.3 s and the
// duration is 1.2 s.
bool Animate::initWithAnimation(Animation* animation) {
    if (!animation) return false;
    animation->retain();
    animation_ = animation;
    const float delay = animation->getDelayPerUnit();
    float units = 0.f;
    starts_.clear();
    for (const AnimationFrame* f : animation->getFrames()) {
        starts_.push_back(units * delay);
        units += f->getDelayUnits();
    }
    loopDuration_ = units * delay;
    loops_ = animation->getLoops();
    return initWithDuration(loopDuration_ * static_cast<float>(loops_));
}

Animate::~Animate() {
    releaseOriginal();
    if (animation_) animation_->release();
}

void Animate::releaseOriginal() {
    if (originalFrame_) originalFrame_->release();
    originalFrame_ = nullptr;
    originalEmpty_ = false;
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    shownIndex_ = -1;
    shownLoop_ = 0;
    // Lets go of a frame still held from an earlier start before a new one is noted.
    releaseOriginal();
    restore_ = animation_->getRestoreOriginalFrame();
    auto* sprite = dynamic_cast<Sprite*>(target);
    if (!sprite || !restore_) return;
    if (SpriteFrame* f = sprite->displayFrame()) {
        f->retain();
        originalFrame_ = f;
    } else {
        originalEmpty_ = true;
        originalSize_ = sprite->getContentSize();
    }
}

void Animate::stop() {
    if (restore_) {
        if (auto* sprite = dynamic_cast<Sprite*>(target_)) {
            if (originalFrame_) {
                sprite->setDisplayFrame(originalFrame_);
            } else if (originalEmpty_) {
                sprite->setTexture(nullptr);
                sprite->setTextureRect(Rect(), false, originalSize_);
            }
        }
    }
    // With the note gone, a second stop() has nothing to put back.
    releaseOriginal();
    ActionInterval::stop();
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    const size_t count = starts_.size();
    if (!sprite || count == 0) return;
    size_t index = count - 1;
    unsigned loop = loops_ > 0 ? loops_ - 1 : 0;
    if (t < 1.f) {
        const float time = std::max(0.f, t) * duration_ + kDurationSlack;
        if (loopDuration_ > 0.f) {
            const float whole = std::floor(time / loopDuration_);
            loop = std::min(loop, static_cast<unsigned>(std::max(0.f, whole)));
        } else {
            loop = 0;
        }
        // With those numbers, t = 0.5 is 0.6 s (slack aside), which is 0.2 s into loop 1. The
        // search lands on the third start and one step back gives frame 1. Where frames share a
        // start the later one wins, so a zero-unit frame gives way to the next.
        const float inLoop = time - static_cast<float>(loop) * loopDuration_;
        // The last frame whose start has been reached.
        index =
            static_cast<size_t>(std::upper_bound(starts_.begin(), starts_.end(), inLoop) - starts_.begin());
        index = index == 0 ? 0 : index - 1;
    }
    // Comparing the loop as well makes a one-frame animation set its frame again on each loop.
    if (static_cast<int>(index) == shownIndex_ && loop == shownLoop_) return;
    shownIndex_ = static_cast<int>(index);
    shownLoop_ = loop;
    sprite->setDisplayFrame(animation_->getFrames().at(index)->getSpriteFrame());
}

Animate* Animate::clone() const { return create(animation_->clone()); }

Animate* Animate::reverse() const {
    Vector<AnimationFrame*> frames;
    const auto& src = animation_->getFrames();
    // Testing before decrementing keeps the unsigned index from wrapping, even with no frames.
    for (size_t i = src.size(); i-- > 0;) frames.pushBack(src.at(i)->clone());
    Animation* a = Animation::create(frames, animation_->getDelayPerUnit(), animation_->getLoops());
    a->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
    return create(a);
}

}  // namespace engine
