/*
 * Plays the countdown one picture per call. createReady builds a container of hidden pictures and
 * sets the counter to 0, so it must come before the first playAnimation of a battle. Each
 * playAnimation then takes the next table row, plays its sound and runs its picture, which removes
 * itself at the end. The last picture takes the whole container with it.
 */
#include "battle/hud/PlayReadyAni.h"

#include <vector>

#include "core/SndMgr.h"
#include "engine/Actions.h"
#include "engine/Layer.h"
#include "engine/Lifetime.h"
#include "engine/Sprite.h"

using namespace engine;

namespace {

struct ReadyStep {
    const char* image;
    int tag;
    int z;
    int sound;
};

// Rows stand in play order and the counter indexes them, so the two step constants below must
// follow any reordering.
constexpr ReadyStep kReadySteps[PlayReadyAni::kSteps] = {
    {"Images/start123ready/play_ready.png", 304, 6, 85},
    {"Images/start123ready/play_ready_three.png", 303, 3, 86},
    {"Images/start123ready/play_ready_two.png", 302, 4, 87},
    {"Images/start123ready/play_ready_one.png", 301, 5, 88},
    {"Images/start123ready/play_start.png", 305, 2, 89},
};

// The "1" goes without its hold, so "Start" follows at once.
constexpr int kStepWithoutHold = 3;
constexpr int kStartStep = 4;

}  // namespace

PlayReadyAni* PlayReadyAni::getInstance() {
    static PlayReadyAni* instance = nullptr;
    // The reset lets go of the countdown the instance holds, then of the instance.
    return engine::lifetime::single(instance, [] { return new PlayReadyAni(); },
                                    [](PlayReadyAni* gone) {
                                        gone->dropContainer();
                                        gone->release();
                                    });
}

void PlayReadyAni::dropContainer() {
    // Autoreleased: the last step drops it from inside its own picture's action.
    if (m_pReadyLayer) m_pReadyLayer->autorelease();
    m_pReadyLayer = nullptr;
}

void PlayReadyAni::createReady(Node* layer, const Point& point) {
    dropContainer();
    m_pBattleLayer = layer;
    m_nAniNumber = 0;
    if (!layer) return;
    Layer* container = Layer::create();
    if (!container) return;
    container->setPosition(point);
    for (const ReadyStep& step : kReadySteps) {
        Sprite* image = Sprite::create(step.image);
        // A picture that fails to load leaves its step with the sound only.
        if (!image) continue;
        image->setAnchorPoint(Point(0.5f, 0.5f));
        image->setVisible(false);
        container->addChild(image, step.z, step.tag);
    }
    layer->addChild(container, kContainerZ, kContainerTag);
    container->retain();
    m_pReadyLayer = container;
}

void PlayReadyAni::playAnimation() {
    // The counter goes on past the last step: the scenes wait for it to reach 6.
    const int n = m_nAniNumber++;
    if (n >= kSteps) return;
    const ReadyStep& step = kReadySteps[n];
    SndMgr::getInstance()->PlayEffect(step.sound);
    if (!m_pReadyLayer) return;
    Node* image = m_pReadyLayer->getChildByTag(step.tag);
    if (!image) {
        // Without the last picture no action would clear the container, so it is done here.
        if (n == kStartStep) actReady_remove(nullptr);
        return;
    }
    image->setVisible(true);
    image->setScale(3.f);
    std::vector<FiniteTimeAction*> parts{ScaleTo::create(0.3f, 1.f)};
    // Shrinking takes 0.3 s and the hold another 0.3 s, so a full step lasts 0.6 s and the "1"
    // only 0.3 s.
    if (n != kStepWithoutHold) parts.push_back(DelayTime::create(0.3f));
    parts.push_back(n == kStartStep
                        ? CallFuncN::create(this, callfuncN_selector(PlayReadyAni::actReady_remove))
                        : CallFuncN::create(this, callfuncN_selector(PlayReadyAni::callback_Remove)));
    image->runAction(Sequence::create(parts));
}

void PlayReadyAni::callback_Remove(Node* image) {
    if (image) image->removeFromParentAndCleanup(true);
}

void PlayReadyAni::actReady_remove(Node* image) {
    (void)image;
    // The reference held here keeps the container alive through its removal. A second call finds
    // null and does nothing.
    if (m_pReadyLayer) m_pReadyLayer->removeFromParentAndCleanup(true);
    dropContainer();
}
