#pragma once
// The gift-card list. Only the member the lobby calls, with an empty body; see docs/pending.md.

#include "engine/Layer.h"

class UI_GiftCard : public engine::Layer {
public:
    // Shows the coupon count anew.
    void resetCouponCount();
};
