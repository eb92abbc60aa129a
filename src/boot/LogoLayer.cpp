/*
 * Shows two pictures in turn on a colour layer and then replaces the scene with the boot scene.
 * The whole order is laid down once, in scene(), as an action sequence on the layer; each method
 * is one step of it and clears away what the step before it added.
 */
#include "boot/LogoLayer.h"

#include "boot/LoadingLayer.h"
#include "core/SndMgr.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/Transition.h"

using namespace engine;

namespace {
Point visibleCentre() {
    Director* d = Director::getInstance();
    const Size s = d->getVisibleSize();
    const Point o = d->getVisibleOrigin();
    // The visible area need not start at zero: origin (0, 40) with size 320 x 480 gives (160,
    // 280).
    return Point(o.x + s.width / 2, o.y + s.height / 2);
}
}  // namespace

Scene* LogoLayer::scene() {
    Scene* s = Scene::create();
    auto* layer = new LogoLayer();
    // Deleted directly because it is not yet autoreleased; the caller then gets a scene without a
    // layer.
    if (!layer->initWithColor(Color4B(255, 235, 0, 255))) {
        delete layer;
        return s;
    }
    layer->autorelease();
    layer->runAction(Sequence::create(
        CallFunc::create(layer, callfunc_selector(LogoLayer::showKakaoLogo)), DelayTime::create(3.f),
        CallFunc::create(layer, callfunc_selector(LogoLayer::showVexloLogo)), DelayTime::create(3.f),
        CallFunc::create(layer, callfunc_selector(LogoLayer::loadNextLayer))));
    s->addChild(layer, 0, kTag);
    return s;
}

void LogoLayer::showKakaoLogo() {
    if (Sprite* splash = Sprite::create("google_start_img.png")) {
        splash->setPosition(visibleCentre());
        addChild(splash, 2, 1);
    }
}

void LogoLayer::showVexloLogo() {
    // Tag 1 is the splash picture; the logo goes in under tag 2.
    removeChildByTag(1, true);
    if (Sprite* logo = Sprite::create("ci_vexlo.png")) {
        logo->setPosition(visibleCentre());
        addChild(logo, 0, 2);
    }
    setColor(Color3B(0, 0, 0));
    SndMgr::getInstance()->PlayEffect(SndMgr::kLogoJingle);
}

void LogoLayer::loadNextLayer() {
    removeAllChildrenWithCleanup(true);
    unscheduleAllSelectors();
    if (isTouchEnabled()) setTouchEnabled(false);
    Scene* next = LoadingLayer::scene();
    SndMgr::getInstance()->PlayBGM(5);
    Director::getInstance()->replaceScene(TransitionFade::create(0.5f, next, Color3B::WHITE));
}
