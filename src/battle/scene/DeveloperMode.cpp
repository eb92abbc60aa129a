/*
 * Creates the viewer layer and its scene; if the layer's init fails, it is deleted and the scene
 * is returned without it.
 */
#include "battle/scene/DeveloperMode.h"

#include "engine/Layer.h"

using namespace engine;

DeveloperMode* DeveloperMode::create() {
    auto* layer = new DeveloperMode();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

Scene* DeveloperMode::scene() {
    Scene* s = Scene::create();
    if (DeveloperMode* layer = create()) s->addChild(layer, 0, kTag);
    return s;
}
