#include "modes/UI_Ext3Ready.h"

UI_Ext3Ready* UI_Ext3Ready::create() { return nullptr; }
bool UI_Ext3Ready::ShowUI() { return false; }
void UI_Ext3Ready::receiveSoulMemberPacket() {}
