#pragma once
// The event menu, lobby tab 14: one panel with a table of four fixed rows, the doors to the endless
// tower (tab 15), the PvP mode (tab 18), the daily soul dungeon (tab 21, with the gauge of today's
// entries out of 30) and a coming-soon row. It sends nothing and keeps nothing beyond its visit.

#include "engine/Layer.h"
#include "engine/TableView.h"
#include "engine/Types.h"
#include "engine/Vector.h"

namespace engine {
class Sprite;
}  // namespace engine

class UIBattleLobby : public engine::Layer,
                      public engine::TableViewDataSource,
                      public engine::TableViewDelegate {
public:
    static constexpr int kRows = 4;
    static constexpr int kDailySoulLimit = 30;
    static constexpr int kHolderTag = 11;
    static constexpr int kTableTag = 10;
    static constexpr int kTitleText = 55;
    static constexpr int kSoulLimitText = 5307;

    // Returned autoreleased; null on failure.
    static UIBattleLobby* create();
    ~UIBattleLobby() override;
    const char* getTypeName() const override { return "UIBattleLobby"; }

    // Builds the whole screen; it stays empty when its background cannot be made.
    void ShowUI();
    void ClickCloseBtn(engine::Ref* sender);
    // A row's tap: the sender's tag is the row number.
    void clickBattleContent(engine::Ref* sender);

    void update(float dt) override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void scrollViewDidScroll(engine::ScrollView* view) override;
    void scrollViewDidZoom(engine::ScrollView* view) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;

    engine::Sprite* getBackground() const { return m_pBackground; }
    engine::TableView* getTableView() const;
    const engine::Vector<engine::Node*>& getRows() const { return m_arrRows; }

private:
    UIBattleLobby() = default;
    void contentsActive();
    // Row number `row` (0..3); null when its slot picture cannot be made.
    engine::Node* createCellBattleMenu(int row);
    void addDailySoulGauge(engine::Node* slot);
    void tearDownTable();

    engine::Layer* m_pHolder = nullptr;
    engine::Vector<engine::Node*> m_arrRows;
    engine::Sprite* m_pBackground = nullptr;
};
