#include "modes/UIExt1Ready.h"

UIExt1Ready* UIExt1Ready::create() { return nullptr; }
void UIExt1Ready::ShowUI() {}
void UIExt1Ready::showMyRankData() {}
void UIExt1Ready::showStaminaKeyUI(int, int) {}
