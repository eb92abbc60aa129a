// The friends popup's actions: visits, hearts, star presents, deletion, requests, accepting and
// rejecting, the search bar, and buttons tapped after their list was replaced.

#include <gtest/gtest.h>

#include "engine/EditBox.h"
#include "social/FriendKit.h"
#include "social/UI_VisitFriend.h"
#include "support/MessengerBridge.h"
#include "ui/widgets/LoadingMgr.h"

namespace {

using friendkit::FriendKit;
using friendkit::friends;
using friendkit::listReply;
using friendkit::Reply;

// Calls the popup's click handlers with the row buttons a player would tap and checks the request
// each one sends, the game data and the widgets. A test sets a tag's canned reply before the
// action that sends the request, because the server looks the reply up when the request arrives.
// Checks placed right after a click cover what the popup does at once; checks after settle() or
// idle() cover what the reply does. Confirmations open on the popup itself, while the texts that
// report a delete, accept, reject or request reply are looked for on the lobby.
class FriendActions : public FriendKit {
protected:
    // The friends tab with friends 500.. (and one received request from 900).
    void openFriendsTab(int n = 3) {
        // Needs the namespace in front: inside the fixture a bare friends finds FriendKit's static
        // method, which returns the popup, and hides the record builder.
        std::vector<std::string> list = friendkit::friends(n, 1);
        // Friendship state 0 makes this record a received request, while state 1 makes the others
        // friends, so one reply fills two tabs.
        list.push_back(friendkit::friendJson(900, "Asker", 0));
        setReply("friendlist", listReply("friend", list));
        openFriends();
        h.tapNode(friends()->getTabToggle(UI_Friend::kTabFriends));
        // A fatal assertion in a helper returns from the helper alone; the calling test runs on.
        ASSERT_TRUE(idle());
    }
    void openTab(int tab) {
        h.tapNode(friends()->getTabToggle(tab));
        ASSERT_TRUE(idle());
    }
};

}  // namespace

// Row 1 of three friends is account 501, named F1. The click alone opens a confirmation that names
// the friend; the mail leaves after OK.
TEST_F(FriendActions, HeartCancelKeepsTheButtonConfirmSendsOneMailAndGreysIt) {
    openFriendsTab();
    engine::MenuItem* heart = rowButton(1);
    ASSERT_NE(heart, nullptr);
    friends()->clickSendPresent(heart);
    EXPECT_TRUE(boxSays(friends(), "T5331 F1"));
    press(friends(), false);
    // After Cancel the same button must stay usable, since the second half of the test taps it
    // again.
    EXPECT_TRUE(heart->isEnabled());
    EXPECT_EQ(server.count("mailsend"), 0u);

    friends()->clickSendPresent(heart);
    // The popup remembers which button opened the confirmation, so the reply can grey that one; it
    // is forgotten once the reply is handled.
    EXPECT_EQ(friends()->getPressedButton(), heart);
    press(friends());
    ASSERT_TRUE(settle());
    EXPECT_FALSE(heart->isEnabled());
    EXPECT_EQ(heart->getTag(), 0);
    EXPECT_EQ(friends()->getPressedButton(), nullptr);
    ASSERT_EQ(server.count("mailsend"), 1u);
    const std::string body = lastBody("mailsend");
    EXPECT_NE(body.find("\"type\": 2"), std::string::npos);
    EXPECT_NE(body.find("\"count\": 10"), std::string::npos);
    // Account 501 goes out as a number here, unlike the quoted ids of the visit and request
    // bodies.
    EXPECT_NE(body.find("\"receiver\": 501"), std::string::npos);
    EXPECT_NE(body.find("\"msg\": \"Friendship\""), std::string::npos);
    EXPECT_EQ(gd()->getCheckSendPresent(501), 1);
    // Rebuilt, the row shows the greyed heart though its countdown is 0.
    friends()->contentActive();
    // The item is looked up again, as the rebuild made new rows and the old heart pointer may no
    // longer be valid.
    ASSERT_NE(rowButton(1), nullptr);
    // Picture 01 is the ready heart. Row 0, friend 500, keeps it, which shows that the greying
    // follows the account and not the whole list.
    EXPECT_EQ(screenkit::spriteOf(rowButton(1), "friend_btn_heart_01.png"), nullptr);
    EXPECT_NE(screenkit::spriteOf(rowButton(0), "friend_btn_heart_01.png"), nullptr);
}

// Three handlers receive buttons of friend 500 after that friend has left the game data. Each must
// look the account up again, find nothing and send nothing.
TEST_F(FriendActions, AButtonTappedAfterItsListWasReplacedDoesNothing) {
    openFriendsTab();
    engine::MenuItem* heart = rowButton(0);
    engine::MenuItem* del = rowButton(0, UI_Friend::kLeftMenuTag);
    engine::MenuItem* card = cardItem(0);
    // The extra references keep the three items alive even if their rows are dropped, so the
    // handlers get valid pointers. They are given back at the end.
    heart->retain();
    del->retain();
    card->retain();
    friends()->clickSendPresent(heart);
    // A newer reply replaced the friend list without friend 500 while the confirmation was open.
    gd()->initFriendManage();
    press(friends());
    // Taken after OK was pressed, so this total covers the delete and visit taps; the mailsend
    // count below covers the confirmed heart.
    const size_t total = server.total();
    friends()->clickDeleteFriend(del);
    friends()->clickVisitWithKakaoFriend(card);
    h.frames(2);
    EXPECT_EQ(server.total(), total);
    EXPECT_EQ(server.count("mailsend"), 0u);
    // A handler that began waiting before it looked the friend up would leave the popup stuck,
    // with no reply to end the wait.
    EXPECT_FALSE(friends()->isWaiting());
    heart->release();
    del->release();
    card->release();
}

// Runs the deletion against a success, an error code and an unreadable body. In each pass the list
// empties at the click, and it is the friend list asked for afterwards that fills it again.
TEST_F(FriendActions, DeleteBlanksTheListUntilTheFriendListItsReplySends) {
    for (const char* reply : {R"({"returncode":1})", R"({"returncode":-29})", "garbage"}) {
        SCOPED_TRACE(reply);
        openFriendsTab();
        // Counted after the tab has loaded, so lists + 1 below means exactly one further request
        // caused by the deletion.
        const size_t lists = server.count("friendlist");
        if (std::string(reply) == "garbage")
            setReply("frienddelete", Reply::garbage());
        else
            setReply("frienddelete", Reply::json(reply).after(std::chrono::milliseconds(100)));
        // Two friends instead of the three just shown, so a total of 2 proves that the new list
        // arrived. The 150 ms delay leaves a gap after the delete reply in which the list must
        // still be blank.
        setReply(
            "friendlist",
            Reply::json(listReply("friend", friendkit::friends(2, 1))).after(std::chrono::milliseconds(150)));
        friends()->clickDeleteFriend(rowButton(0, UI_Friend::kLeftMenuTag));
        // Checked before any frame runs: the click itself drops the rows and the stored friends,
        // without waiting for the server.
        EXPECT_EQ(friends()->getListHolder(), nullptr);
        EXPECT_EQ(gd()->getFriendManageSize(), 0);
        EXPECT_NE(lastBody("frienddelete").find("\"friendid\": 500"), std::string::npos);
        if (std::string(reply) == "garbage") {
            // The unreadable reply asks about a resend; Cancel drops it, and the server may have
            // acted: the list it emptied is asked again.
            ASSERT_TRUE(stepUntil([&] { return HttpMgr::getInstance()->getResendWaitingCount() == 1; }));
            // The resend question hangs on the lobby, not on the popup.
            press(lobby(), false);
            ASSERT_TRUE(idle());
            EXPECT_EQ(server.count("friendlist"), lists + 1);
            EXPECT_NE(friends()->getListHolder(), nullptr);
            EXPECT_EQ(friends()->getTotal(), 2);
            setReply("frienddelete", R"({"returncode":1})");
            continue;
        }
        // The delete reply alone builds nothing: the list waits for the "friendlist" it sends.
        ASSERT_TRUE(replyOf("frienddelete"));
        // Gives the popup two frames to act on the delete reply while the slower friend list is
        // still on its way.
        h.frames(2);
        EXPECT_EQ(friends()->getListHolder(), nullptr);
        ASSERT_TRUE(idle());
        EXPECT_EQ(server.count("friendlist"), lists + 1);
        EXPECT_EQ(friends()->getTotal(), 2);
        // The box belongs to the -29 reply. In the success pass the search for -29 finds nothing,
        // so the right side is false and a T5057 box would fail the test.
        EXPECT_EQ(boxSays(lobby(), "T5057"), std::string(reply).find("-29") != std::string::npos);
        while (!boxes(lobby()).empty()) press(lobby());
    }
}

// Both answers to a request take the same path: the tab is emptied at the click and rebuilt when
// the friend list arrives. They differ in the button, the accept flag and the text.
TEST_F(FriendActions, AcceptAndRejectBlankTheRequestsUntilTheFriendList) {
    for (bool accept : {true, false}) {
        SCOPED_TRACE(accept);
        openFriendsTab();
        openTab(UI_Friend::kTabRequests);
        // Of the four records loaded, only Asker has friendship state 0, so the requests tab
        // counts one.
        ASSERT_EQ(friends()->getTotal(), 1);
        setReply("friendaccept",
                 accept ? R"({"returncode":1,"accept":1})" : R"({"returncode":1,"accept":0})");
        // These four records are all friends with state 1. The rebuilt requests tab therefore ends
        // with a total of 0 and its empty text.
        setReply(
            "friendlist",
            Reply::json(listReply("friend", friendkit::friends(4, 1))).after(std::chrono::milliseconds(150)));
        engine::MenuItem* button = rowButton(0, accept ? UI_Friend::kRightMenuTag : UI_Friend::kLeftMenuTag);
        if (accept)
            friends()->clickAccepInvite(button);
        else
            friends()->clickRejectInvite(button);
        EXPECT_EQ(friends()->getListHolder(), nullptr);
        EXPECT_EQ(gd()->getFriendRequestSize(), 0);
        const std::string body = lastBody("friendaccept");
        // The request is identified by the friend's name, quoted, where the deletion sends the
        // account number.
        EXPECT_NE(body.find("\"friendid\": \"Asker\""), std::string::npos);
        EXPECT_NE(body.find(accept ? "\"accept\": 1" : "\"accept\": 0"), std::string::npos);
        ASSERT_TRUE(replyOf("friendaccept"));
        h.frames(2);
        // The accept reply has been handled, yet the holder stays absent until the friend list,
        // delayed by 150 ms, comes in.
        EXPECT_EQ(friends()->getListHolder(), nullptr);
        ASSERT_TRUE(idle());
        EXPECT_NE(friends()->getListHolder(), nullptr);
        EXPECT_EQ(friends()->getTotal(), 0);
        EXPECT_TRUE(screenkit::hasText(friends()->getListHolder(), "T5323"));
        EXPECT_TRUE(boxSays(lobby(), accept ? "T5054" : "T5055"));
        while (!boxes(lobby()).empty()) press(lobby());
    }
}

// Asking for friendship has no confirmation step: the click sends the request and greys the button
// before the reply is in.
TEST_F(FriendActions, RequestGreysItsButtonAtOnceAndShowsTheReplysText) {
    openFriends();
    // State 2 gives the row a button that can still be tapped. The reply is set before the search
    // tab opens, because opening it loads the recommendations.
    setReply("friendrecommand", listReply("recommand", {friendkit::friendJson(700, "Stranger", 2)}));
    openTab(UI_Friend::kTabSearch);
    engine::MenuItem* ask = rowButton(0);
    ASSERT_NE(ask, nullptr);
    setReply("friendrequest", R"({"returncode":1})");
    friends()->clickSendInvite(ask);
    EXPECT_FALSE(ask->isEnabled());
    EXPECT_NE(lastBody("friendrequest").find("\"friendid\": \"Stranger\""), std::string::npos);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(boxSays(lobby(), "T5049"));
    // The list stays as it was.
    EXPECT_EQ(friends()->getRowCount(), 1u);
}

TEST_F(FriendActions, SearchSendsTheTypedTextAndNothingWhenEmpty) {
    openFriends();
    openTab(UI_Friend::kTabSearch);
    engine::EditBox* box = friends()->getEditBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getMaxLength(), 10);
    const size_t before = server.count("friendsearch");
    // Nothing has been typed yet. The handler must neither send a request nor start waiting, as no
    // reply would come to end the wait.
    friends()->clickFind(nullptr);
    EXPECT_EQ(server.count("friendsearch"), before);
    EXPECT_FALSE(friends()->isWaiting());

    setReply("friendsearch", listReply("search", {friendkit::friendJson(701, "Found", 2)}));
    box->openKeyboard();
    // The quote inside the text checks the escaping: the popup keeps Fo"und as typed, and the
    // request body must carry it with a backslash.
    box->typeText("Fo\"und");
    box->pressReturn();
    EXPECT_EQ(friends()->GetStrEdit(), "Fo\"und");
    friends()->clickFind(nullptr);
    EXPECT_NE(lastBody("friendsearch").find(R"("friendid": "Fo\"und")"), std::string::npos);
    ASSERT_TRUE(idle());
    EXPECT_EQ(friends()->getTotal(), 1);
    // Recommendations replace the results.
    setReply("friendrecommand", listReply("recommand", friendkit::friends(3, 2)));
    friends()->clickRecommendFriend(nullptr);
    ASSERT_TRUE(idle());
    // Three and not four: the single search result is dropped instead of being kept beside the
    // recommendations.
    EXPECT_EQ(friends()->getTotal(), 3);
}

// The popup's content comes from two sources: the name from the ranking record copied at the
// click, the heroes from the visit reply.
TEST_F(FriendActions, VisitStoresTheGameStatesCopyAndOpensThePopupFromItsReply) {
    setReply("totalrank", listReply("rankdata", {friendkit::rankJson(5, "Rival", 1, 90)}));
    setReply(
        "friendvisit",
        R"({"returncode":1,"party":{"readerid":50},"inven":[{"id":50,"tableid":11,"level":20,"enchant":3}]})");
    openFriends();
    ASSERT_TRUE(idle());
    ASSERT_EQ(friends()->getRowCount(), 1u);
    friends()->clickVisitWithKakaoFriend(rowButton(0));
    // A visit sends the user id, a quoted string, which ranking records fill with the account
    // number.
    EXPECT_NE(lastBody("friendvisit").find("\"friendid\": \"5\""), std::string::npos);
    // The ranking is replaced before the reply: the visit keeps its own copy.
    gd()->initFriendRank();
    ASSERT_TRUE(settle());
    h.frames(2);
    auto* popup = dynamic_cast<UI_VisitFriend*>(lobby()->getChildByTag(LobbyLayer::kVisitPopupTag));
    ASSERT_NE(popup, nullptr);
    EXPECT_STREQ(popup->getFriend()->szName, "Rival");
    // The ranking record has no enchant value, so 3 can come only from the reply, whose party
    // names creature 50 as its leader.
    EXPECT_EQ(popup->getFriend()->hero[0].nEnchant, 3u);
}

// A star present has two steps: a mail through the game server, then a link message through the
// messenger. The second step needs returncode 1, a receiver who does not block messages and a
// receiver in the platform's friend list.
TEST_F(FriendActions, StarPresentLinkWaitsForACodeOneReplyAndGoesOnlyToAListedPlayer) {
    vqtest::MessengerBridge bridge;
    bridge.answer(vqtest::MessengerBridge::kDone,
                  R"({"action":"LocalUser","result":{"user_id":77,"nickname":"Mi\"ka"}})");
    bridge.answer(vqtest::MessengerBridge::kDone,
                  R"({"action":"Friends","result":{"app_friends_info":[{"user_id":5,"nickname":"K5"}]}})");
    openFriends();
    ASSERT_TRUE(idle());
    auto rankEntry = [&](unsigned account, bool blocked) {
        auto* r = new stFriendRank();
        r->nAccountID = account;
        // The user id is the account in decimal, so that entry 5 matches user_id 5 of the
        // platform's answer.
        std::snprintf(r->szUserID, sizeof r->szUserID, "%u", account);
        std::snprintf(r->szKakaoNickName, sizeof r->szKakaoNickName, "K%u", account);
        r->bKakaoMessageBlocked = blocked;
        r->hero[0].nTableID = 10;
        gd()->setFriendRank(r);
    };
    gd()->initFriendRank();
    rankEntry(5, false);
    rankEntry(6, true);
    rankEntry(8, false);  // not among the platform's players

    // Each of the first three cases breaks one condition: account 6 blocks messages, the server
    // refuses account 5 with -22, and account 8 is missing from the platform's list. The last
    // meets them all.
    struct Case {
        size_t row;
        const char* reply;
        const char* text;
        bool link;
    } cases[] = {{1, R"({"returncode":1})", "T5333 K6", false},
                 {0, R"({"returncode":-22})", "T5334 K5", false},
                 {2, R"({"returncode":1})", "T5334 K8", false},
                 {0, R"({"returncode":1})", "T5334 K5", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The star buttons are hidden; their action is reached directly.
        friends()->contentActive();
        engine::MenuItem* star = nullptr;
        // The visit and star menus share one tag, and rowButton returns the first match, so the
        // star is found by being the hidden one.
        for (engine::Node* n : friends()->getRow(c.row)->getChildByTag(UI_Friend::kFrameTag)->getChildren())
            if (n->getTag() == UI_Friend::kRightMenuTag && !n->isVisible())
                star = dynamic_cast<engine::MenuItem*>(n->getChildren()[0]);
        ASSERT_NE(star, nullptr);
        // Row 0 appears in two cases; clearing the sent list keeps one pass from affecting the
        // next.
        gd()->initCheckSendPresent();
        setReply("mailsendka", c.reply);
        platform::JniHelper::getInstance()->clearCalls();
        friends()->clickSendPresentWithKakao(star);
        EXPECT_TRUE(boxSays(friends(), c.text));
        press(friends());
        // Greyed as soon as OK is pressed, for the blocked and unlisted receivers too: the mail
        // goes out in all four cases.
        EXPECT_FALSE(star->isEnabled());
        const std::string body = lastBody("mailsendka");
        EXPECT_NE(body.find("\"type\": 5"), std::string::npos);
        EXPECT_NE(body.find("\"count\": 1"), std::string::npos);
        ASSERT_TRUE(idle());
        const auto sent = vqtest::MessengerBridge::sent();
        if (!c.link) {
            EXPECT_TRUE(sent.empty());
            EXPECT_EQ(LoadingMgr::getInstance()->getRefCount(), 0);
            while (!boxes(lobby()).empty()) press(lobby());
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0], R"({"action":"SendLinkMessage", "templateId":"2284", "receiverId":"5", )"
                           R"("imageURL":"", "executeUrl":"", "metaInfo":{"sender_name":"Mi\"ka"}})");
        // The loading overlay is held from the sending of the link until the platform answers; a
        // failure must release it as well.
        EXPECT_EQ(LoadingMgr::getInstance()->getRefCount(), 1);
        bridge.answer(vqtest::MessengerBridge::kFailed,
                      R"({"action":"SendLinkMessage","error":{"status":-16,"message":"limit"}})");
        h.frames(1);
        EXPECT_TRUE(boxSays(friends(), "T5341"));
        EXPECT_EQ(LoadingMgr::getInstance()->getRefCount(), 0);
    }
}
