#pragma once
// Scene transitions. While one runs, it is the running scene, the outgoing scene keeps ticking until
// it exits half way, the incoming scene enters then, and touches are cancelled and ignored. A scene
// change that lands before the end takes both scenes out (exit and cleanup) with the transition.

#include "engine/Layer.h"

namespace engine {

class TransitionScene : public Scene {
public:
    bool initWithDuration(float duration, Scene* incoming);
    ~TransitionScene() override;
    bool isTransition() const override { return true; }
    const char* getTypeName() const override { return "TransitionScene"; }

    // Set by the director when the transition replaces the running scene.
    void setOutScene(Scene* out);
    // Set by the director when another transition replaces this one: touches stay off as it leaves.
    void keepTouchesOffOnExit() { touchesBackOnExit_ = false; }
    Scene* getInScene() const { return in_; }
    Scene* getOutScene() const { return out_; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit() override;
    void update(float dt) override;

protected:
    // Progress hook for subclasses: t from 0 to 1 over the whole transition.
    virtual void onProgress(float t) { (void)t; }

    Scene* in_ = nullptr;
    Scene* out_ = nullptr;
    float duration_ = 0.f;
    float elapsed_ = 0.f;
    bool swapped_ = false;
    bool finished_ = false;
    bool touchesBackOnExit_ = true;
};

// Fades to a colour over the first half and back to the incoming scene over the second.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene);
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color);
    const char* getTypeName() const override { return "TransitionFade"; }
    // Opacity of the fade colour as of the last frame (0..255).
    uint8_t getFadeOpacity() const { return fadeOpacity_; }
    const Color3B& getFadeColor() const { return fadeColor_; }

protected:
    void onProgress(float t) override;

private:
    Color3B fadeColor_ = Color3B::BLACK;
    uint8_t fadeOpacity_ = 0;
};

}  // namespace engine
