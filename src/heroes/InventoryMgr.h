#pragma once
// The shared hero grid of the hero-picking screens, a singleton. Only the members the server client and
// the lobby call so far, with empty bodies; see docs/pending.md.

#include "engine/Layer.h"
#include "engine/Types.h"

class InventoryMgr : public engine::Layer {
public:
    static InventoryMgr* getInstance();
    void initInventory(bool keepFilter);

    // Rebuilds the grid's cards from the hero inventory.
    void reloadInventory();

    // ---- Called by the lobby tutorial; 0 until the hero grid lands ----
    // The number of hero cards the grid shows.
    int getShownCardCount() const;
};
