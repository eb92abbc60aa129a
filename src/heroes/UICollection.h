#pragma once
// The collection book (lobby tab 11): every creature with a book group, in three books (1 kelvor
// heroes, 2 heroes, 3 monsters), each in groups under a title row, six cards a row, with the book's
// obtained / total counter. A lazy singleton that outlives the lobbies: each opening of the tab builds
// a new background (the previous one goes first) and the lobby tears the list down on every tab
// switch. Twelve rows are made at the start and up to twelve more each time the list reaches its end;
// made rows stay alive and move between table cells.

#include "core/GameEnums.h"
#include "engine/Layer.h"
#include "engine/TableView.h"
#include "engine/Types.h"
#include "engine/Vector.h"

namespace engine {
class LabelTTF;
class MenuItemToggle;
class Sprite;
}  // namespace engine

class UICollection : public engine::Layer,
                     public engine::TableViewDataSource,
                     public engine::TableViewDelegate {
public:
    static constexpr int kTableTag = 10;
    static constexpr int kListTag = 11;
    static constexpr int kFirstRows = 12;
    static constexpr int kRowsPerScroll = 12;
    static constexpr int kCardsPerRow = 6;
    static constexpr float kRowHeight = 142.f;
    static const int nKelvorHeroTitle[1];
    static const int nHeroTitle[9];
    static const int nCreatureTitle[12];

    static UICollection* getInstance();
    const char* getTypeName() const override { return "UICollection"; }

    // Builds the book at `position` and shows book 1; returns the book layer.
    engine::Node* setUIContents(const engine::Point& position);
    // Shows a book 1..3; any other value keeps the current book and counter and rebuilds the list.
    void selectTab(int book);
    void callbackSelectTab(engine::Ref* sender);
    void clickCloseBtn(engine::Ref* sender);
    void initTableView();

    void active_TableView();
    void createTableView();
    engine::Node* makeCellData();
    bool addDataList();
    engine::Node* createTitleImage(int group);
    engine::Node* createCollectCardImage(int tableId, bool obtained, bool mastered, int slot);

    void scrollViewDidScroll(engine::ScrollView* view) override;
    void scrollViewDidZoom(engine::ScrollView* view) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;

    int getCurrentBook() const { return m_nCurrentBook; }
    engine::Sprite* getBackground() const { return m_pBackground; }
    engine::TableView* getTableView() const;
    size_t getRowCount() const { return m_vecRows.size(); }
    engine::Node* getRow(size_t i) const { return i < m_vecRows.size() ? m_vecRows.at(i) : nullptr; }
    engine::LabelTTF* getCounter() const { return m_pCounter; }
    engine::MenuItemToggle* getTabToggle(int book) const;

private:
    UICollection() = default;
    int lastGroup() const;
    int groupTitle(int group) const;
    bool groupFull(int group, int n) const;
    static UICollection* m_sInstance;

    engine::Vector<engine::Node*> m_vecRows;
    engine::Node* m_pListLayer = nullptr;
    bool m_bBusy = false;
    engine::Size m_cellSize = engine::Size(690.f, 142.f);
    engine::Sprite* m_pBackground = nullptr;
    int m_nCurrentBook = UI_COLLECTION_TYPE_KELVOR;
    int m_nPosition = -1;  // next entry of the current group; -1: the next row is a title
    int m_nGroup = -1;
    engine::MenuItemToggle* m_pTab[3] = {};
    engine::LabelTTF* m_pCounter = nullptr;
};
