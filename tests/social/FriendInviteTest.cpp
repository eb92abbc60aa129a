// The friends popup's invitations tab: the milestone slots and count, the rows' block dates, the
// invitation's confirmation and the completions of its link message.

#include <gtest/gtest.h>

#include <cstdio>

#include "core/Common.h"
#include "engine/LabelTTF.h"
#include "engine/UserDefault.h"
#include "platform/JniHelper.h"
#include "social/FriendKit.h"
#include "support/MessengerBridge.h"
#include "ui/widgets/LoadingMgr.h"

namespace {

using friendkit::FriendKit;
using friendkit::friends;
using friendkit::Reply;

// Covers the path of an invitation. A tap on a row opens a confirmation, OK sends a link message
// through the scripted messenger bridge and holds the loading overlay, and the platform's answer
// arrives on a later frame. That answer decides the text shown and the block date stored under the
// friend's user id in UserDefault; a success also asks the game server for the new invitation
// count. Rows are built from the game data by contentActive(), so a test that adds friends,
// changes a block date or moves the game's day calls it before it looks at a button again.
class FriendInvite : public FriendKit {
protected:
    // The base call puts in the texts and creatures these tests also use. The gift rows have to be
    // in the table before the lobby is built.
    void beforeLobby() override {
        FriendKit::beforeLobby();
        TableMgr* t = TableMgr::getInstance();
        const int kinds[4] = {1, 2, 5, 13};
        for (int n = 1; n <= 4; ++n) {
            TB_GIFT* g = uikit::putRow(t->m_mapGift, n);
            g->nKind = kinds[n - 1];
            // Each row gets its own amount, so a text tells which row a slot shows: x300 can only
            // be row 3.
            g->nAmount = n * 100;
        }
    }
    // Waits for the popup's own requests before switching, then closes the box about the unlinked
    // account, so that later box checks and presses meet only what the test caused.
    void openInvite() {
        openFriends();
        ASSERT_TRUE(idle());
        friends()->clickActiveInvite(nullptr);
        // The emptied list shows its empty state with the unlinked-account box.
        ASSERT_TRUE(screenkit::hasText(friends()->getListHolder(), "T5324"));
        while (!boxes(friends()).empty()) press(friends());
    }
    static void addFriend(const char* id, const char* nick, bool supported = true) {
        auto* k = new stKakaoFriendInfo();
        std::snprintf(k->szUserID, sizeof k->szUserID, "%s", id);
        std::snprintf(k->szNickName, sizeof k->szNickName, "%s", nick);
        k->bSupportedDevice = supported;
        // Read before the record is added, so the index equals the position the record will have
        // in the list.
        k->nIndex = gd()->getNoAppFriendKakaoSize();
        gd()->setNoAppFriendKakao(k);
    }
    // True when the row shows the usable letter picture; a missing row or button also counts as
    // inactive.
    static bool active(size_t row) {
        engine::MenuItem* item = rowButton(row);
        return item && screenkit::spriteOf(item, "friend_btn_letter_01.png") != nullptr;
    }
    // Returns 0 when nothing is stored, the same value a test writes to clear a block.
    static int stored(const char* id) { return engine::UserDefault::getInstance()->getIntegerForKey(id, 0); }
    // The platform's answers: the local user and its friends without the game (user ids 1001, 1002).
    void scriptPlatform() {
        bridge.answer(vqtest::MessengerBridge::kDone,
                      R"({"action":"LocalUser","result":{"user_id":77,"nickname":"Me \"Q\""}})");
        // The list of players with the game is empty; the two friends are in friends_info, which
        // feeds the invitations tab.
        bridge.answer(vqtest::MessengerBridge::kDone,
                      R"({"action":"Friends","result":{"app_friends_info":[],"friends_info":[)"
                      R"({"user_id":1001,"nickname":"Mina","supported_device":true},)"
                      R"({"user_id":1002,"nickname":"Jun","supported_device":true}]}})");
        h.frames(2);
    }
    // Invites row `row` through its confirmation.
    void invite(size_t row) {
        // The confirmation must open for press() to succeed, so each use of this helper also
        // checks that it appeared.
        friends()->clickSendGameInvite(rowButton(row));
        press(friends());
    }
    vqtest::MessengerBridge bridge;
};

}  // namespace

TEST_F(FriendInvite, SlotsShowTheGiftRowsAndTheCountStampsReachedMilestones) {
    openInvite();
    engine::Node* overlay = friends()->getTabLayer();
    ASSERT_NE(overlay, nullptr);
    // The invitations view lies outside the four tabs, so none of their toggles may look selected.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(friends()->getTabToggle(i)->getSelectedIndex(), 0u);
    EXPECT_TRUE(screenkit::hasText(overlay, "x100"));
    EXPECT_TRUE(screenkit::hasText(overlay, "x300"));
    EXPECT_TRUE(screenkit::hasText(overlay, "40!!"));
    EXPECT_TRUE(screenkit::hasText(overlay, "T5328"));
    EXPECT_NE(screenkit::spriteOf(overlay->getChildByTag(UI_Friend::kFirstSlotTag + 3), "evol_icon_r.png"),
              nullptr);
    gd()->m_nInviteCount = 25;
    friends()->setInviteCount();
    // The second call is deliberate: stamping must not repeat, and the exact sprite counts below
    // would show 2 if it did.
    friends()->setInviteCount();
    auto* count = dynamic_cast<engine::LabelTTF*>(overlay->getChildByTag(UI_Friend::kInviteCountTag));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->getString(), "25");
    // A count of 25 reaches the first two milestones and misses the other two.
    const int stamps[4] = {1, 1, 0, 0};
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(
            screenkit::spritesOf(overlay->getChildByTag(UI_Friend::kFirstSlotTag + n), "icon_take_jp.png")
                .size(),
            static_cast<size_t>(stamps[n]))
            << n;
}

// A friend is blocked while the stored date lies after today. The date itself is already free, so
// today and yesterday leave the button active, while 1 and 29 days ahead do not. An id that is not
// a number is inactive even without a date.
TEST_F(FriendInvite, BlockDatesDecideTheButton) {
    openInvite();
    const int today = gd()->m_nToday;
    struct Case {
        const char* id;
        int stored;  // block date (0: none)
        bool active;
    } cases[] = {{"1001", 0, true},
                 {"1002", today, true},
                 {"1003", Common::calcDate(today, 1), false},
                 {"1004", Common::calcDate(today, -1), true},
                 {"1005", Common::calcDate(today, 29), false},
                 {"kakao-7", 0, false}};
    for (const Case& c : cases) {
        if (c.stored) engine::UserDefault::getInstance()->setIntegerForKey(c.id, c.stored);
        // The id doubles as the nickname, so each row can be recognised by its text.
        addFriend(c.id, c.id);
    }
    friends()->contentActive();
    ASSERT_EQ(friends()->getRowCount(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(active(i), cases[i].active) << cases[i].id;
    EXPECT_TRUE(screenkit::hasText(friends()->getRow(0), "1001"));
    // No profile picture was given, so the row falls back to the default one.
    EXPECT_NE(screenkit::spriteOf(friends()->getRow(0), "friend_icon_default.png"), nullptr);
}

// The device is checked before the question is asked: the refusal text takes the place of the
// T5337 confirmation, and nothing is left to confirm.
TEST_F(FriendInvite, ADeviceWithoutLinkMessagesGetsText5336AndAGreyedButton) {
    openInvite();
    addFriend("1001", "Old phone", false);
    friends()->contentActive();
    engine::MenuItem* button = rowButton(0);
    friends()->clickSendGameInvite(button);
    EXPECT_TRUE(boxSays(friends(), "T5336"));
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(boxSays(friends(), "T5337 Old phone"));
}

TEST_F(FriendInvite, TheFriendsAnswerFillsTheListAndAnInvitationSendsItsLinkMessage) {
    openInvite();
    scriptPlatform();
    // Calls the platform's completion handler directly; the answers scripted just before are what
    // it reads.
    friends()->onFriendsComplete();
    ASSERT_TRUE(idle());
    ASSERT_EQ(friends()->getRowCount(), 2u);
    EXPECT_TRUE(screenkit::hasText(friends()->getRow(1), "Jun"));
    EXPECT_EQ(gd()->getNoAppFriendKakao(1)->nIndex, 1);
    EXPECT_FALSE(gd()->getNoAppFriendKakao(1)->bAppUser);

    setReply("invitecount", R"({"returncode":1,"invitecnt":20})");
    engine::MenuItem* button = rowButton(1);
    invite(1);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(LoadingMgr::getInstance()->getRefCount(), 1);
    const auto sent = vqtest::MessengerBridge::sent();
    // The friend queries may have used the bridge too, so the newest message is the one compared.
    // The quotes in the sender's nickname must arrive escaped.
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), R"({"action":"SendLinkMessage", "templateId":"1442", "receiverId":"1002", )"
                           R"("imageURL":"", "executeUrl":"", "metaInfo":{"sender_nick":"Me \"Q\""}})");
    // Clears the recorded platform calls, so the analytics check below sees what the completion
    // causes and nothing earlier.
    platform::JniHelper::getInstance()->clearCalls();
    bridge.answer(vqtest::MessengerBridge::kDone, R"({"action":"SendLinkMessage","result":{}})");
    h.frames(1);
    // The block is written when the platform confirms, and for the invited friend alone; 1001
    // stays at 0.
    EXPECT_EQ(stored("1002"), Common::calcDate(gd()->m_nToday, 30));
    EXPECT_EQ(stored("1001"), 0);
    EXPECT_TRUE(boxSays(friends(), "T5338"));
    const auto analytics = platform::JniHelper::getInstance()->callsOf("adbrixretention");
    ASSERT_EQ(analytics.size(), 1u);
    EXPECT_EQ(analytics[0].args[0].s, "InviteFriend");
    ASSERT_TRUE(idle());
    EXPECT_EQ(server.count("invitecount"), 1u);
    EXPECT_EQ(gd()->m_nInviteCount, 20);
    auto* count =
        dynamic_cast<engine::LabelTTF*>(friends()->getTabLayer()->getChildByTag(UI_Friend::kInviteCountTag));
    // The test does not call setInviteCount() here: the label must follow from the server's reply
    // of 20.
    EXPECT_EQ(count->getString(), "20");
    EXPECT_EQ(LoadingMgr::getInstance()->getRefCount(), 0);
    // Blocked on the 29th day after, free again on the 30th.
    friends()->contentActive();
    EXPECT_FALSE(active(1));
    // Moves the game's day and leaves the stored date alone. On day 29 the block date is still one
    // day ahead; one more day makes the two equal, which frees the button.
    gd()->m_nToday = Common::calcDate(gd()->m_nToday, 29);
    friends()->contentActive();
    EXPECT_FALSE(active(1));
    gd()->m_nToday = Common::calcDate(gd()->m_nToday, 1);
    friends()->contentActive();
    EXPECT_TRUE(active(1));
}

TEST_F(FriendInvite, RefusalsShowTheirTextsAndOnlyMinus31Blocks) {
    struct Case {
        const char* code;
        const char* text;
        int days;  // block stored (-1: none)
    } cases[] = {{"-31", "T5429", 7}, {"-17", "T5335", -1}, {"-32", "T5339", -1}, {"-5", "T5340", -1}};
    openInvite();
    scriptPlatform();
    friends()->onFriendsComplete();
    ASSERT_TRUE(idle());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The -31 pass leaves a block of 7 days and a greyed button. Clearing the date and
        // rebuilding the rows gives each pass a fresh button.
        engine::UserDefault::getInstance()->setIntegerForKey("1001", 0);
        friends()->contentActive();
        invite(0);
        bridge.answer(vqtest::MessengerBridge::kFailed,
                      std::string(R"({"action":"SendLinkMessage","error":{"status":)") + c.code +
                          R"(,"message":"refused"}})");
        h.frames(1);
        EXPECT_TRUE(boxSays(friends(), c.text));
        EXPECT_EQ(LoadingMgr::getInstance()->getRefCount(), 0);
        // A case with -1 days expects the 0 written at the start of the pass, meaning that the
        // refusal stored nothing.
        EXPECT_EQ(stored("1001"), c.days < 0 ? 0 : Common::calcDate(gd()->m_nToday, c.days));
        while (!boxes(friends()).empty()) press(friends());
    }
}

// No platform answer is scripted, so 1009 is known to the game data alone. The confirmation still
// opens, but OK ends in T5340 with no message, no loading overlay and no block date.
TEST_F(FriendInvite, AFriendThePlatformDoesNotListGetsNoMessage) {
    openInvite();
    addFriend("1009", "Gone");
    friends()->contentActive();
    invite(0);
    EXPECT_TRUE(vqtest::MessengerBridge::sent().empty());
    EXPECT_TRUE(boxSays(friends(), "T5340"));
    EXPECT_EQ(LoadingMgr::getInstance()->getRefCount(), 0);
    EXPECT_EQ(stored("1009"), 0);
}

TEST_F(FriendInvite, CompletionsAfterTheTabWasLeftGoToTheLobby) {
    openInvite();
    lobby()->changeContentLayerWithMenuIndex(1, -1);
    // The completion arrives after the lobby has switched to another tab, so its text must go
    // where the player can see it.
    friends()->onSendInviteImageMessageErrorComplete("-17", "");
    EXPECT_TRUE(boxSays(lobby(), "T5335"));
    EXPECT_FALSE(boxSays(friends(), "T5335"));
}
