#pragma once
// The PvP ranking screen. Only the members the lobby calls so far, with empty bodies; see
// docs/pending.md.

#include "engine/Layer.h"
#include "engine/Types.h"

class UIExt2Rank : public engine::Layer {
public:
    static UIExt2Rank* create();
    void ShowUI();
    void refreshRank();
    void showStaminaKeyUI(int keys, int refillSeconds);
};
