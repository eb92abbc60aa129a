#pragma once
// The stage item shop (lobby tab 6), the first screen between a stage on the world map and its
// battle: the stage's title and winnable creatures and ten battle-item tiles. Choosing a tile holds
// its price back from the shown balances at once; OK hands the choice to the helper choice (tab 7),
// Cancel gives the held prices back and returns to the world map. Built per visit by the lobby and
// released when the lobby switches tabs.
//
// The hold has one record: the game state's chosen list (GameDataMgr::pushUseStageItem). Every
// tile choice and un-choice is mirrored there at once, so a hold outlives the screen however the
// road is left, and the lobby gives it back exactly once (see LobbyLayer::changeContentLayerWithMenuIndex).
// Building the screen gives a standing hold back first and then holds the stored list again.
//
// Shared with the tower's item shop: the tile (iteminfo_StageShop), the balance check
// (checkGold), its refusal popup (refuseHold) and the limit of eight (refuseOverStartLimit).

#include <vector>

#include "engine/Layer.h"
#include "engine/Types.h"

namespace engine {
class LabelTTF;
class Sprite;
}  // namespace engine

class iteminfo_StageShop;
struct TB_STORE;

class UI_StageShop : public engine::Layer {
public:
    static constexpr int kSlots = 10;
    static constexpr int kFirstStoreId = 101;
    // A start request carries at most eight items: a ninth choice is refused with this text,
    // formatted with the limit.
    static constexpr int kMaxStartItems = 8;
    static constexpr int kTooManyItemsText = 5344;
    static constexpr int kNoGoldText = 5346;
    static constexpr int kNoPremiumText = 5347;
    static constexpr int kNothingToBuyText = 5345;
    static constexpr int kNoItemText = 5343;
    static constexpr int kDetailText = 5406;
    static constexpr int kTabWorldMap = 2;
    static constexpr int kTabHelper = 7;

    static UI_StageShop* create();
    bool init() override;
    const char* getTypeName() const override { return "UI_StageShop"; }
    void onExit() override;
    void ccTouchesEnded(const engine::TouchSet& touches, engine::Event* event) override;

    // The lobby's calls after adding the screen.
    void setBGPosition(const engine::Point& point);
    void setTitleNmae(int stage);
    void initRewardCreatureUI(int stage);
    // The owned counts (no tile shows them).
    void reloadUI();
    void resetItemCount();

    void CallbackOK(engine::Ref* sender);
    void CallbackCancel(engine::Ref* sender);
    // Buys the item of the info panel, the sender's tag as the count; no button is bound to it.
    void callbackBuyItem(engine::Ref* sender);

    // ---- The hold, shared by the item shops ----
    // Gives the tile's price back when it is chosen, else holds it back; false (nothing written)
    // when a hold would take a balance below 0. Shows both balances on the lobby's status bar.
    // Never changes the tile's choice.
    static bool checkGold(const iteminfo_StageShop* tile);
    bool checkGold(int slot);
    // The popup of a refused hold: text 5346 when gold would fall below 0, else 5347.
    static void refuseHold(engine::Node* screen, const iteminfo_StageShop* tile);
    // True (with the popup of text 5344) when `chosen` items already fill a start request.
    static bool refuseOverStartLimit(engine::Node* screen, int chosen);
    // A one-button popup of `text` on the lobby (or on `screen` without one).
    static void popupOn(engine::Node* screen, const std::string& text);

    // Gives back every held price (through the game state's list) and keeps the tiles as they are;
    // the list goes back to the ids it held when the screen was built, nothing held.
    void cancelSelectItem();
    // Gives a standing hold back and chooses the stored list's items again.
    void initSelectItem();
    // Shows the row in the info panel, or nothing for null.
    void selectitem(const TB_STORE* row);

    iteminfo_StageShop* getTile(int slot) const;
    engine::Sprite* getBackground() const { return m_pBackground; }
    engine::LabelTTF* getNameLabel() const { return m_pNameLabel; }
    engine::LabelTTF* getDescLabel() const { return m_pDescLabel; }
    engine::Sprite* getInfoIcon() const { return m_pInfoIcon; }
    int getShownStoreID() const { return m_nShownStoreID; }
    size_t getRewardPageCount() const { return m_vecRewardPages.size(); }

private:
    UI_StageShop() = default;
    void initUI();
    void addButtons();
    engine::Node* createRewardCreature(int creatureId, int slot);
    void chooseAt(const engine::Point& local);

    iteminfo_StageShop* m_pItem[kSlots] = {};
    engine::Sprite* m_pBackground = nullptr;
    engine::LabelTTF* m_pNameLabel = nullptr;
    engine::LabelTTF* m_pDescLabel = nullptr;
    engine::Sprite* m_pInfoIcon = nullptr;
    int m_nShownStoreID = 0;
    std::vector<engine::Node*> m_vecRewardPages;  // children of the background
    std::vector<int> m_vecStoredItems;            // the chosen list as the visit found it
};
