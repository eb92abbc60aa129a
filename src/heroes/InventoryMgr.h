#pragma once
// The shared hero grid of the hero-picking screens. Only the members the lobby calls so far, with empty
// bodies; see docs/pending.md.

#include "engine/Layer.h"
#include "engine/Types.h"

class InventoryMgr : public engine::Layer {
public:
    static InventoryMgr* getInstance();
    void initInventory(bool keepFilter);
};
