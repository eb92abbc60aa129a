#include "heroes/UI_Enchant.h"

UI_Enchant* UI_Enchant::create(int, int) { return nullptr; }

// Called by the lobby tutorial.
void UI_Enchant::addTutorialFinger(bool, float, float) {}
void UI_Enchant::clickInventory(engine::Ref*) {}
