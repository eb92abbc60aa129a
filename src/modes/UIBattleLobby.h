#pragma once
// The event menu. Only the members the lobby calls so far, with empty bodies; see
// docs/pending.md.

#include "engine/Layer.h"
#include "engine/Types.h"

class UIBattleLobby : public engine::Layer {
public:
    static UIBattleLobby* create();
    void ShowUI();
};
