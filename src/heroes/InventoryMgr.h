#pragma once
// The one grid of hero cards of the hero-picking screens, a lazy singleton never freed. It lays the
// game state's hero inventory, in its current order and through an optional filter, into rows of
// small hero cards inside a vertical table view, prepares rows ten at a time and hands every card
// click to the screen that asked for the grid. The screens sort the inventory and then reload.
//
// The grid layer it hands out belongs to the screen's node tree; the rows are retained here and
// moved between table cells, so cards are made once per teardown. The card list only points at
// cards of those rows and is emptied at teardown.

#include <vector>

#include "engine/Layer.h"
#include "engine/TableView.h"
#include "engine/Types.h"
#include "ui/widgets/SpriteHeroCard.h"

struct stInvenCharacterInfo;
namespace engine {
class LabelTTF;
}

// The hero filter: a hero passes when every used condition holds. The screens fill one and hand
// it to the grid (setInventorCondition), which owns it from then on.
struct InventoryCondition {
    bool bPartyUse = false;
    bool bParty = false;
    bool bEnchantUse = false;
    int nEnchant = 0;  // at least
    bool bLevelUse = false;
    int nLevel = 0;  // at least
    bool bGradeUse = false;
    int nGrade = 0;
    bool bExcludeUse = false;
    int nExcludeSequence = 0;
    bool bTableUse = false;
    int nTableID = 0;
    bool bInUseUse = false;
    bool bInUse = false;
};

class InventoryMgr : public engine::Layer,
                     public engine::TableViewDataSource,
                     public engine::TableViewDelegate {
public:
    enum eINVENTYPE { kInvenNormal = 0, kInvenUnlockSlot = 1 };
    static constexpr int kTableTag = 10;
    static constexpr int kCellRowTag = 11;
    static constexpr int kCardTagBase = 100;
    static constexpr int kRowsPerBatch = 10;
    static constexpr float kCardWidth = 115.f;
    static constexpr float kCardHeight = 141.f;
    static constexpr int kTutorialTableID = 10;  // the one hero the party lesson lets the player tap

    static InventoryMgr* getInstance();

    // The new grid layer, not attached yet: the screen adds it. Prepares the first ten rows.
    engine::Layer* createInventory(const engine::Size& size, bool keep, bool toggleMode,
                                   engine::SEL_MenuHandler selector, engine::Ref* target, int gapX, int gapY,
                                   int kind, int selectLimit, int toggleKind);
    // Tears the grid down; with false the filter goes as well.
    void initInventory(bool keepCondition);
    // Rebuilds the grid in place with the same settings and filter (nothing without an attached grid).
    void reloadInventory();
    void initInventorCondition();
    // Takes ownership of `condition` (the previous one is freed); null removes the filter.
    void setInventorCondition(InventoryCondition* condition);
    const InventoryCondition* getInventorCondition() const { return m_pCondition; }
    bool checkLimitCondition(const stInvenCharacterInfo* hero) const;
    SpriteHeroCard* getSpriteHeroCardWithSequenceID(int seq) const;
    engine::Layer* getInventoryLayer() const { return m_pInventoryLayer; }
    void setInventoryLayer(engine::Layer* layer) { m_pInventoryLayer = layer; }
    engine::TableView* getTableView() const;

    int getCardsMade() const { return m_nCardCount; }
    int getRowCount() const { return static_cast<int>(m_vecRows.size()); }
    int getCardsPerRow() const { return m_nCardsPerRow; }
    const engine::Size& getCellSize() const { return m_sizeCell; }
    const std::vector<SpriteHeroCard*>& getCards() const { return m_vecCards; }
    bool isBusy() const { return m_bBusy; }

    // Table view.
    void scrollViewDidScroll(engine::ScrollView* view) override;
    void scrollViewDidZoom(engine::ScrollView* view) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;

private:
    InventoryMgr() = default;
    void createTableView(engine::Layer* layer, const engine::Size& size);
    // Up to `count` row layers from the next inventory index; how many were made.
    int addDataList(int count);
    // One row layer; `party` holds the sequence id of each party slot's hero, -1 for none.
    bool makeCellData(const int (&party)[5]);
    bool checkEmptyInventory() const;
    void showEmptyImage();
    void buildGrid();

    int m_nNextIndex = 0;
    int m_nCardCount = 0;
    std::vector<engine::Layer*> m_vecRows;  // retained
    engine::Layer* m_pInventoryLayer = nullptr;
    bool m_bBusy = false;
    engine::Size m_sizeGrid;
    engine::Size m_sizeCell;
    int m_nCardsPerRow = 0;
    int m_nGapX = 0;
    int m_nGapY = 0;
    engine::SEL_MenuHandler m_pSelector = nullptr;
    engine::WeakRef<> m_pTarget;  // the screen owns the grid layer
    bool m_bKeep = false;
    bool m_bToggleMode = false;
    int m_nSelectLimit = SpriteHeroCard::kDefaultSelectLimit;
    int m_nToggleKind = 0;
    std::vector<SpriteHeroCard*> m_vecCards;
    InventoryCondition* m_pCondition = nullptr;
    int m_nKind = kInvenNormal;
};
