#include "shop/UI_GiftCardBarCodeInfo.h"

// Called by the lobby; waiting for the gift-card screens.
UI_GiftCardBarCodeInfo* UI_GiftCardBarCodeInfo::createUI() { return nullptr; }
void UI_GiftCardBarCodeInfo::showUI(int, const engine::Point&) {}
