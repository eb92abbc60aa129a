#include "engine/Transition.h"

#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "engine/Touch.h"

namespace engine {

bool TransitionScene::initWithDuration(float duration, Scene* incoming) {
    if (!incoming || !Scene::init()) return false;
    duration_ = duration;
    in_ = incoming;
    in_->retain();
    return true;
}

TransitionScene::~TransitionScene() {
    if (in_) in_->release();
    if (out_) out_->release();
}

void TransitionScene::setOutScene(Scene* out) {
    if (out) out->retain();
    if (out_) out_->release();
    out_ = out;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    TouchDispatcher* touches = Director::getInstance()->getTouchDispatcher();
    touches->cancelAllTouches();
    touches->setDispatchEvents(false);
    if (out_) out_->onExitTransitionDidStart();
    scheduleUpdate();
    onProgress(0.f);
    if (!out_) {
        // Nothing to leave: the incoming scene enters at once.
        in_->onEnter();
        swapped_ = true;
    }
}

void TransitionScene::update(float dt) {
    if (finished_) return;
    elapsed_ += dt;
    const float t = duration_ > 0.f ? elapsed_ / duration_ : 1.f;
    if (!swapped_ && t + 1e-5f >= 0.5f) {
        swapped_ = true;
        if (out_ && out_->isRunning()) out_->onExit();
        in_->onEnter();
    }
    onProgress(t > 1.f ? 1.f : t);
    if (t + 1e-5f >= 1.f) {
        finished_ = true;
        Director::getInstance()->getTouchDispatcher()->setDispatchEvents(true);
        RefGuard hold(this);
        // The outgoing scene is done with; the incoming one takes the transition's place. The
        // outgoing one is let go only after the incoming one has heard that the transition finished.
        RefGuard holdOut(out_);
        if (out_) {
            out_->cleanup();
            out_->dropRegistrationsRecursive();
        }
        Director::getInstance()->finishTransition(this, in_);
    }
}

void TransitionScene::onExit() {
    Scene::onExit();
    if (touchesBackOnExit_) Director::getInstance()->getTouchDispatcher()->setDispatchEvents(true);
}

namespace {
void leaveScene(Scene* s, bool exitStarted) {
    if (s->isRunning()) {
        if (!exitStarted) s->onExitTransitionDidStart();
        s->onExit();
    }
    s->cleanup();
    s->dropRegistrationsRecursive();
}
}  // namespace

void TransitionScene::cleanup() {
    Scene::cleanup();
    // Replaced before its end: neither scene may stay running behind the next one.
    if (!finished_) {
        if (out_) leaveScene(out_, true);  // told at the start of the transition
        if (in_) leaveScene(in_, false);
    }
    if (out_) {
        out_->release();
        out_ = nullptr;
    }
}

void TransitionScene::visit() {
    Scene::visit();
    if (!swapped_ && out_)
        out_->visit();
    else if (in_)
        in_->visit();
}

TransitionFade* TransitionFade::create(float duration, Scene* scene) {
    return create(duration, scene, Color3B::BLACK);
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    auto* t = new TransitionFade();
    if (t->initWithDuration(duration, scene)) {
        t->fadeColor_ = color;
        t->autorelease();
        return t;
    }
    delete t;
    return nullptr;
}

void TransitionFade::onProgress(float t) {
    const float a = t < 0.5f ? t * 2.f : (1.f - t) * 2.f;
    fadeOpacity_ = static_cast<uint8_t>(a * 255.f + 0.5f);
}

}  // namespace engine
