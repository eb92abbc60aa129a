#pragma once
// The tower item shop. Only the members the lobby calls so far, with empty bodies; see
// docs/pending.md.

#include "engine/Layer.h"
#include "engine/Types.h"

class UI_InfStageShop : public engine::Layer {
public:
    static UI_InfStageShop* create();
    void setBGPosition(const engine::Point& point);
    void showStaminaKeyUI(int keys, int refillSeconds);
};
