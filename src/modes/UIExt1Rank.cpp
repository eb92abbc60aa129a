#include "modes/UIExt1Rank.h"

UIExt1Rank* UIExt1Rank::create() { return nullptr; }
void UIExt1Rank::ShowUI() {}
void UIExt1Rank::refreshRank() {}
void UIExt1Rank::showStaminaKeyUI(int, int) {}
