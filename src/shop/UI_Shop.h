#pragma once
// The older two-tab shop: a hero tab (premium and coupon draws, a gold row, the inventory extension)
// and a premium tab of four real-money packs. A plain class without state that builds the panel into
// a layer handed to it; the visible tab is only the visibility of the tagged nodes. No screen opens it.

#include "engine/Types.h"

namespace engine {
class Layer;
class Menu;
class Node;
class Ref;
class Sprite;
}  // namespace engine

class UI_Shop {
public:
    static constexpr int kHeroTab = 401, kZorelButton = 402, kHeroRows = 403;
    static constexpr int kZorelTab = 421, kHeroButton = 422, kZorelRows = 423;
    static constexpr int kDrawPrice = 30;

    UI_Shop() = default;
    ~UI_Shop() = default;

    void setShopContent(engine::Layer* layer, const engine::Point& point, bool zorelFirst);
    void titleContents(engine::Sprite* background, engine::Layer* layer);
    void contentSprite(engine::Sprite* background, engine::Layer* layer, bool zorelFirst);
    void contentActiveHero(engine::Sprite* background);
    void contentActiveZorel(engine::Sprite* background);
    void showHeroContents(engine::Node* background);
    void showZorelContents(engine::Node* background);

    void clickActiveHero(engine::Ref* sender);
    void clickActiveZorel(engine::Ref* sender);
    void clickCloseBtn(engine::Ref* sender);
    void clickBackBtn(engine::Ref* sender);
    void BuyHero_Zorel(engine::Ref* sender);
    void BuyHero_Gold(engine::Ref* sender);
    void BuyHero_coupon(engine::Ref* sender);
    void BuyHero_etc(engine::Ref* sender);
    void BuyZorel1(engine::Ref* sender);
    void BuyZorel2(engine::Ref* sender);
    void BuyZorel3(engine::Ref* sender);
    void BuyZorel4(engine::Ref* sender);

private:
    static void buyZorel(int product);
};
