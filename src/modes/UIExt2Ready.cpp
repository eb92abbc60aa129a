#include "modes/UIExt2Ready.h"

UIExt2Ready* UIExt2Ready::create() { return nullptr; }
void UIExt2Ready::ShowUI() {}
void UIExt2Ready::showMyRankData() {}
void UIExt2Ready::showStaminaKeyUI(int, int) {}
