#pragma once
// The pass-through scene of a friendly fight. Only the member the friend visit popup calls so far,
// with an empty body; see docs/pending.md.

#include "engine/Layer.h"

namespace engine {
class Scene;
}

class DummySceneLayer : public engine::Layer {
public:
    // A scene holding one new pass-through layer; null until the PvP screens land.
    static engine::Scene* scene();
};
