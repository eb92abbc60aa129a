/*
 * Waits until the transition into the scene has finished, then acts on the friend-fight state.
 * State 1 puts the versus screen on the layer; state 2 starts the per-frame update, whose first
 * run that still finds 2 restarts the lobby music and pops the scene. Any other state leaves the
 * layer idle.
 */
#include "modes/DummySceneLayer.h"

#include "core/GameDataMgr.h"
#include "core/SndMgr.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "modes/UIExt2Load.h"

using namespace engine;

Scene* DummySceneLayer::scene() {
    Scene* scene = Scene::create();
    DummySceneLayer* layer = scene ? create() : nullptr;
    if (!layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

DummySceneLayer* DummySceneLayer::create() {
    auto* layer = new DummySceneLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

void DummySceneLayer::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    const int state = GameDataMgr::getInstance()->m_nFriendFight;
    if (state == 1) {
        if (UIExt2Load* versus = UIExt2Load::create()) {
            versus->ShowUI();
            addChild(versus, kVersusZ);
        }
    } else if (state == 2) {
        scheduleUpdate();
    }
}

void DummySceneLayer::update(float dt) {
    Layer::update(dt);
    if (GameDataMgr::getInstance()->m_nFriendFight != 2) return;
    SndMgr::getInstance()->StopBGM(true);
    SndMgr::getInstance()->PlayBGM(kLobbyBgm);
    // Stopped before the pop, so the music restart and the pop run once.
    unscheduleUpdate();
    Director::getInstance()->popScene();
}
