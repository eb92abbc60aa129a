#pragma once
// The equipment enchant screen. Only the members the lobby calls so far, with empty bodies; see
// docs/pending.md.

#include "engine/Layer.h"
#include "engine/Types.h"

struct stInvenCharacterInfo;
struct stInvenItemInfo;

class UIEquipUpgrade : public engine::Layer {
public:
    static UIEquipUpgrade* create();
    bool showUI(stInvenItemInfo* item, stInvenCharacterInfo* hero);
    bool showUI(stInvenCharacterInfo* hero, int slot);
};
