#include "shop/UI_GroupGotcha.h"

UI_GroupGotcha* UI_GroupGotcha::create() { return nullptr; }
void UI_GroupGotcha::createCardUI(const int*) {}
