#pragma once
// The season ranking of an event mode (the tower's on tab 15, PvP's on tab 18): all players or the
// player's friends on two tabs, ten rows a page with medals for the first three, a profile picture
// and a visit button per row, the mode's keys above the list and the way on to the mode's ready
// screen. One template over the mode's traits (its list type and what differs between the two
// screens); each instantiation has its own class-wide photo loader.
//
// Rows keep no ranking record: the visit button and the picture carry the entry's account id and a
// tap looks the entry up in the current tab's list, so a list replaced by a later reply is never
// read through a stale pointer.
//
// A Traits type gives: `Record`; `kTitleText`, `kReadyCaptionText`, `kReadyCaptionSize`,
// `kReadyCaptionWidth`, `kReadyCaptionHeight`, `kReadyTab`, `kReadyNormal`, `kReadySelected`;
// `keyStyle()`, `keyOrigin()`, `keys()`, `refillSeconds()`; `record(friends, i)`, `size(friends)`,
// `byAccount(friends, id)` over the game state's lists, and `rowScore(record)`.

#include <string>

#include "engine/Layer.h"
#include "engine/TableView.h"
#include "engine/Types.h"
#include "engine/Vector.h"
#include "modes/EventKeyDisplay.h"

namespace engine {
class MenuItemToggle;
class Sprite;
}  // namespace engine

class ProfilePhotoLoader;

template <class Traits>
class UIEventRank : public engine::Layer,
                    public engine::TableViewDataSource,
                    public engine::TableViewDelegate {
public:
    using Record = typename Traits::Record;

    static constexpr int kRowsPerPage = 10;
    static constexpr int kHolderTag = 11;
    static constexpr int kTableTag = 10;
    static constexpr int kFrameTag = 100;
    static constexpr int kPictureTag = 102;
    static constexpr int kPhotoTag = 103;
    static constexpr int kSmallTitleText = 72;
    static constexpr int kEmptyTotalText = 5167;
    static constexpr int kEmptyFriendText = 5168;
    static constexpr int kEventMenuTab = 14;
    static constexpr float kRowWidth = 623.f;
    static constexpr float kRowHeight = 137.f;

    ~UIEventRank() override;

    // The fixed part of the screen (no list: that waits for the overall-ranking reply).
    void ShowUI();
    // Drops the waiting photos and builds the current tab's list again from page 0.
    void refreshRank();
    void initStaminaKeyUI(const engine::Point& origin);
    void showStaminaKeyUI(int keys, int refillSeconds);

    void ClickCloseBtn(engine::Ref* sender);
    void ClickNextBtn(engine::Ref* sender);
    void ClickTotalRank(engine::Ref* sender);
    void ClickFriendRank(engine::Ref* sender);
    // A visit button's or picture's tap: the sender's user data is the entry's account id.
    void clickVisitWithKakaoFriend(engine::Ref* sender);
    // Bound to nothing; reads the sender's tag only.
    void clickBattleContent(engine::Ref* sender);

    void contentsActive();
    void initTableView();
    void createTableView(engine::Layer* holder, const engine::Size& size);
    // The row of entry i of the current page on the current tab; null when there is none.
    engine::Node* makeCellData(int i);
    bool addDataList(int i);
    engine::Node* createCellBattleMenu(int i);
    engine::Node* createCellFriendMenu(int i);

    // The class-wide photo loader and its members; photos go onto a row's frame (child 100), over
    // its picture (child 102).
    static ProfilePhotoLoader& photoLoader();
    static void getProfileImageAtUrl(engine::Node* row, const std::string& url);
    static void setDefaultImage(engine::Node* row);
    static void initHttpRequest();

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

    int getTab() const { return m_nTab; }
    int getPage() const { return m_nPage; }
    int getListSize() const { return m_nListSize; }
    engine::Sprite* getBackground() const { return m_pBackground; }
    engine::Layer* getHolder() const { return m_pHolder; }
    engine::TableView* getTableView() const;
    const engine::Vector<engine::Node*>& getRows() const { return m_arrRows; }
    engine::MenuItemToggle* getTotalTab() const { return m_pTotalTab; }
    engine::MenuItemToggle* getFriendTab() const { return m_pFriendTab; }
    const EventKeyDisplay& getKeyDisplay() const { return m_keys; }

protected:
    UIEventRank() = default;

private:
    // A row of entry i of the page; `friendTab` picks the list and the friend-row rules.
    engine::Node* createRow(int i, bool friendTab);
    void loadPage();
    void turnPage(int step);
    void selectTab(int tab);

    engine::Layer* m_pHolder = nullptr;
    engine::Vector<engine::Node*> m_arrRows;
    bool m_bBusy = false;
    engine::Sprite* m_pBackground = nullptr;
    engine::MenuItemToggle* m_pTotalTab = nullptr;
    engine::MenuItemToggle* m_pFriendTab = nullptr;
    int m_nTab = 0;
    int m_nListSize = 0;
    int m_nPage = 0;
    EventKeyDisplay m_keys;
};
