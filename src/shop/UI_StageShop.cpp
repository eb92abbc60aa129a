#include "shop/UI_StageShop.h"

UI_StageShop* UI_StageShop::create() { return nullptr; }
void UI_StageShop::setBGPosition(const engine::Point&) {}
void UI_StageShop::setTitleNmae(int) {}
void UI_StageShop::initRewardCreatureUI(int) {}
void UI_StageShop::reloadUI() {}
