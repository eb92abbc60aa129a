#include "modes/UIBattleLobby.h"

UIBattleLobby* UIBattleLobby::create() { return nullptr; }
void UIBattleLobby::ShowUI() {}
