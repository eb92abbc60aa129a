#include "modes/UI_InfStageShop.h"

UI_InfStageShop* UI_InfStageShop::create() { return nullptr; }
void UI_InfStageShop::setBGPosition(const engine::Point&) {}
void UI_InfStageShop::showStaminaKeyUI(int, int) {}
