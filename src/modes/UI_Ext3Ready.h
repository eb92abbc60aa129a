#pragma once
// The soul-dungeon ready screen. Only the members the lobby calls so far, with empty bodies; see
// docs/pending.md.

#include "engine/Layer.h"
#include "engine/Types.h"

class UI_Ext3Ready : public engine::Layer {
public:
    static UI_Ext3Ready* create();
    bool ShowUI();
    void receiveSoulMemberPacket();
};
