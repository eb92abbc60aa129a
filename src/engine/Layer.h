#pragma once
// Scenes and layers. A layer takes touches (standard by default; override
// registerWithTouchDispatcher for a targeted handler) and the back key while it is running.

#include "engine/Node.h"
#include "engine/Touch.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    const char* getTypeName() const override { return "Scene"; }
    // Transition scenes answer true; the director treats them as a wrapper of two scenes.
    virtual bool isTransition() const { return false; }
};

class Layer : public Node, public TargetedTouchDelegate, public StandardTouchDelegate, public KeypadDelegate {
public:
    static Layer* create();
    bool init() override;
    const char* getTypeName() const override { return "Layer"; }
    ~Layer() override;

    void onEnter() override;
    void onExit() override;

    // Registers this layer with the touch dispatcher; the default is a standard handler at the
    // layer's touch priority.
    virtual void registerWithTouchDispatcher();
    virtual void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    // Settable before or after registration.
    virtual void setTouchPriority(int priority);
    int getTouchPriority() const { return touchPriority_; }
    virtual void setKeypadEnabled(bool on);
    bool isKeypadEnabled() const { return keypadEnabled_; }

    bool ccTouchBegan(Touch* touch, Event* event) override;

protected:
    void dropInputRegistrations() override;
    void unregisterTouch();

    bool touchEnabled_ = false;
    bool keypadEnabled_ = false;
    int touchPriority_ = 0;
};

class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color);
    bool initWithColor(const Color4B& color, float width, float height);
    const char* getTypeName() const override { return "LayerColor"; }
    void changeWidthAndHeight(float w, float h) { setContentSize(Size(w, h)); }
    void changeWidth(float w) { setContentSize(Size(w, getContentSize().height)); }
    void changeHeight(float h) { setContentSize(Size(getContentSize().width, h)); }
    void setBlendFunc(const BlendFunc& f) { blend_ = f; }
    const BlendFunc& getBlendFunc() const { return blend_; }

private:
    BlendFunc blend_;
};

}  // namespace engine
