#pragma once
// The gold exchange popup: four built-in offers of premium currency for gold. No screen opens it.

#include <utility>
#include <vector>

#include "engine/Layer.h"

namespace engine {
class Menu;
class Node;
class Sprite;
}  // namespace engine

enum eEventType { kGoldEventPlain = 0, kGoldEventOnePlusOne = 1, kGoldEventNoGold = 2 };

class UI_GoldShop : public engine::Layer {
public:
    static constexpr int kZOrder = 2147483644;

    static UI_GoldShop* create();
    const char* getTypeName() const override { return "UI_GoldShop"; }
    void onExit() override;

    void sceneinit(engine::Node* parent);
    void ShowGoldShop();
    void OpenGoldShop();
    void setGoldContentsView(engine::Node* panel);
    engine::Menu* getGoldContetns(int type, int premium, int bonus, int gold, int tag);
    engine::Menu* setGoldContents(int premium, int bonus, int gold, int tag);
    engine::Menu* setGoldContents_OnePlusOne(int premium, int bonus, int gold, int tag);
    // Single precision on purpose: the 30-unit row's figure relies on 1.05 not being exact.
    static int getGold(int premium, int bonus, int type);
    void closeGoldShop();
    void clickCloseBtn(engine::Ref* sender);
    void clickGoldContents(engine::Ref* sender);

    const std::vector<std::pair<int, int>>& getOffers() const { return m_vecOffers; }

private:
    // The row picture with the icon, premium amount and bonus; null without the picture.
    engine::Sprite* makeRowPicture(int premium, int bonus);
    std::vector<std::pair<int, int>> m_vecOffers;  // (premium, gold) of each row shown
};
