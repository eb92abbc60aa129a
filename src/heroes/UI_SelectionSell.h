#pragma once
// The hero selection-sell screen of lobby tab 25: up to ten heroes ticked in the shared hero grid
// (the grid's cards keep the ticks in the game state's toggled-hero list), their running sale
// total, and one "cardsell" after a confirmation (and a warning for a hero above grade 4). The
// screen waits for its own request and the hero-inventory refresh its reply asks for.

#include <cstdint>

#include "engine/Layer.h"
#include "net/ReplyWait.h"

class BlockLayer;
namespace engine {
class LabelAtlas;
class MenuItemSprite;
class MenuItemToggle;
}  // namespace engine

class UI_SelectionSell : public engine::Layer {
public:
    static constexpr int kSellLimit = 10;

    // Null when the layer cannot be made; a missing background leaves the screen empty.
    static UI_SelectionSell* create();
    bool init() override;
    ~UI_SelectionSell() override;
    const char* getTypeName() const override { return "UI_SelectionSell"; }

    void onEnterTransitionDidFinish() override;
    void update(float dt) override;

    void setTopContents(engine::Node* background);
    void setMainContents(engine::Node* background);

    void callbackAccountGold(engine::Ref* sender);
    void callbackBtnItemSell(engine::Ref* sender);
    void callbackBtnOk(engine::Ref* sender);
    void waring_HighCostCard(engine::Ref* sender);
    void callbackBtnCancel(engine::Ref* sender);
    void callbackBtnExit(engine::Ref* sender);
    void callbackBtnSort(engine::Ref* sender);
    void callbackBtnDetailSort(engine::Ref* sender);
    void callbackBtnUpDown(engine::Ref* sender);

    int getTotal() const { return m_nTotal; }
    bool isWaiting() const { return m_bWaiting; }
    bool isAscending() const { return m_bAscending; }
    engine::Node* getPopup() const;
    engine::LabelAtlas* getTotalLabel() const { return m_pTotalLabel; }
    engine::Node* getBackground() const { return m_pBackground; }

private:
    UI_SelectionSell() = default;
    void send();
    void removePopup();

    engine::MenuItemToggle* m_pDirection = nullptr;
    bool m_bAscending = true;
    engine::MenuItemSprite* m_pSortBtn = nullptr;
    BlockLayer* m_pPopup = nullptr;
    engine::LabelAtlas* m_pTotalLabel = nullptr;
    int m_nTotal = 0;
    bool m_bWaiting = false;
    net::ReplyWait m_wait;
    engine::Node* m_pBackground = nullptr;
};
