#pragma once
// The gift-card event button: the coupon count on an event picture; a tap opens the won-card list.
// No screen places it (the lobby keeps an empty slot).

#include "engine/Layer.h"
#include "engine/Types.h"

namespace engine {
class LabelTTF;
}

class UI_GiftCard : public engine::Layer {
public:
    static constexpr int kListTag = 14;

    static UI_GiftCard* createUI();
    const char* getTypeName() const override { return "UI_GiftCard"; }

    // Builds the button with its top-left corner at `point`.
    void showUI(const engine::Point& point);
    void setCouponCount(int n);
    // Its own count and, with the list open, the list's count and rows from the game state.
    void resetCouponCount();
    void clickEvent(engine::Ref* sender);

    engine::LabelTTF* getCountLabel() const { return m_pCountLabel; }

private:
    engine::LabelTTF* m_pCountLabel = nullptr;
};
