#include "shop/UI_GiftCardResult.h"

// Called by the lobby; waiting for the gift-card screens.
UI_GiftCardResult* UI_GiftCardResult::createUI() { return nullptr; }
void UI_GiftCardResult::showUI(bool, int, const engine::Point&) {}
