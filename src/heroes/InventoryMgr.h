#pragma once
// The shared hero grid of the hero screens, a singleton. Only what the server client calls so far;
// the hero grid fills it.

class InventoryMgr {
public:
    static InventoryMgr* getInstance();

    // Rebuilds the grid's cards from the hero inventory.
    void reloadInventory();
};
