#pragma once
// The won gift cards, ten to a page, each with a button to its barcode, and the draw button that
// spends a coupon. Opened only by the gift-card button; the world map ignores touches meanwhile.

#include "engine/Layer.h"
#include "engine/TableView.h"
#include "engine/Vector.h"

namespace engine {
class LabelTTF;
class Menu;
class Sprite;
}  // namespace engine

class UI_GiftCardList : public engine::Layer,
                        public engine::TableViewDataSource,
                        public engine::TableViewDelegate {
public:
    static constexpr int kPageSize = 10;
    static constexpr int kHolderTag = 11;
    static constexpr int kTableTag = 10;

    static UI_GiftCardList* createUI();
    ~UI_GiftCardList() override;
    const char* getTypeName() const override { return "UI_GiftCardList"; }

    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    void scrollViewDidScroll(engine::ScrollView* view) override;
    void scrollViewDidZoom(engine::ScrollView* view) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    engine::Size cellSizeForTable(engine::TableView* table) override;

    // Builds the list centred on the screen while a child of `parent`; false without its background.
    bool showUI(engine::Node* parent);
    void setCouponCount(int n);
    // Tears the table down and builds page 0 again.
    void refreshList();
    void clickExitBtn(engine::Ref* sender);
    void clickCoupon(engine::Ref* sender);
    void clickListItem(engine::Ref* sender);

    int getPage() const { return m_nPage; }
    size_t getCellCount() const { return m_vecCells.size(); }
    engine::Node* getCell(size_t i) const { return m_vecCells.at(i); }
    engine::TableView* getTableView() const;
    engine::Menu* getDrawMenu() const { return m_pDrawMenu; }

private:
    void contentsActive();
    // Cells 0..9 of the current page, stopping at the first card without a row.
    void buildPage();
    engine::Node* createCellMenu(int i);
    void turnPage(int step, bool toStart);

    engine::LabelTTF* m_pCountLabel = nullptr;
    engine::Sprite* m_pBackground = nullptr;
    engine::Layer* m_pHolder = nullptr;
    engine::Vector<engine::Node*> m_vecCells;  // retained
    bool m_bPaging = false;
    int m_nPage = 0;
    int m_nWonCount = 0;
    engine::Menu* m_pDrawMenu = nullptr;
};
