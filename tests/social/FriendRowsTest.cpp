// The friends popup's rows of the ranking, friends, search and requests tabs, as one table of
// records and what their rows show, and the messenger merge into the friend ranking.

#include <gtest/gtest.h>

#include <cstdio>

#include "engine/LabelAtlas.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "social/FriendKit.h"
#include "support/MessengerBridge.h"

namespace {

using friendkit::FriendKit;
using friendkit::friends;
using friendkit::Reply;

// Checks what a row shows for a given record, and how messenger players are merged into the
// ranking. For each table case a record is built, stored in the list of the case's tab and turned
// into a row by contentActive(); the row's frame, texts and buttons are then compared with the
// case. The popup is opened and idle before records are put in by hand, since a reply that came
// later could replace them. The merge tests fill the ranking and the messenger list, by hand or
// through scripted answers, and read the merged fields back.
struct RowCase {
    const char* name;
    int tab;
    unsigned account;  // 77 is the player
    int leader;        // creature table id of the first hero
    // Minutes: 90 shows as 01:30 in the ranking and as 1 h 30 m in the lists; 1441, one more than
    // a day, shows as a whole day.
    unsigned lastTime;
    // As a countdown, 125 shows as 02:05, and 0 leaves the heart ready unless a present was
    // already sent.
    int score;          // ranking: score; lists: heart countdown
    // With 2 the player can still be asked; with 1 the request button shows its other picture.
    int accept;         // search: friendship state
    bool presented;     // the account is in the sent-present list
    bool row;           // a row is built
    const char* frame;  // the frame picture
    // Null entries are skipped, so a case lists only the texts that matter to it.
    const char* texts[3];
    const char* button;  // picture of the right-hand button (null: none)
    bool buttonShown;
};

// GoogleTest finds this by argument lookup and prints the case name in failure messages instead of
// the raw bytes of the struct. It has to stay in the namespace of RowCase.
void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

constexpr int R = UI_Friend::kTabRanking, F = UI_Friend::kTabFriends, S = UI_Friend::kTabSearch,
              Q = UI_Friend::kTabRequests;
// Pairs of cases differ in one point. A score of 0 shows a dash although the record has rank 2.
// The player's own entry gets another frame and no button. A leader missing from the creature
// table still gives a ranking row, but no row on the friends tab. A heart is greyed either by the
// sent list, with its countdown at 0, or by a running countdown.
const RowCase kRows[] = {
    {"RankUnscored",
     R,
     5,
     10,
     90,
     0,
     0,
     false,
     true,
     "friend/friend_list.png",
     {"-", "01:30", "T5329"},
     "friend_btn_visit_01_jp.png",
     true},
    {"RankScoredDays",
     R,
     5,
     10,
     1441,
     40,
     0,
     false,
     true,
     "friend/friend_list.png",
     {"2", "1 days", "40"},
     "friend_btn_visit_01_jp.png",
     true},
    {"RankOwn",
     R,
     77,
     10,
     90,
     40,
     0,
     false,
     true,
     "friend/friend_me_frame.png",
     {"2", "40", nullptr},
     nullptr,
     false},
    {"RankUnknownLeader",
     R,
     5,
     99,
     90,
     40,
     0,
     false,
     true,
     "friend/friend_list.png",
     {"2", nullptr, nullptr},
     "friend_btn_visit_01_jp.png",
     true},
    {"FriendHeartReady",
     F,
     5,
     10,
     90,
     0,
     0,
     false,
     true,
     "friend/friend_list.png",
     {"1 h 30 m", "T5329", "4"},
     "friend_btn_heart_01.png",
     true},
    {"FriendHeartSent",
     F,
     5,
     10,
     1441,
     0,
     0,
     true,
     true,
     "friend/friend_list.png",
     {"1 d", "T5329", "Knight"},
     "friend_btn_heart_02.png",
     true},
    {"FriendHeartCounting",
     F,
     5,
     10,
     90,
     125,
     0,
     false,
     true,
     "friend/friend_list.png",
     {"02:05", nullptr, nullptr},
     "friend_btn_heart_02.png",
     true},
    {"FriendUnknownLeader", F, 5, 99, 90, 0, 0, false, false, nullptr, {}, nullptr, false},
    {"SearchAskable",
     S,
     5,
     10,
     90,
     0,
     2,
     false,
     true,
     "friend/friend_list.png",
     {"1 h 30 m", nullptr, nullptr},
     "friend_btn_invite_01.png",
     true},
    {"SearchAsked",
     S,
     5,
     10,
     90,
     0,
     1,
     false,
     true,
     "friend/friend_list.png",
     {nullptr, nullptr, nullptr},
     "friend_btn_invite_02.png",
     true},
    {"Request",
     Q,
     5,
     11,
     90,
     0,
     0,
     false,
     true,
     "friend/friend_list.png",
     {"Archer", nullptr, nullptr},
     "friend_btn_invite_01.png",
     true},
};

class FriendRow : public FriendKit, public ::testing::WithParamInterface<RowCase> {};
using FriendMerge = FriendKit;

// Returns an empty string when the item, its image or the texture is missing, so a wrong button
// fails the comparison instead of crashing the test.
std::string normalPicture(engine::MenuItem* item) {
    auto* s = item ? dynamic_cast<engine::MenuItemSprite*>(item) : nullptr;
    auto* sprite = s ? dynamic_cast<engine::Sprite*>(s->getNormalImage()) : nullptr;
    return sprite && sprite->getTexture() ? sprite->getTexture()->getPath() : std::string();
}

// Works for ranking entries and list friends alike, because both types use the same names for
// these fields. The caller adds the fields that differ and hands the record to the game data.
template <class T>
T* record(const RowCase& c) {
    auto* r = new T();
    r->nAccountID = c.account;
    std::snprintf(r->szUserID, sizeof r->szUserID, "u%u", c.account);
    std::snprintf(r->szName, sizeof r->szName, "Name%u", c.account);
    r->nLastTime = c.lastTime;
    r->hero[0].nTableID = static_cast<unsigned>(c.leader);
    r->hero[0].nLevel = 4;
    return r;
}

}  // namespace

// Ranking cases skip the tab tap, as the popup opens on that tab. The other lists start empty
// because the canned replies carry no records.
TEST_P(FriendRow, ShowsItsRecord) {
    const RowCase& c = GetParam();
    openFriends();
    if (c.tab != R) h.tapNode(friends()->getTabToggle(c.tab));
    ASSERT_TRUE(idle());
    if (c.tab == R) {
        gd()->initFriendRank();
        stFriendRank* r = record<stFriendRank>(c);
        r->nScore = c.score;
        // The same rank in every ranking case, so a row without a 2 is due to its score.
        r->nRank = 2;
        gd()->setFriendRank(r);
    } else {
        stFriendInfo* f = record<stFriendInfo>(c);
        f->nFriendPoint = c.score;
        // The state has to fit the list: 1 for a friend, 0 for a received request, and the case's
        // own value for a search result.
        f->nAccept = c.tab == S ? c.accept : (c.tab == F ? 1 : 0);
        if (c.tab == F) gd()->setFriendManage(f);
        if (c.tab == S) gd()->setFriendSearch(f);
        if (c.tab == Q) gd()->setFriendRequest(f);
    }
    // The sent list must be filled before the rows are built, since the heart's picture is chosen
    // then.
    if (c.presented) gd()->setCheckSendPresent(static_cast<int>(c.account));
    friends()->contentActive();

    ASSERT_EQ(friends()->getRowCount(), c.row ? 1u : 0u);
    // Without a row there is nothing more to compare; the case's frame and button are null.
    if (!c.row) return;
    engine::Node* row = friends()->getRow(0);
    auto* frame = dynamic_cast<engine::Sprite*>(row->getChildByTag(UI_Friend::kFrameTag));
    ASSERT_NE(frame, nullptr);
    EXPECT_NE(frame->getTexture()->getPath().find(c.frame), std::string::npos);
    for (const char* text : c.texts) {
        if (!text) continue;
        EXPECT_TRUE(screenkit::hasText(row, text)) << text;
    }
    EXPECT_TRUE(screenkit::hasText(row, "Name" + std::to_string(c.account)));
    // Every row's card starts a visit of the row's account.
    ASSERT_NE(cardItem(0), nullptr);
    EXPECT_EQ(UI_Friend::accountOf(cardItem(0)), c.account);
    engine::MenuItem* button = rowButton(0);
    if (!c.button) {
        // This is the player's own row. Its frame sits at an offset and the time since the last
        // login is left out: 90 would have shown as 01:30.
        EXPECT_EQ(button, nullptr);
        EXPECT_EQ(frame->getPosition(), engine::Point(-5, -2));
        EXPECT_FALSE(screenkit::hasText(row, "01:30"));
        return;
    }
    ASSERT_NE(button, nullptr);
    EXPECT_NE(normalPicture(button).find(c.button), std::string::npos) << normalPicture(button);
    // The button must carry the account it acts on, as the click handlers receive nothing but the
    // item.
    EXPECT_EQ(UI_Friend::accountOf(button), c.account);
    if (c.tab == R) {
        // The star button and its countdown are built but never shown.
        int hidden = 0;
        // The visit button shares this tag and is visible, so the one hidden node is the star
        // menu.
        for (engine::Node* n : frame->getChildren())
            if (n->getTag() == UI_Friend::kRightMenuTag && !n->isVisible()) ++hidden;
        EXPECT_EQ(hidden, 1);
    }
    // These two tabs have a second button on the left: delete for a friend, reject for a request.
    if (c.tab == F || c.tab == Q) {
        EXPECT_NE(rowButton(0, UI_Friend::kLeftMenuTag), nullptr);
    }
    if (c.tab == F) {
        engine::Node* plate = frame->getChildByTag(UI_Friend::kLevelPlateTag);
        ASSERT_NE(plate, nullptr);
        // The digits are a child of the plate, not of the frame, and show the leader's level from
        // the record.
        auto* digits = dynamic_cast<engine::LabelAtlas*>(plate->getChildByTag(UI_Friend::kLevelDigitsTag));
        ASSERT_NE(digits, nullptr);
        EXPECT_EQ(digits->getString(), "4");
    }
}

// The case name becomes part of the test's name, so a new case needs a unique one made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Rows, FriendRow, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<RowCase>& info) { return info.param.name; });

// The merge walks the ranking no further than the number of messenger players. With two players it
// looks at entries 0 and 1: u5 matches nobody, u6 takes over its player's data, and entry 2 is not
// reached although u7 is among the players.
TEST_F(FriendMerge, MessengerDataGoesOnlyIntoTheFirstPlayersCountOfEntries) {
    openFriends();
    ASSERT_TRUE(idle());
    gd()->initFriendRank();
    for (unsigned a : {5u, 6u, 7u}) {
        auto* r = new stFriendRank();
        r->nAccountID = a;
        std::snprintf(r->szUserID, sizeof r->szUserID, "u%u", a);
        gd()->setFriendRank(r);
    }
    // Two messenger players, u6 and u7; u7's entry lies past their count and is left alone.
    for (const char* id : {"u6", "u7"}) {
        auto* k = new stKakaoFriendInfo();
        std::snprintf(k->szUserID, sizeof k->szUserID, "%s", id);
        std::snprintf(k->szNickName, sizeof k->szNickName, "nick-%s", id);
        k->strProfileURL = std::string("http://photo/") + id;
        k->bMessageBlocked = true;
        // Taken before the player is added, so u6 gets index 0 and u7 gets 1.
        k->nIndex = gd()->getFriendKakaoSize();
        gd()->setFriendKakao(k);
    }
    friends()->setKakaoAppFriendData();
    EXPECT_STREQ(gd()->getFriendRank(0)->szKakaoNickName, "");
    EXPECT_STREQ(gd()->getFriendRank(1)->szKakaoNickName, "nick-u6");
    EXPECT_STREQ(gd()->getFriendRank(1)->szKakaoProfileURL, "http://photo/u6");
    EXPECT_TRUE(gd()->getFriendRank(1)->bKakaoMessageBlocked);
    // This is the player's index in the messenger list, not the ranking position, which is 1.
    EXPECT_EQ(gd()->getFriendRank(1)->nKakaoIndex, 0);
    EXPECT_STREQ(gd()->getFriendRank(2)->szKakaoNickName, "");
    // The merge rebuilds the rows itself; the test makes no contentActive() call.
    EXPECT_EQ(friends()->getRowCount(), 3u);
}

// The completion fills the messenger list, asks for the ranking again and merges once that ranking
// is in. Merging earlier would be lost, because the reply brings new entries.
TEST_F(FriendMerge, TheAppFriendsAnswerListsThePlayersAndMergesAfterItsRanking) {
    vqtest::MessengerBridge bridge;
    bridge.answer(
        vqtest::MessengerBridge::kDone,
        R"({"action":"LocalUser","result":{"user_id":77,"nickname":"Me","profile_image_url":"p77"}})");
    bridge.answer(vqtest::MessengerBridge::kDone,
                  R"({"action":"Friends","result":{"app_friends_info":[)"
                  R"({"user_id":5,"nickname":"Five","profile_image_url":"p5","message_blocked":true}]}})");
    setReply("totalrank", friendkit::listReply("rankdata", {friendkit::rankJson(5, "Rival", 1, 90)}));
    openFriends();
    ASSERT_TRUE(idle());
    // Opening the popup loads the ranking without messenger data, so the nickname found later must
    // come from the completion.
    EXPECT_STREQ(gd()->getFriendRank(0)->szKakaoNickName, "");
    const size_t ranks = server.count("totalrank");
    friends()->onAppFriendsComplete();
    ASSERT_EQ(gd()->getFriendKakaoSize(), 2);
    // The local user is added behind the platform's friends, which makes two players out of one
    // listed friend.
    EXPECT_STREQ(gd()->getFriendKakao(1)->szUserID, "77");
    EXPECT_EQ(gd()->getFriendKakao(1)->nIndex, 1);
    // The answer says nothing about the local user's device; the entry must count as supported all
    // the same.
    EXPECT_TRUE(gd()->getFriendKakao(1)->bSupportedDevice);
    ASSERT_TRUE(idle());
    EXPECT_EQ(server.count("totalrank"), ranks + 1);
    // The ranking record has the user id 5, equal to the platform's user_id, and entry 0 lies
    // within the count of two players.
    EXPECT_STREQ(gd()->getFriendRank(0)->szKakaoNickName, "Five");
    EXPECT_TRUE(gd()->getFriendRank(0)->bKakaoMessageBlocked);
    EXPECT_EQ(friends()->getRowCount(), 1u);
}
