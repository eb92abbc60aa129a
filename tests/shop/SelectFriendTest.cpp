// The gift friend picker: pages of the friend ranking, photos, choosing and cancelling, and for a
// player who is not a guest the messenger's friend list it asks for, the ranking it then waits for
// and answers that come after the picker went.

#include <memory>
#include <string>

#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "engine/TableView.h"
#include "engine/Texture2D.h"
#include "platform/KakaoModels.h"
#include "shop/PremiumKit.h"
#include "support/MessengerBridge.h"

using shopkit::PremiumKit;

namespace {

constexpr const char* kAnswered = vqtest::MessengerBridge::kDone;
constexpr const char* kFailed = vqtest::MessengerBridge::kFailed;

class SelectFriendTest : public PremiumKit {
protected:
    void serverSetUp() override {
        PremiumKit::serverSetUp();
        server.on("totalrank", [this](const lobbykit::GameServer::Request&) {
            return lobbykit::Reply::json(rankReply).after(std::chrono::milliseconds(rankDelay));
        });
        server.on("mailsend", [](const lobbykit::GameServer::Request&) {
            return lobbykit::Reply::json(R"({"returncode":1})").after(std::chrono::milliseconds(300));
        });
    }
    void beforeLobby() override {
        PremiumKit::beforeLobby();
        setLists({1}, {21, 22}, {});
        bridge = std::make_unique<vqtest::MessengerBridge>();
    }
    void openPremium() { openShop(UI_Shop_2::kTabPremium); }
    static void rankFriends(int n) {
        gd()->initFriendRank();
        for (int i = 0; i < n; ++i) addRankedFriend("u" + std::to_string(i), "F" + std::to_string(i));
    }
    // An answer of the messenger, handled in the next frame.
    void answer(const char* kind, const std::string& text) {
        vqtest::MessengerBridge::answer(kind, text);
        h.step();
    }
    static size_t friendsAsked() {
        size_t n = 0;
        for (const std::string& text : vqtest::MessengerBridge::sent())
            if (text.find("\"Friends\"") != std::string::npos) ++n;
        return n;
    }
    static std::string nameOf(engine::Node* row) {
        for (engine::Node* n : row->getChildByTag(SelectFriend::kSlotTag)->getChildren())
            if (auto* l = dynamic_cast<engine::LabelTTF*>(n)) return l->getString();
        return {};
    }
    void scrollTo(SelectFriend* p, bool end) {
        engine::TableView* t = p->getTableView();
        t->setContentOffset(end ? t->maxContainerOffset() : t->minContainerOffset(), false);
    }

    std::unique_ptr<vqtest::MessengerBridge> bridge;
    std::string rankReply = R"({"returncode":1,"rankdata":[{"id":"k1","friendname":"Srv1"},)"
                            R"({"id":"k2","friendname":"Srv2"},{"id":"k9","friendname":"Srv9"}]})";
    int rankDelay = 0;
};

}  // namespace

TEST_F(SelectFriendTest, PagesOfTenRowsCarryingUserIdsAndTheirPhotos) {
    rankFriends(25);
    copyText(gd()->getFriendRank(1)->szKakaoProfileURL, "http://127.0.0.1:1/p1.png");
    gd()->SetGuestMode(true);
    openPremium();
    SelectFriend* p = openPicker(22);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getPackID(), 22);
    EXPECT_EQ(gd()->getGiftTableID(), 22);
    EXPECT_TRUE(shop()->isActiveSelectFriendUI());
    EXPECT_EQ(overlay(), 0);
    EXPECT_EQ(p->getRowCount(), 10u);
    EXPECT_EQ(nameOf(p->getRow(0)), "F0");
    // A friend without a photo address gets the default picture.
    auto* photo = dynamic_cast<engine::Sprite*>(
        p->getRow(0)->getChildByTag(SelectFriend::kSlotTag)->getChildByTag(SelectFriend::kPhotoTag));
    ASSERT_NE(photo, nullptr);
    EXPECT_NE(photo->getTexture()->getPath().find("present_icon_default.png"), std::string::npos);

    scrollTo(p, false);  // the start of page 0: nothing
    EXPECT_EQ(p->getPage(), 0);
    scrollTo(p, true);
    EXPECT_EQ(p->getPage(), 1);
    EXPECT_EQ(nameOf(p->getRow(0)), "F10");
    scrollTo(p, true);
    EXPECT_EQ(p->getPage(), 2);
    EXPECT_EQ(p->getRowCount(), 5u);
    scrollTo(p, true);  // 20 + 10 is not below 25
    EXPECT_EQ(p->getPage(), 2);
    scrollTo(p, false);
    EXPECT_EQ(p->getPage(), 1);
    EXPECT_EQ(p->getRowCount(), 10u);

    // A row's friend is looked up by its user id: a ranking replaced under it sends to nobody.
    sendButton(p, 3)->activate();
    EXPECT_EQ(gd()->getGiftFriendID(), "u13");
    rankFriends(2);
    sendButton(p, 4)->activate();
    EXPECT_EQ(gd()->getGiftFriendID(), "u13");
}

TEST_F(SelectFriendTest, CancellingTheConfirmKeepsThePickerThenCancelUnlocksTheShop) {
    rankFriends(3);
    gd()->SetGuestMode(true);
    openPremium();
    SelectFriend* p = openPicker(21);
    ASSERT_NE(p, nullptr);
    ASSERT_FALSE(shop()->getTabToggle(0)->isEnabled());
    sendButton(p, 0)->activate();
    CustomPopup* confirm = popupWith("T5221 F0 210");
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->getParent(), p);
    h.tapNode(confirm->getCancelItem());
    h.frames(1);
    EXPECT_EQ(picker(), p);
    EXPECT_EQ(p->getChosenUserID(), "u0");
    sendButton(p, 2)->activate();
    EXPECT_EQ(gd()->getGiftFriendID(), "u2");
    // A second tap on the shop's rows does nothing while the picker is open.
    engine::MenuItem* sender = engine::MenuItem::create();
    sender->setTag(1);
    shop()->clickBuyZorel(sender);
    EXPECT_EQ(popupWith("T5246 10"), nullptr);

    jni()->clearCalls();
    p->clickCancel(nullptr);
    h.frames(1);
    EXPECT_EQ(picker(), nullptr);
    EXPECT_TRUE(shop()->getTabToggle(0)->isEnabled());
    EXPECT_TRUE(jni()->callsOf("onPurchaseGem").empty());
}

TEST_F(SelectFriendTest, MessengerFriendsThenTheRankingBuildTheMergedList) {
    rankFriends(0);
    openPremium();
    SelectFriend* p = openPicker(22);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(friendsAsked(), 1u);
    EXPECT_EQ(overlay(), 1);
    EXPECT_EQ(p->getRowCount(), 0u);
    // A stale messenger list is replaced, not appended to.
    gd()->setFriendKakao(new stKakaoFriendInfo());
    // Another tag's request goes first: its reply comes while the ranking is outstanding.
    rankDelay = 400;
    HttpMgr::getInstance()->CSMailSend(eCOST_TYPE(2), 0, 1, 5, "");
    answer(kAnswered, R"({"action":"LocalUser","result":{"user_id":100,"nickname":"Me"}})");
    answer(kAnswered,
           R"({"action":"Friends","result":{"app_friends_info":[)"
           R"({"user_id":2,"nickname":"Kay","profile_image_url":""},{"user_id":1,"nickname":"Jo"}]}})");
    EXPECT_FALSE(p->holdsOverlay());
    ASSERT_EQ(gd()->getFriendKakaoSize(), 3);
    EXPECT_STREQ(gd()->getFriendKakao(0)->szUserID, "2");
    EXPECT_STREQ(gd()->getFriendKakao(2)->szUserID, "100");  // the player last
    EXPECT_EQ(gd()->getFriendKakao(2)->nIndex, 2);
    EXPECT_EQ(HttpMgr::getInstance()->getOutstandingCount("totalrank"), 1u);
    ASSERT_TRUE(replyOf("mailsend"));
    h.frames(2);
    ASSERT_GT(HttpMgr::getInstance()->getOutstandingCount("totalrank"), 0u);
    EXPECT_EQ(p->getRowCount(), 0u);
    ASSERT_TRUE(replyOf("totalrank"));
    h.frames(2);
    ASSERT_EQ(p->getRowCount(), 3u);
    // Merged only below the messenger count: entries 0 and 1 have no messenger friend "k1"/"k2".
    EXPECT_EQ(nameOf(p->getRow(0)), "Srv1");
    EXPECT_EQ(p->getTotal(), 3);
}

TEST_F(SelectFriendTest, MergeKeepsItsBoundAndCopiesTheMessengerName) {
    rankReply =
        R"({"returncode":1,"rankdata":[{"id":"2","friendname":"Srv2"},{"id":"100","friendname":"Me"},)"
        R"({"id":"1","friendname":"Srv1"},{"id":"1","friendname":"Late"}]})";
    openPremium();
    SelectFriend* p = openPicker(22);
    answer(kAnswered,
           R"({"action":"Friends","result":{"app_friends_info":[)"
           R"({"user_id":2,"nickname":"Kay","message_blocked":true},{"user_id":1,"nickname":"Jo"}]}})");
    ASSERT_TRUE(replyOf("totalrank"));
    h.frames(2);
    ASSERT_EQ(p->getRowCount(), 4u);
    EXPECT_EQ(nameOf(p->getRow(0)), "Kay");
    EXPECT_TRUE(gd()->getFriendRank(0)->bKakaoMessageBlocked);
    EXPECT_EQ(nameOf(p->getRow(2)), "Jo");
    EXPECT_EQ(nameOf(p->getRow(3)), "Late");  // position 3 is past the three messenger entries
}

TEST_F(SelectFriendTest, AnswersAfterThePickerWentTouchNothingAndTheOverlayIsReleasedOnce) {
    openPremium();
    // Gone before the answer.
    SelectFriend* p = openPicker(22);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(overlay(), 1);
    p->clickCancel(nullptr);
    h.frames(1);
    EXPECT_EQ(overlay(), 0);
    const size_t ranks = server.count("totalrank");
    answer(kAnswered,
           R"({"action":"Friends","result":{"app_friends_info":[{"user_id":2,"nickname":"Kay"}]}})");
    h.frames(2);
    EXPECT_EQ(overlay(), 0);
    EXPECT_EQ(server.count("totalrank"), ranks);
    EXPECT_EQ(gd()->getFriendKakaoSize(), 0);

    // The error answer only releases the overlay; the list stays empty. Leaving the tab then
    // releases nothing more.
    p = openPicker(22);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(overlay(), 1);
    answer(kFailed, R"({"action":"Friends","error":{"status":-500,"message":"down"}})");
    EXPECT_EQ(overlay(), 0);
    EXPECT_EQ(p->getRowCount(), 0u);
    lobby()->changeContentLayerWithMenuIndex(1, -1);
    h.frames(1);
    EXPECT_EQ(overlay(), 0);

    // The tab left while waiting: the count goes with the picker.
    openPremium();
    ASSERT_NE(openPicker(22), nullptr);
    EXPECT_EQ(overlay(), 1);
    lobby()->changeContentLayerWithMenuIndex(1, -1);
    h.frames(1);
    EXPECT_EQ(overlay(), 0);
}
