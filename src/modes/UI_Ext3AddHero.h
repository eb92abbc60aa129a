#pragma once
// The soul-dungeon add-hero screen. Only the members the lobby calls so far, with empty bodies; see
// docs/pending.md.

#include "engine/Layer.h"
#include "engine/Types.h"

class UI_Ext3AddHero : public engine::Layer {
public:
    static UI_Ext3AddHero* create();
    bool ShowUI(bool oneSlot);
};
