/*
 * Declares a hero selling layer that keeps the chosen sort and the running gold total as private
 * state and gives other code read access through inline getters.
 */
#pragma once
// The hub's hero selling screen: up to ten heroes ticked in the hero grid, their gold totalled,
// sold with one "cardsell".

#include "engine/Layer.h"

struct stInvenCharacterInfo;
namespace engine {
class LabelAtlas;
class Menu;
}  // namespace engine

class UI_CancelHero : public engine::Layer {
public:
    static constexpr int kSellLimit = 10;

    static UI_CancelHero* createCancellHero();
    ~UI_CancelHero() override;
    const char* getTypeName() const override { return "UI_CancelHero"; }

    void setUIContents();
    void initUIData(bool withGrid);
    // Static, so the price comes from the hero passed in and not from the screen's running total.
    static int getSellgold(const stInvenCharacterInfo* hero);
    void calculateGold(const stInvenCharacterInfo* hero, bool add);
    void setSellGoldFont(int n);
    void updateInventorySizeFont(int count);
    void sendSellCardData();
    void select_sortMenu(int sort);

    void clickinventorySellCard(engine::Ref* sender);
    void clickSellBtn(engine::Ref* sender);
    void clickCancelBtn(engine::Ref* sender);
    void clickCloseBtn(engine::Ref* sender);
    void clickSortMenuBtn(engine::Ref* sender);
    void clickSortBtn(engine::Ref* sender);

    int getTotalGold() const { return m_nTotalGold; }
    int getSort() const { return m_nSort; }
    engine::LabelAtlas* getGoldLabel() const { return m_pGoldLabel; }
    engine::LabelAtlas* getCountLabel() const { return m_pCountLabel; }

private:
    // Private, so outside code has to obtain the screen through createCancellHero.
    UI_CancelHero() = default;

    // The empty braces set all five pointers to null, so an entry can be tested before its button
    // exists.
    engine::Menu* m_pSortMenu[5] = {};
    int m_nSort = 0;
    engine::LabelAtlas* m_pGoldLabel = nullptr;
    engine::LabelAtlas* m_pCountLabel = nullptr;
    int m_nTotalGold = 0;
};
