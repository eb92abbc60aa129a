#pragma once
// The tower ranking screen. Only the members the lobby calls so far, with empty bodies; see
// docs/pending.md.

#include "engine/Layer.h"
#include "engine/Types.h"

class UIExt1Rank : public engine::Layer {
public:
    static UIExt1Rank* create();
    void ShowUI();
    void refreshRank();
    void showStaminaKeyUI(int keys, int refillSeconds);
};
