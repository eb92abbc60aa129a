#pragma once
// The gift friend picker: a popup on the main shop's background (tag 12) listing the friend
// ranking ten a page, each row with nickname, photo and a send button. Choosing a friend stores the
// receiver and hands the gift pack's product number to the store. While it is open the shop is
// locked; cancel and send remove it and unlock the shop.
//
// For a player who is not a guest the picker asks the messenger for its friend list when it opens
// and waits behind the loading overlay; the answer runs on the main thread. An answer that arrives
// after the picker left the screen touches nothing. Rows carry the friend's user id; every action
// looks the ranking entry up again.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/TableView.h"
#include "engine/Types.h"
#include "engine/Vector.h"

class ProfilePhotoLoader;
struct stFriendRank;

namespace engine {
class Sprite;
}

class SelectFriend : public engine::Layer,
                     public engine::TableViewDataSource,
                     public engine::TableViewDelegate {
public:
    static constexpr int kPageRows = 10;
    static constexpr int kTableTag = 10;
    static constexpr int kContentTag = 11;
    static constexpr int kSlotTag = 100;
    static constexpr int kFrameTag = 102;
    static constexpr int kPhotoTag = 103;
    static constexpr int kSendButtonTag = 104;  // the send button; its user data is the page row
    static constexpr int kFirstGiftProduct = 11;
    static constexpr int kGiftProducts = 10;
    static constexpr float kPageBack = 10.f;

    // Returned autoreleased; null when it cannot be made.
    static SelectFriend* create();
    const char* getTypeName() const override { return "SelectFriend"; }
    ~SelectFriend() override;
    bool init() override;
    void onExit() override;

    // Builds the popup and, for a guest, the first page; any other player waits for the
    // messenger's friend list.
    void setup();
    void setPackID(int packId) { m_nPackID = packId; }
    int getPackID() const { return m_nPackID; }

    // The messenger's answers to the friend-list request of setup.
    void onAppFriendsComplete();
    void onAppFriendsErrorComplete(const std::string& code, const std::string& message);
    // Merges the messenger friends into the friend ranking and builds the first page.
    void setKakaoAppFriendData();

    // Row building: row i of the page (null when the ranking has no entry there).
    engine::Node* makeCellData(int i);
    bool addDataList(int i);
    engine::Node* createCellFriendMenu(int i);
    void initTableView();
    void createTableView(engine::Node* layer, const engine::Size& size);

    // Photos: one class-wide queue; a page change drops it.
    void getProfileImageAtUrl(engine::Node* row, const std::string& address);
    void setDefaultImage(engine::Node* row);
    static void initHttpRequest();
    static ProfilePhotoLoader& photoLoader();

    // Buttons and the confirm's OK.
    void clickCancel(engine::Ref* sender);
    void clickPresentKakaoFriend(engine::Ref* sender);
    void sendPresent(engine::Ref* sender);

    // The gift's product number for `packId` given the first gift id; 0 when it has none (no gift
    // list, or an offset outside 0..9).
    static int giftProduct(int packId, int firstGiftId);

    // Per frame: builds the list once the ranking the friend list asked for has arrived.
    void update(float dt) override;

    void scrollViewDidScroll(engine::ScrollView* view) override;
    void scrollViewDidZoom(engine::ScrollView* view) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;

    int getPage() const { return m_nPage; }
    int getTotal() const { return m_nTotal; }
    const std::string& getChosenUserID() const { return m_strUserID; }
    size_t getRowCount() const { return m_vecRows.size(); }
    engine::Node* getRow(size_t i) const { return m_vecRows.at(i); }
    engine::TableView* getTableView() const;
    // Whether setup's overlay count is still held.
    bool holdsOverlay() const { return m_bHoldsOverlay; }

private:
    SelectFriend() = default;
    void buildPage();
    void turnPage(int delta);
    void releaseOverlay();
    void close();
    // The ranking entry whose user id the send button carries; null when it is gone.
    stFriendRank* entryOf(engine::Ref* sender) const;

    engine::Vector<engine::Node*> m_vecRows;  // retained, the page's row layers
    engine::Node* m_pContentLayer = nullptr;  // a child of the popup picture
    int m_nPage = 0;
    bool m_bPaging = false;
    int m_nTotal = 0;
    int m_nPackID = 0;
    std::string m_strUserID;
    bool m_bFriendListArrived = false;
    std::vector<std::string> m_vecRowUserIds;  // the page's rows, in order
    engine::Sprite* m_pPopup = nullptr;
    bool m_bHoldsOverlay = false;
    uint64_t m_nRankSerial = 0;  // the "totalrank" request the friend list's answer sent
};
