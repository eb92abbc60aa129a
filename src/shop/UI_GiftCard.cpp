#include "shop/UI_GiftCard.h"

// Called by the lobby; waiting for the gift-card screens.
void UI_GiftCard::resetCouponCount() {}
