#pragma once
// The stage battle scene. Only the members the lobby calls so far, with empty bodies; see
// docs/pending.md.

#include "engine/Layer.h"
#include "engine/Types.h"

class GameMainLayer : public engine::Layer {
public:
    static engine::Scene* scene();
};
