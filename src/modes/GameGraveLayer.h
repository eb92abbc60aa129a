#pragma once
// The soul-dungeon lane battle scene. Only the members the lobby calls so far, with empty bodies; see
// docs/pending.md.

#include "engine/Layer.h"
#include "engine/Types.h"

class GameGraveLayer : public engine::Layer {
public:
    static engine::Scene* scene();
};
