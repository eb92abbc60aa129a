// The shared hero grid (waiting for the hero screens; see docs/pending.md).

#include "heroes/InventoryMgr.h"

InventoryMgr* InventoryMgr::getInstance() { return nullptr; }
void InventoryMgr::initInventory(bool) {}
void InventoryMgr::reloadInventory() {}

// Called by the lobby tutorial.
int InventoryMgr::getShownCardCount() const { return 0; }
