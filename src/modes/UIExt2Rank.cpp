#include "modes/UIExt2Rank.h"

UIExt2Rank* UIExt2Rank::create() { return nullptr; }
void UIExt2Rank::ShowUI() {}
void UIExt2Rank::refreshRank() {}
void UIExt2Rank::showStaminaKeyUI(int, int) {}
