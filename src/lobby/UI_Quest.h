#pragma once
// The quest list, lobby tab 24: four categories on four tabs, one row per quest with its title,
// description, reward and state (progress bar, claim button or completed stamp), and the claim of a
// finished quest ("questreward"). It never changes quest data: the lobby builds a fresh screen after
// every quest reply (LobbyLayer::createQuestUI) from GameDataMgr and TB_QUEST.

#include "engine/Layer.h"
#include "engine/TableView.h"
#include "engine/Types.h"
#include "engine/Vector.h"

namespace engine {
class MenuItemToggle;
class Sprite;
}  // namespace engine

struct stQuestInfo;

class UI_Quest : public engine::Layer, public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
    static constexpr int kCategories = 4;
    static constexpr int kRowsPerPage = 50;
    static constexpr int kTableTag = 10;
    static constexpr int kContainerTag = 11;
    static constexpr int kNewBadgeTag = 100001;
    static constexpr int kTitleText = 163;
    static constexpr int kClaimText = 88;
    static constexpr int kNoQuestText = 5364;
    static constexpr int kInventoryFullText = 5365;
    static constexpr int kItemsFullText = 5366;
    static constexpr int kFriendPointCap = 300;

    // Returned autoreleased; null on failure.
    static UI_Quest* create();
    // A shared instance made on first use, never destroyed (the lobby builds through create()).
    static UI_Quest* getInstance();
    ~UI_Quest() override;
    const char* getTypeName() const override { return "UI_Quest"; }

    // The fixed parts: background, title, ticker, close buttons, the four tabs.
    void ShowUI();
    // Shows the quests of category 1..4.
    void selectTab(int category);

    void clickMission(engine::Ref* sender);
    void clickBattle(engine::Ref* sender);
    void clickHero(engine::Ref* sender);
    void clickFriend(engine::Ref* sender);
    void clickCloseBtn(engine::Ref* sender);
    // Claims the quest whose id is the sender's tag.
    void clickReward(engine::Ref* sender);

    // One quest's row; null when the quest has no TB_QUEST row.
    engine::Node* createQuestList(const stQuestInfo& quest);
    engine::Node* createQuestRewardImage(const stQuestInfo& quest);

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    void scrollViewDidScroll(engine::ScrollView* view) override;
    void scrollViewDidZoom(engine::ScrollView* view) override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;

    int getCategory() const { return m_nCategory; }
    engine::Sprite* getBackground() const { return m_pBackground; }
    engine::TableView* getTableView() const;
    const engine::Vector<engine::Node*>& getRows() const { return m_arrRows; }
    engine::MenuItemToggle* getTab(int category) const;

private:
    void tapTab(int category);
    void tearDownList();

    engine::Sprite* m_pBackground = nullptr;
    int m_nCategory = 1;
    int m_nPage = 0;
    engine::MenuItemToggle* m_pTab[kCategories] = {};
    engine::Layer* m_pContainer = nullptr;
    engine::Vector<engine::Node*> m_arrRows;
};
