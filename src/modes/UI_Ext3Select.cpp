#include "modes/UI_Ext3Select.h"

UI_Ext3Select* UI_Ext3Select::create() { return nullptr; }
void UI_Ext3Select::ShowUI() {}
