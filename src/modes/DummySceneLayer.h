#pragma once
// The pass-through scene of a friendly fight. Pushed over the lobby (friend-fight state 1) it shows
// the versus screen, which replaces it with the fight; a finished fight (state 2) replaces itself
// with a fresh one, which restarts the lobby music and pops back to the lobby kept underneath. It
// stores no running-layer tag: the lobby stores its own when it is running again.

#include "engine/Layer.h"

namespace engine {
class Scene;
}

class DummySceneLayer : public engine::Layer {
public:
    static constexpr int kVersusZ = 10;
    static constexpr int kLobbyBgm = 1;

    // A scene holding one new pass-through layer; null on failure.
    static engine::Scene* scene();
    static DummySceneLayer* create();
    ~DummySceneLayer() override = default;
    const char* getTypeName() const override { return "DummySceneLayer"; }

    void update(float dt) override;
    void onEnter() override { Layer::onEnter(); }
    void onEnterTransitionDidFinish() override;
    // Nothing of the base's exit handling runs for this layer.
    void onExit() override {}

private:
    DummySceneLayer() = default;
};
