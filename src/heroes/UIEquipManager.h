#pragma once
// The equipment screen. Only the members the lobby calls so far, with empty bodies; see
// docs/pending.md.

#include "engine/Layer.h"
#include "engine/Types.h"

struct stInvenCharacterInfo;

class UIEquipManager : public engine::Layer {
public:
    static UIEquipManager* create();
    bool showUI(stInvenCharacterInfo* hero, int slot);
};
