// The shared hero grid (waiting for the hero screens; see docs/pending.md).

#include "heroes/InventoryMgr.h"

InventoryMgr* InventoryMgr::getInstance() {
    static InventoryMgr* instance = new InventoryMgr();
    return instance;
}

void InventoryMgr::reloadInventory() {}
