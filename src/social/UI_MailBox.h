#pragma once
// The mailbox (lobby tab 10): four tabs (stamina, friendship points, coupons, presents), the open
// tab's mails fifteen a page with a take button each, and a take-all button. Made on first use and
// never destroyed; each visit builds the frame anew on a new background and the lobby tears the
// list down on every tab switch. The singleton keeps its flags and its open tab between visits.
//
// Waiting: a tab's list request and a take wait until no "mailreceive" and no "maillist" request is
// outstanding (posted or waiting for the resend popup), whatever the overlay does. A take keeps the
// serial of each receive it sent and, by its own outcome, reports what was accepted. When no list
// the server sent after the take stands (nothing was accepted, the receive's list failed, a reply
// could not be read), it asks for the list once more; when that fails too, the mails it emptied
// come back less those accepted, so a refused or dropped mail stays in the box. Rows carry the
// mail id; a take looks the mail up again. Rows live in UI_MailBoxRows.cpp.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/ReplyRecords.h"
#include "engine/Layer.h"
#include "engine/TableView.h"
#include "engine/Types.h"
#include "engine/Vector.h"

namespace engine {
class MenuItem;
class MenuItemToggle;
class Sprite;
}  // namespace engine

class UI_MailBox : public engine::Layer,
                   public engine::TableViewDataSource,
                   public engine::TableViewDelegate {
public:
    enum Tab { kTabStamina = 0, kTabFriendship = 1, kTabCoupon = 2, kTabPresent = 3, kTabCount = 4 };
    static constexpr int kTableTag = 10;
    static constexpr int kListTag = 11;
    static constexpr int kTakeAllTag = 21;
    static constexpr int kRowTag = 100;
    static constexpr int kNewMarkTag = 100001;
    static constexpr int kPageRows = 15;
    static constexpr int kFriendshipCap = 300;
    static constexpr int kLastItemRoom = 49;  // a single take needs the equipment count at most this
    static constexpr float kPageBack = 10.f;

    static UI_MailBox* getInstance();
    const char* getTypeName() const override { return "UI_MailBox"; }
    ~UI_MailBox() override;

    // The tab the next opening shows (0..3; reset to 0 after each opening).
    void setExtRunnigTab(int tab);
    // Builds an opening around `point` and returns the screen to add.
    engine::Node* setUIContents(const engine::Point& point);
    void initTableView();
    void changeContents();

    // Tabs, rows and the take buttons (a take button's user data is the mail id).
    void clickActiveStamina(engine::Ref* sender);
    void clickActiveFriendshipPoint(engine::Ref* sender);
    void clickActiveCoupon(engine::Ref* sender);
    void clickActivePresent(engine::Ref* sender);
    void clickBtnGetItem(engine::Ref* sender);
    void clickBtnGetAllItem(engine::Ref* sender);
    void clickCloseBtn(engine::Ref* sender);

    // List building.
    void contentActive();
    engine::Node* makeCellData(int i);
    bool addDataList(int i);
    engine::Node* createCellStamina(int i);
    engine::Node* createCellFriendshipPoint(int i);
    engine::Node* createCellCoupon(int i);
    engine::Node* createCellPresent(int i);
    // The row icon of a mail kind (`value`: the creature or equipment id of kinds 6 and 7); null for
    // a kind without one or a missing table row.
    static engine::Sprite* getItemSprite(int kind, int value);

    // Reply waiting.
    void update(float dt) override;

    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void registerWithTouchDispatcher() override;

    void scrollViewDidScroll(engine::ScrollView* view) override;
    void scrollViewDidZoom(engine::ScrollView* view) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;

    int getOpenTab() const { return m_nOpenTab; }
    int getPage() const { return m_nPage; }
    int getMailCount() const { return m_nMailCount; }
    bool isRefreshPending() const { return m_bRefreshPending; }
    size_t getRowCount() const { return m_vecRows.size(); }
    engine::Node* getRow(size_t i) const { return m_vecRows.at(i); }
    engine::Sprite* getBackground() const { return m_pBackground; }
    engine::TableView* getTableView() const;
    engine::MenuItemToggle* getTabToggle(int tab) const;
    engine::MenuItem* getTakeAllButton() const { return m_pTakeAll; }

private:
    UI_MailBox() = default;
    void activateTab(int tab);
    void turnPage(int delta);
    // The open tab's mail at `index` of its list; null outside it.
    static stMailData* mailOf(int tab, int index);
    static int mailCountOf(int tab);
    // The open tab's mail with this id; null when it is gone.
    stMailData* findMail(int mailId) const;
    // Keeps the four lists and the list record, then empties the lists: a take's start.
    void startTake();
    void emptyAllLists();
    void sendReceive(int mailId);
    // Receives of the take accepted by their own replies.
    size_t takenCount() const;
    // Whether a list the server sent after the take's start stands (the last one was accepted).
    bool listSinceTake() const;
    // The kept mails back in their lists, less those accepted and those listed already.
    void putBackUntaken();
    void message(const std::string& text);
    engine::Node* newRow(const stMailData& mail, engine::Sprite** slot);
    static UI_MailBox* m_sInstance;

    engine::Sprite* m_pBackground = nullptr;
    engine::Node* m_pListLayer = nullptr;
    engine::Vector<engine::Node*> m_vecRows;
    bool m_bPaging = false;
    int m_nPage = 0;
    int m_nMailCount = 0;
    engine::MenuItemToggle* m_pTab[kTabCount] = {};
    engine::MenuItem* m_pTakeAll = nullptr;
    int m_nOpenTab = kTabStamina;
    bool m_bCapped = false;
    bool m_bRefreshPending = false;
    bool m_bReceived = false;
    bool m_bTookAll = false;
    int m_nNextTab = kTabStamina;
    std::vector<std::pair<int, uint64_t>> m_vecTakes;   // the take's receives: mail id, serial
    std::vector<std::pair<int, stMailData>> m_vecKept;  // the lists at the take: tab, mail
    uint64_t m_nListBefore = 0;                         // the last "maillist" serial at the take
};
