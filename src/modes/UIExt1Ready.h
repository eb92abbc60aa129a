#pragma once
// The tower ready screen. Only the members the lobby calls so far, with empty bodies; see
// docs/pending.md.

#include "engine/Layer.h"
#include "engine/Types.h"

class UIExt1Ready : public engine::Layer {
public:
    static UIExt1Ready* create();
    void ShowUI();
    void showMyRankData();
    void showStaminaKeyUI(int keys, int refillSeconds);
};
