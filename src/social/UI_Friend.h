#pragma once
// The friends popup (lobby tab 5): the friend ranking, the friend list, search results and received
// requests, ten rows a page, and an invitations tab for messenger friends that nothing opens.
// One long-lived layer, made on first use and never destroyed; each visit builds the frame again and
// the lobby tears the list down (initTableView) whenever it leaves the tab.
//
// Split by concern:
//   UI_Friend.cpp         the frame, tabs, list, paging and the polling of replies
//   UI_FriendRows.cpp     the rows of the four visible tabs and the messenger merge
//   UI_FriendActions.cpp  visits, presents, requests, deletion and search
//   UI_FriendInvite.cpp   the invitations tab and the platform's friend lists
//
// No record pointer is kept: rows, cards and message boxes carry the account id (invitation rows a
// token of the user id) and every action looks its record up again. Waiting for a reply goes by the
// server client's per-tag record of the request sent, never by the shared success flag alone.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/EditBox.h"
#include "engine/Layer.h"
#include "engine/TableView.h"
#include "engine/Types.h"
#include "engine/Vector.h"
#include "social/ProfilePhotoLoader.h"

namespace engine {
class LabelTTF;
class Menu;
class MenuItem;
class MenuItemToggle;
class Sprite;
}  // namespace engine

struct stFriendInfo;
struct stFriendRank;
struct stKakaoFriendInfo;

class UI_Friend : public engine::Layer,
                  public engine::TableViewDataSource,
                  public engine::TableViewDelegate,
                  public engine::EditBoxDelegate {
public:
    enum TabType { kTabRanking = 0, kTabFriends = 1, kTabSearch = 2, kTabRequests = 3, kTabInvite = 4 };
    static constexpr int kPageRows = 10;
    static constexpr int kHolderTag = 11;
    static constexpr int kTableTag = 10;
    static constexpr int kCellRowTag = 100;
    static constexpr int kRequestBadgeTag = 100001;
    static constexpr int kCountLabelTag = 20;
    static constexpr int kInviteCountTag = 1;
    static constexpr int kFirstSlotTag = 200;
    static constexpr int kHeartPressedTag = 10101;
    static constexpr int kMaxFriends = 50;
    // Row frame and the tags inside it.
    static constexpr int kFrameTag = 100;
    static constexpr int kCardTag = 102;
    static constexpr int kRightMenuTag = 104;
    static constexpr int kLeftMenuTag = 105;
    static constexpr int kTextTag = 107;
    static constexpr int kLevelPlateTag = 110;
    static constexpr int kLevelDigitsTag = 111;
    static constexpr int kCreatureNameTag = 112;

    static UI_Friend* getInstance();
    const char* getTypeName() const override { return "UI_Friend"; }
    ~UI_Friend() override;

    // ---- Frame (UI_Friend.cpp) ----
    // Builds the screen around `point`, opens the ranking tab and returns the layer to add.
    engine::Node* setUIContents(const engine::Point& point);
    void titleContents(engine::Sprite* background);
    void contentSprite(engine::Sprite* background);
    void bottomContents(engine::Sprite* background);
    void clickActiveRanking(engine::Ref* sender);
    void clickActiveManageFriend(engine::Ref* sender);
    void clickActiveFindFriend(engine::Ref* sender);
    void clickActiveAccepInvite(engine::Ref* sender);
    // Drops the photo requests and tears the list down.
    void changeContents();
    // Builds the current tab's list from the game state's lists.
    void contentActive();
    void initTableView();
    void createTableView(engine::Node* holder, const engine::Size& size);
    // Row i of the current page, null when there is none (UI_FriendRows.cpp).
    engine::Node* makeCellData(int i);
    bool addDataList(int i);
    void clickCloseBtn(engine::Ref* sender);
    void clickDummy(engine::Ref* sender);
    engine::EditBox* MakeEditBox(const engine::Point& point, const engine::Size& size);
    void SetStrEdit(const std::string& text) { m_strEdit = text; }
    const std::string& GetStrEdit() const { return m_strEdit; }
    size_t GetStrEditSize() const { return m_strEdit.size(); }

    // ---- Rows (UI_FriendRows.cpp) ----
    engine::Node* createCellRank(int i);
    engine::Node* createCellManageFriend(int i);
    engine::Node* createCellFindFriend(int i);
    engine::Node* createCellAccepInvite(int i);
    void setKakaoAppFriendData();

    // ---- Actions (UI_FriendActions.cpp); senders carry the record's account id ----
    void clickVisitWithKakaoFriend(engine::Ref* sender);
    void clickSendPresent(engine::Ref* sender);
    void clickSendPresentOk(engine::Ref* sender);
    void clickSendPresentWithKakao(engine::Ref* sender);
    void clickSendPresentWithKakaoOK(engine::Ref* sender);
    void sendKakaoPresentMessage();
    void onSendMessageComplete();
    void onSendMessageErrorComplete(const std::string& code, const std::string& message);
    void clickDeleteFriend(engine::Ref* sender);
    void clickSendInvite(engine::Ref* sender);
    void clickAccepInvite(engine::Ref* sender);
    void clickRejectInvite(engine::Ref* sender);
    void clickRecommendFriend(engine::Ref* sender);
    void clickFind(engine::Ref* sender);

    // ---- Invitations (UI_FriendInvite.cpp); senders carry a token of the user id ----
    void clickActiveInvite(engine::Ref* sender);
    void setInviteCount();
    engine::Node* createCellInvite(int i);
    void clickSendGameInvite(engine::Ref* sender);
    void clickSendInviteForKakao(engine::Ref* sender);
    void onSendInviteImageMessageComplete();
    void onSendInviteImageMessageErrorComplete(const std::string& code, const std::string& message);
    void onAppFriendsComplete();
    void onAppFriendsErrorComplete(const std::string& code, const std::string& message);
    void onFriendsComplete();
    void onFriendsErrorComplete(const std::string& code, const std::string& message);
    // The reward icon of an invitation milestone; null for a type without one.
    static engine::Sprite* getItemSprite(int type);
    // The stored block date of a messenger user id (0: none). Only an id of digits has one.
    static int inviteBlockDate(const std::string& userId);
    static bool isInviteKey(const std::string& userId);

    // ---- Polling and touches ----
    void update(float dt) override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void registerWithTouchDispatcher() override;

    // ---- Search box ----
    void editBoxEditingDidBegin(engine::EditBox* box) override;
    void editBoxEditingDidEnd(engine::EditBox* box) override;
    void editBoxTextChanged(engine::EditBox* box, const std::string& text) override;
    void editBoxReturn(engine::EditBox* box) override;

    // ---- Table view ----
    void scrollViewDidScroll(engine::ScrollView* view) override;
    void scrollViewDidZoom(engine::ScrollView* view) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;

    // ---- Read by tests ----
    int getTabType() const { return m_nTabType; }
    int getPage() const { return m_nPage; }
    int getTotal() const { return m_nTotal; }
    engine::Sprite* getBackground() const { return m_pBackground; }
    engine::Node* getTabLayer() const { return m_pTabLayer; }
    engine::Node* getListHolder() const { return m_pContentLayer; }
    engine::TableView* getTableView() const;
    size_t getRowCount() const { return m_vecRows.size(); }
    engine::Node* getRow(size_t i) const { return m_vecRows.at(i); }
    engine::MenuItemToggle* getTabToggle(int tab) const;
    engine::EditBox* getEditBox() const { return m_pEditBox; }
    engine::MenuItem* getPressedButton() const { return m_pPressedBtn; }
    bool isWaiting() const;

    // The account id a row item or message box carries, and back.
    static void* accountData(unsigned accountId);
    static unsigned accountOf(engine::Ref* sender);

private:
    // A reply flag: raised with the request it waits for (tag and serial of the server client's
    // record); `chain` also waits for that tag's request posted by the reply ("friendlist"). A
    // chained wait whose list did not come (the request or the list not taken) asks the list once.
    struct ReplyWait {
        bool on = false;
        std::string tag;
        uint64_t serial = 0;
        std::string chain;
        void arm(const std::string& waitTag, const std::string& chainTag = {});
        void armNoReply() { *this = ReplyWait{true, {}, 0, {}}; }
        void clear() { *this = ReplyWait{}; }
        // Raised and its reply (and the chained one) arrived or was dropped.
        bool done() const;
    };

    UI_Friend();
    void activateTab(int tab);
    void selectToggles(int selected);
    void clearTabLayer();
    void buildTabLayer(int tab);
    void showEmptyMessage();
    void buildPage();
    void turnPage(int delta);
    void setPressedButton(engine::MenuItem* item);
    // The screen while it is on show, else the lobby (null without one): where messages go.
    engine::Node* messageParent();
    void message(int text);
    // A confirmation on the screen: OK runs `ok` with `data` as its sender's user data.
    void confirm(const std::string& text, engine::SEL_MenuHandler ok, void* data);
    // Row builders' shared pieces (UI_FriendRows.cpp).
    engine::Node* newRow(const char* framePath, const engine::Point& at, engine::Sprite** frame);
    void addCard(engine::Sprite* frame, const stFriendRank* rank, const stFriendInfo* info,
                 const char* photoFrame, const engine::Point& at);
    // Invitation helpers (UI_FriendInvite.cpp).
    void* inviteToken(const std::string& userId);
    const stKakaoFriendInfo* inviteRecord(engine::Ref* sender) const;
    void storeInviteBlock(int days);

    static UI_Friend* m_sInstance;

    std::string m_strInviteFriendID;
    engine::Point m_ptPosition;
    engine::Sprite* m_pBackground = nullptr;  // a child of the screen
    engine::Node* m_pTabLayer = nullptr;      // a child of the background
    engine::Node* m_pContentLayer = nullptr;  // the list holder, a child of the background
    engine::Vector<engine::Node*> m_vecRows;  // retained: the rows of the page
    bool m_bBusy = false;
    engine::MenuItemToggle* m_pTab[4] = {};
    engine::EditBox* m_pEditBox = nullptr;
    std::string m_strEdit;
    engine::MenuItem* m_pPressedBtn = nullptr;  // retained while its confirmation may be open
    std::string m_strStarReceiver;              // messenger user id of the star present
    int m_nPage = 0;
    int m_nTotal = 0;
    int m_nTabType = kTabRanking;
    ProfilePhotoLoader m_photoLoader;
    ReplyWait m_waitList;
    ReplyWait m_waitInviteCount;
    ReplyWait m_waitMerge;
    ReplyWait m_waitListSecond;
    ReplyWait m_waitStar;
    int m_nHeartReceiver = 0;
    // A row button spent at its tap (a heart, a friend request) until its request ends: one the
    // server did not take is given back.
    struct Spent {
        std::string tag;
        uint64_t serial = 0;
        unsigned account = 0;
    };
    std::vector<Spent> m_vecSpent;
    void spentSent(const char* tag, unsigned account);
    void giveBackSpent();
    std::vector<std::string> m_vecInviteIds;  // user ids behind the invitation tokens of a visit
};
