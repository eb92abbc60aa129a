#pragma once
// The PvP ready screen. Only the members the lobby calls so far, with empty bodies; see
// docs/pending.md.

#include "engine/Layer.h"
#include "engine/Types.h"

class UIExt2Ready : public engine::Layer {
public:
    static UIExt2Ready* create();
    void ShowUI();
    void showMyRankData();
    void showStaminaKeyUI(int keys, int refillSeconds);
};
