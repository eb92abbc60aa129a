#pragma once
// The equipment screen of one hero (lobby tab 26): the hero's card and three slots, the selected
// slot's item, and the whole item inventory (at most 50 rows, all built up front). From it the player
// equips items ("equipitem"), promotes +5 items ("upgradeitem"), and goes to the equipment enchant
// (tab 27), the sale (tab 28) or the slot unlock (tab 31). Made per visit by the lobby.
//
// The screen keeps sequence ids only: the hero, the item of the equip confirmation and the listed
// item being promoted are looked up again at each use. Each request is followed through its own tag
// and the follow-ups its reply posts; a refused one leaves the screen as it was.

#include "engine/Layer.h"
#include "engine/TableView.h"
#include "engine/Types.h"
#include "engine/Vector.h"
#include "heroes/EquipKit.h"

namespace engine {
class LabelTTF;
class MenuItem;
class Sprite;
}  // namespace engine

struct TB_EQUIP;
struct stInvenCharacterInfo;
struct stInvenItemInfo;

class UIEquipManager : public engine::Layer,
                       public engine::TableViewDataSource,
                       public engine::TableViewDelegate {
public:
    static constexpr int kListTag = 11;
    static constexpr int kTableTag = 10;
    static constexpr int kRowTag = 12;
    static constexpr int kDetailTag = 13;
    static constexpr int kPopupTag = 15;
    static constexpr int kSlotTag = 20;  // + slot index 0..2: the slot's picture, button and highlight
    static constexpr int kMaxRows = 50;

    static UIEquipManager* create();
    ~UIEquipManager() override;
    const char* getTypeName() const override { return "UIEquipManager"; }

    // Builds the screen for the hero; a slot index 0..2 preselects slot index + 1. False without
    // the panel picture or a hero.
    bool showUI(stInvenCharacterInfo* hero, int slot);

    // Buttons.
    void clickCloseBtn(engine::Ref* sender);
    void clickSelectSell(engine::Ref* sender);
    void clickUpgradeBtn(engine::Ref* sender);
    void clickPromotionBtn(engine::Ref* sender);
    void clickEquipSlot(engine::Ref* sender);
    void clickOnEquipLockSlot(engine::Ref* sender);
    void onShowUnLockUI(engine::Ref* sender);
    void clickWearingEquip(engine::Ref* sender);
    void clickUpgradeEquip(engine::Ref* sender);
    void clickPromotionBtn_slot(engine::Ref* sender);
    void clickEquipOk(engine::Ref* sender);
    void clickEquipCancel(engine::Ref* sender);
    void clickWaringEquipOk(engine::Ref* sender);
    void clickSendPromotion(engine::Ref* sender);
    void destroyPopupLayer(engine::Ref* sender);

    // The waits, every frame while a request is out.
    void equipUpdate(float dt);
    void equipPromotionUpdate(float dt);

    // The list.
    void initTableView();
    void scrollViewDidScroll(engine::ScrollView* view) override;
    void scrollViewDidZoom(engine::ScrollView* view) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;

    // The shown hero, looked up again (null when it left the inventory).
    stInvenCharacterInfo* getHero() const;
    engine::Sprite* getPanel() const { return m_pPanel; }
    int getSelectedSlot() const { return m_nSelectedSlot; }
    int getPendingSlot() const { return m_nPendingSlot; }
    size_t getRowCount() const { return m_vecRows.size(); }
    engine::Node* getRow(size_t i) const { return i < m_vecRows.size() ? m_vecRows.at(i) : nullptr; }
    engine::MenuItem* getEnchantButton() const { return m_pEnchantBtn; }
    engine::MenuItem* getPromoteButton() const { return m_pPromoteBtn; }
    engine::Node* getPromotionLayer() const { return m_pPromotionLayer; }
    engine::Node* getSlotNode(int slot) const;

private:
    UIEquipManager() = default;

    void initButton();
    void initName();
    void initherocard();
    void initEquip();
    void buildSlot(int index);
    void contentsActive();
    void createTableView();
    engine::Node* makeCellData(int index);
    bool addDataList(int index);
    engine::Node* createEquipTableViewImage(stInvenItemInfo* item, int index);
    void showSlotDetail(int slot);
    void createWaringWearingEquip(const stInvenItemInfo* item, const TB_EQUIP* worn, int wornEnchant);
    void sendEquip();
    void createPromotion(stInvenItemInfo* item, int slot);
    void changeItemEffect(int index);
    void show_PromotionEffect();
    void finishPromotionEffect();
    void removeConfirm();
    void goToTab(int tab);
    void refuse(int text);
    void refuse(const std::string& text);
    // The item a row button carries (its user data holds the sequence id).
    static stInvenItemInfo* itemOf(engine::Ref* sender);

    engine::Size m_cellSize = engine::Size(635.f, 125.f);
    engine::Vector<engine::Node*> m_vecRows;  // retained, one per listed item
    engine::Node* m_pListLayer = nullptr;
    int m_nHeroSeq = 0;
    engine::Sprite* m_pPanel = nullptr;
    engine::LabelTTF* m_pCountLabel = nullptr;
    int m_nSelectedSlot = 0;   // 1..3, 0 while none
    int m_nChosenItemSeq = 0;  // the item of the equip confirmation
    int m_nPendingSlot = 0;    // the slot of the equip request, 0 while none
    engine::MenuItem* m_pEnchantBtn = nullptr;
    engine::MenuItem* m_pPromoteBtn = nullptr;
    engine::Node* m_pPromotionLayer = nullptr;
    engine::Node* m_pPromotionMenu = nullptr;
    int m_nPromoteItemSeq = 0;  // the listed item being promoted, 0 for the worn one
    int m_nPromoteSlot = 0;     // the worn slot being promoted
    net::ReplyWait m_equipWait;
    net::ReplyWait m_promoteWait;
};
