#include "heroes/UIEquipUpgrade.h"

UIEquipUpgrade* UIEquipUpgrade::create() { return nullptr; }
bool UIEquipUpgrade::showUI(stInvenItemInfo*, stInvenCharacterInfo*) { return false; }
bool UIEquipUpgrade::showUI(stInvenCharacterInfo*, int) { return false; }
