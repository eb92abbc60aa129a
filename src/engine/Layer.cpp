/*
 * Provides window-sized scenes and layers, and ties a layer's touch and key input to the time it
 * is running. The enabled flags record what the layer wants. On a running layer the setters
 * register or unregister at once; otherwise only the flag changes, and onEnter acts on it later.
 * onExit and the destructor both drop the registrations. LayerColor adds a colour, an opacity and
 * an optional size of its own.
 */
#include "engine/Layer.h"

#include "engine/Director.h"

namespace engine {

Scene* Scene::create() {
    auto* s = new Scene();
    if (s->init()) {
        s->autorelease();
        return s;
    }
    // Not autoreleased yet at this point, so a failed object is deleted directly.
    delete s;
    return nullptr;
}

bool Scene::init() {
    ignoreAnchorPointForPosition(true);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

Layer* Layer::create() {
    auto* l = new Layer();
    if (l->init()) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

bool Layer::init() {
    ignoreAnchorPointForPosition(true);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

// The dispatchers were handed pointers to this layer, so it must be taken out of them before it
// goes away, even if onExit never ran.
Layer::~Layer() { dropInputRegistrations(); }

void Layer::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addStandardDelegate(this, this, touchPriority_);
}

// Removes the layer in both delegate roles, although the registration above adds only the standard
// one. The casts select the role, as a layer is both.
void Layer::unregisterTouch() {
    TouchDispatcher* d = Director::getInstance()->getTouchDispatcher();
    d->removeDelegate(static_cast<TargetedTouchDelegate*>(this));
    d->removeDelegate(static_cast<StandardTouchDelegate*>(this));
}

void Layer::setTouchEnabled(bool on) {
    // Returning on an unchanged flag keeps a running layer from being registered twice.
    if (touchEnabled_ == on) return;
    touchEnabled_ = on;
    if (!running_) return;
    if (on)
        registerWithTouchDispatcher();
    else
        unregisterTouch();
}

void Layer::setTouchPriority(int priority) {
    // Kept for the next registration; the dispatcher calls below apply it to one already made, in
    // either role.
    touchPriority_ = priority;
    TouchDispatcher* d = Director::getInstance()->getTouchDispatcher();
    d->setPriority(priority, static_cast<TargetedTouchDelegate*>(this));
    d->setPriority(priority, static_cast<StandardTouchDelegate*>(this));
}

void Layer::setKeypadEnabled(bool on) {
    if (keypadEnabled_ == on) return;
    keypadEnabled_ = on;
    if (!running_) return;
    KeypadDispatcher* k = Director::getInstance()->getKeypadDispatcher();
    if (on)
        k->addDelegate(this, this, this);
    else
        k->removeDelegate(this);
}

// Registers before Node::onEnter, so the layer's own input is in place ahead of whatever that call
// sets off.
void Layer::onEnter() {
    if (touchEnabled_) registerWithTouchDispatcher();
    if (keypadEnabled_) Director::getInstance()->getKeypadDispatcher()->addDelegate(this, this, this);
    Node::onEnter();
}

// The enabled flags stay as they are, so entering again restores the same input.
void Layer::onExit() {
    dropInputRegistrations();
    Node::onExit();
}

bool Layer::ccTouchBegan(Touch* touch, Event* event) {
    (void)touch;
    (void)event;
    return false;
}

// Does not look at the flags, and may run when nothing is registered, as in the destructor after
// onExit.
void Layer::dropInputRegistrations() {
    unregisterTouch();
    Director::getInstance()->getKeypadDispatcher()->removeDelegate(this);
}

LayerColor* LayerColor::create() { return create(Color4B(0, 0, 0, 0)); }

LayerColor* LayerColor::create(const Color4B& color) {
    auto* l = new LayerColor();
    if (l->initWithColor(color)) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* l = new LayerColor();
    if (l->initWithColor(color, width, height)) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

bool LayerColor::initWithColor(const Color4B& color) {
    const Size win = Director::getInstance()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    // Color3B carries no alpha, so the alpha of the given colour becomes the opacity.
    color_ = displayedColor_ = Color3B(color.r, color.g, color.b);
    opacity_ = displayedOpacity_ = color.a;
    // Has to follow Layer::init, which sets the content size to the window.
    setContentSize(Size(width, height));
    return true;
}

}  // namespace engine
