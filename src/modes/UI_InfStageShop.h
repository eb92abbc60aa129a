#pragma once
// The tower's item shop, lobby tab 17, the last screen before a run: ten battle-item tiles over the
// infinity-store table, the tower keys with their refill clock, the tower's three leaders and the
// player's own entry, and the start: with a key, or without one for 5 of the premium currency.
//
// The hold lives in the chosen tiles: choosing a tile holds its price back from the shown balances
// at once (UI_StageShop::checkGold), un-choosing gives it back, and leaving the screen gives every
// held price back once, unless the start it sent is out or was accepted (the server has the
// prices then). The tower's chosen list in the game state is written only by the start press; the
// next visit chooses those items again and holds their prices anew.

#include <cstdint>

#include "engine/Layer.h"
#include "engine/Types.h"
#include "modes/EventKeyDisplay.h"

namespace engine {
class LabelTTF;
class Sprite;
}  // namespace engine

class Infiteminfo_StageShop;
class UIRankViewRow;
struct TB_STORE;

class UI_InfStageShop : public engine::Layer {
public:
    static constexpr int kSlots = 10;
    static constexpr int kFirstStoreId = 101;
    static constexpr int kPremiumStartPrice = 5;
    static constexpr int kPayToStartText = 5169;
    static constexpr int kTooPoorToStartText = 5170;
    static constexpr int kTitleText = 5342;
    static constexpr int kReadyTab = 16;

    // Builds the whole screen; returned autoreleased, null on failure.
    static UI_InfStageShop* create();
    ~UI_InfStageShop() override;
    bool init() override;
    const char* getTypeName() const override { return "UI_InfStageShop"; }
    // Leaving the running scene: gives the held prices back (see above), then removes everything.
    void onExit() override;
    void ccTouchesEnded(const engine::TouchSet& touches, engine::Event* event) override;

    // Places the background (the lobby's call after adding the screen).
    void setBGPosition(const engine::Point& point);
    void showStaminaKeyUI(int keys, int refillSeconds);
    // A title label on the background; the screen does not call it.
    void setTitleName();
    // The owned counts (no tile shows them).
    void reloadUI();

    // The start button, and the OK of the question whether to start for premium currency.
    void ClickNextBtn(engine::Ref* sender);
    void ClickZorelNextBtn(engine::Ref* sender);
    // Close: back to the tower's ready screen.
    void CallbackCancel(engine::Ref* sender);
    // Buys the item of the info panel, the sender's tag as the count; no button is bound to it.
    void callbackBuyItem(engine::Ref* sender);

    // Gives back the price of every chosen tile; the tiles stay chosen.
    void cancelSelectItem();
    // Chooses the tower list's items again, holding their prices back; stops at the first that
    // cannot be paid.
    void initSelectItem();
    // Shows the row in the info panel, or nothing for null.
    void selectitem(const TB_STORE* row);

    Infiteminfo_StageShop* getTile(int slot) const;
    engine::Sprite* getBackground() const { return m_pBackground; }
    engine::LabelTTF* getNameLabel() const { return m_pNameLabel; }
    engine::LabelTTF* getDescLabel() const { return m_pDescLabel; }
    int getShownStoreID() const { return m_nShownStoreID; }
    const EventKeyDisplay& getKeyDisplay() const { return m_keys; }
    UIRankViewRow* getRankRow() const { return m_pRankRow; }
    bool isStartSent() const { return m_bStartSent != 0; }

private:
    UI_InfStageShop() = default;
    void initUI();
    void addInfoPanel();
    void addRankRow();
    void addButtons();
    void chooseAt(const engine::Point& local);
    int chosenCount() const;
    // Sends the start with the tower list; false when the guard refused it.
    bool sendStart(bool premium);
    // Whether leaving now gives the held prices back.
    bool givesBackOnLeave() const;

    Infiteminfo_StageShop* m_pItem[kSlots] = {};
    engine::Sprite* m_pBackground = nullptr;
    engine::LabelTTF* m_pNameLabel = nullptr;
    engine::LabelTTF* m_pDescLabel = nullptr;
    engine::Sprite* m_pInfoIcon = nullptr;
    int m_nShownStoreID = 0;
    EventKeyDisplay m_keys;
    uint8_t m_bStartSent = 0;
    uint64_t m_nStartSerial = 0;  // the "ext1gamestart" request sent from here
    UIRankViewRow* m_pRankRow = nullptr;
};
