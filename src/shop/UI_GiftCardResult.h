#pragma once
// The outcome of a gift-card draw: a treasure box that shakes, bursts open and shows the gift.

#include "engine/Layer.h"
#include "engine/Types.h"

namespace engine {
class Sprite;
}

class UI_GiftCardResult : public engine::Layer {
public:
    static constexpr int kBoxTag = 3;

    static UI_GiftCardResult* createUI();
    const char* getTypeName() const override { return "UI_GiftCardResult"; }

    // With `won`, `value` is a gift-event index; otherwise a gift id. Centred on `centre`.
    void showUI(bool won, int value, const engine::Point& centre);
    void clickExitBtn(engine::Ref* sender);
    void openTreasure();
    void showgift();

    engine::Sprite* getBackground() const { return m_pBackground; }
    engine::Sprite* getBoxHolder() const { return m_pBoxHolder; }

private:
    engine::Sprite* m_pBackground = nullptr;
    engine::Sprite* m_pBoxHolder = nullptr;
};
