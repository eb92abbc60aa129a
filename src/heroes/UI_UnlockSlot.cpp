#include "heroes/UI_UnlockSlot.h"

UI_UnlockSlot* UI_UnlockSlot::create() { return nullptr; }
void UI_UnlockSlot::showUI(stInvenCharacterInfo*, const engine::Point&) {}
