// The shared hero grid (waiting for the hero screens; see docs/pending.md).

#include "heroes/InventoryMgr.h"

InventoryMgr* InventoryMgr::getInstance() { return nullptr; }
void InventoryMgr::initInventory(bool) {}
void InventoryMgr::reloadInventory() {}
