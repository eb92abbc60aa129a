#pragma once
// The equipment sale screen (lobby tab 28): the item inventory fifty rows a page; the player marks
// up to ten items, sees their running sale total and sells them ("itemsell"). A sort popup offers
// three keys and a toggle flips the direction. The lobby makes one with its constructor, owns it for
// its life, adds what setUIContents returns for each opening and calls initTableView on every tab
// switch. Each opening builds on a new background (the previous one goes first) and starts with
// nothing marked; marks survive sorting, direction flips and page turns, and rows rebuilt then show
// them.

#include <vector>

#include "engine/Layer.h"
#include "engine/TableView.h"
#include "engine/Types.h"
#include "engine/Vector.h"
#include "heroes/EquipKit.h"

namespace engine {
class LabelAtlas;
class MenuItemSprite;
class MenuItemToggle;
class Sprite;
}  // namespace engine

class UI_ItemSell : public engine::Layer,
                    public engine::TableViewDataSource,
                    public engine::TableViewDelegate {
public:
    static constexpr int kTableTag = 10;
    static constexpr int kButtonTag = 100001;
    static constexpr int kButtonOnTag = 100002;
    static constexpr int kMarkTag = 101;
    static constexpr int kRowsPerPage = 50;
    static constexpr int kMaxMarked = 10;

    UI_ItemSell() = default;
    ~UI_ItemSell() override = default;
    const char* getTypeName() const override { return "UI_ItemSell"; }

    // Builds an opening around `point` and returns the screen.
    engine::Node* setUIContents(const engine::Point& point);
    void initTableView();

    void callbackOK(engine::Ref* sender);
    void callbackBtnSort(engine::Ref* sender);
    void callbackBtnDetailSort(engine::Ref* sender);
    void callbackBtnUpDown(engine::Ref* sender);
    void clickCloseBtn(engine::Ref* sender);

    // Marks or unmarks the item of a row (a row tap).
    void toggleMark(int sequenceId);

    void update(float dt) override;
    void scrollViewDidScroll(engine::ScrollView* view) override;
    void scrollViewDidZoom(engine::ScrollView* view) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;

    engine::Sprite* getBackground() const { return m_pBackground; }
    engine::TableView* getTableView() const;
    int getPage() const { return m_nPage; }
    int getTotal() const { return m_nTotal; }
    bool isWaiting() const { return m_bWaiting; }
    const std::vector<int>& getMarked() const { return m_vecMarked; }
    size_t getRowCount() const { return m_vecRows.size(); }
    engine::Node* getRow(size_t i) const { return i < m_vecRows.size() ? m_vecRows.at(i) : nullptr; }
    engine::LabelAtlas* getTotalLabel() const { return m_pTotalLabel; }
    engine::Node* getSortPopup() const { return m_pSortPopup; }

private:
    void contentActive();
    void fillPage();
    engine::Node* makeCellData(int i);
    engine::Node* createItemCell(int i);
    // The marked look of a row's slot picture.
    static void showMarked(engine::Node* slot, bool marked);
    void showTotal();
    void rebuildList();
    void sortBy(int type);

    engine::Sprite* m_pBackground = nullptr;
    engine::Node* m_pListLayer = nullptr;
    int m_nPage = 0;
    int m_nItemCount = 0;
    engine::Vector<engine::Node*> m_vecRows;
    bool m_bPaging = false;
    engine::MenuItemToggle* m_pUpDown = nullptr;
    unsigned char m_nDirection = 0;  // 0 descending, 1 ascending
    engine::MenuItemSprite* m_pSortBtn = nullptr;
    engine::Node* m_pSortPopup = nullptr;
    engine::LabelAtlas* m_pTotalLabel = nullptr;
    int m_nTotal = 0;
    bool m_bWaiting = false;
    std::vector<int> m_vecMarked;  // item sequence ids in the order marked
    bool m_bInitialised = false;
    net::ReplyWait m_saleWait;
};
