#include "heroes/UIEquipManager.h"

UIEquipManager* UIEquipManager::create() { return nullptr; }
bool UIEquipManager::showUI(stInvenCharacterInfo*, int) { return false; }
