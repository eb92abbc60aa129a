#include "modes/UI_Ext3AddHero.h"

UI_Ext3AddHero* UI_Ext3AddHero::create() { return nullptr; }
bool UI_Ext3AddHero::ShowUI(bool) { return false; }
