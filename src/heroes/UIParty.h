#pragma once
// The hub's party editor: five slot cards (tags 50..54, 50 the leader) filled from the hero grid,
// swapped by two taps, saved with "partyplace". An empty card beside the grid, flagged as the
// party-remove card, takes the selected member out. Slots keep sequence ids; grid cards are found
// again by id because sorts and inventory replies rebuild the grid.

#include "engine/Layer.h"

class SpriteHeroCard;
namespace engine {
class Menu;
}  // namespace engine

class UIParty : public engine::Layer {
public:
    static constexpr int kLeaderTag = 50;
    static constexpr int kNoSlot = 55;
    // The tag that flags the party-remove card; grid cards carry 100 and up.
    static constexpr int kPartyRemoveTag = 56;

    static UIParty* createPartyUI();
    ~UIParty() override;
    const char* getTypeName() const override { return "UIParty"; }

    void initUIData(bool withGrid);
    void clickHeroCard(engine::Ref* sender);
    // A grid card, or the party-remove card.
    void clickPartyInventory(engine::Ref* sender);
    // Expels the selected slot's hero (never the leader's).
    void expelSelected();
    void clickPartyMemberSave(engine::Ref* sender);
    void clickPartyMemberCancel(engine::Ref* sender);
    void clickCloseBtn(engine::Ref* sender);
    void clickSortMenuBtn(engine::Ref* sender);
    void clickSortBtn(engine::Ref* sender);

    SpriteHeroCard* getSlotCard(int i) const { return i >= 0 && i < 5 ? m_pSlot[i] : nullptr; }
    SpriteHeroCard* getRemoveCard() const { return m_pRemoveCard; }
    int getSlotSeq(int i) const { return i >= 0 && i < 5 ? m_nSeq[i] : 0; }
    int getSelected() const { return m_nSelected; }
    int getSort() const { return m_nSort; }

private:
    UIParty() = default;
    void initPartyLayer();
    void showSlot(int i);
    void setBadge(int seq, bool on, int slot);
    void clearSelection();
    // The grid's badges for the slots again, after the grid was rebuilt from the saved party.
    void rebadge();

    SpriteHeroCard* m_pSlot[5] = {};
    SpriteHeroCard* m_pRemoveCard = nullptr;
    engine::Menu* m_pSortMenu[5] = {};
    int m_nSort = 0;
    int m_nSelected = kNoSlot;
    int m_nTarget = kNoSlot;
    int m_nSeq[5] = {};
};
