#pragma once
// The soul-dungeon level select. Only the members the lobby calls so far, with empty bodies; see
// docs/pending.md.

#include "engine/Layer.h"
#include "engine/Types.h"

class UI_Ext3Select : public engine::Layer {
public:
    static UI_Ext3Select* create();
    void ShowUI();
};
