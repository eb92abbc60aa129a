#include "heroes/InventoryMgr.h"

InventoryMgr* InventoryMgr::getInstance() { return nullptr; }
void InventoryMgr::initInventory(bool) {}
