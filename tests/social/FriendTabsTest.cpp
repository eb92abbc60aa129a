// The friends popup's frame: the tabs (lists emptied, request, list built from its own reply), the
// guest's ranking, the paged list, the count label, the requests badge and the empty messages.

#include <gtest/gtest.h>

#include "engine/LabelAtlas.h"
#include "engine/MenuItem.h"
#include "engine/TableView.h"
#include "social/FriendKit.h"
#include "ui/widgets/LoadingMgr.h"

namespace {

using friendkit::FriendKit;
using friendkit::friends;
using friendkit::listReply;
using friendkit::Reply;

struct TabCase {
    const char* name;
    int tab;
    const char* tag;    // the request the tab sends
    const char* array;  // the reply's list
    int accept;         // the records' friendship state
    int records;
    int total;      // the list the tab shows
    int emptyText;  // shown when the list is empty (0: none expected)
};

// gtest finds this by argument-dependent lookup and prints the case's name in a failure instead of
// a byte dump of the struct.
void PrintTo(const TabCase& c, std::ostream* os) { *os << c.name; }

// Friends and Requests share the tag "friendlist" and the array "friend", so the accept state
// alone (1 against 0) decides which of the two tabs a record belongs to.
const TabCase kTabs[] = {
    {"Ranking", UI_Friend::kTabRanking, "totalrank", "rankdata", 0, 3, 3, 0},
    {"Friends", UI_Friend::kTabFriends, "friendlist", "friend", 1, 4, 4, 0},
    {"Search", UI_Friend::kTabSearch, "friendrecommand", "recommand", 2, 2, 2, 0},
    {"Requests", UI_Friend::kTabRequests, "friendlist", "friend", 0, 2, 2, 0},
    {"EmptySearch", UI_Friend::kTabSearch, "friendrecommand", "recommand", 2, 0, 0, 5322},
    {"EmptyRequests", UI_Friend::kTabRequests, "friendlist", "friend", 0, 0, 0, 5323},
    {"EmptyFriends", UI_Friend::kTabFriends, "friendlist", "friend", 1, 0, 0, 5321},
};

class FriendTab : public FriendKit, public ::testing::WithParamInterface<TabCase> {};
using FriendFrame = FriendKit;

// Ids run upward from 600, so the present mark that the test sets on 600 belongs to the first
// record. The array name is tested as well as the state because the Requests cases also use accept
// 0 but need friend records, not ranking ones.
std::vector<std::string> records(const TabCase& c) {
    std::vector<std::string> out;
    for (int i = 0; i < c.records; ++i)
        out.push_back(c.accept == 0 && std::string(c.array) == "rankdata"
                          ? friendkit::rankJson(600 + i, "R" + std::to_string(i), i + 1, 100 - i)
                          : friendkit::friendJson(600 + i, "N" + std::to_string(i), c.accept));
    return out;
}

}  // namespace

// A first visit gives the popup and the server a known state. Leftovers are then planted, the tab
// is opened, and the counts show whether the list holds the reply's records and nothing else.
TEST_P(FriendTab, EmptiesItsListsAsksAndBuildsFromItsOwnReply) {
    const TabCase& c = GetParam();
    setReply(c.tag, listReply(c.array, records(c)));
    openFriends();
    ASSERT_TRUE(idle());
    // Stale records and marks of an earlier visit.
    auto* stale = new stFriendInfo();
    // Id 999 is outside the reply's range and the record carries the tab's own state. If it
    // survived the switch it would add one: 5 instead of 4 on Friends, or 1 instead of 0 in the
    // empty cases. The ranking tab has no setter here, so there the record is deleted.
    stale->nAccountID = 999;
    stale->hero[0].nTableID = 10;
    stale->nAccept = c.accept;
    if (c.tab == UI_Friend::kTabFriends)
        gd()->setFriendManage(stale);
    else if (c.tab == UI_Friend::kTabSearch)
        gd()->setFriendSearch(stale);
    else if (c.tab == UI_Friend::kTabRequests)
        gd()->setFriendRequest(stale);
    else
        delete stale;
    gd()->setCheckSendPresent(600);
    gd()->setFriendKakao(new stKakaoFriendInfo());
    // Taken after the first visit, which for the ranking cases has already sent the same tag, so
    // the later sent + 1 counts the switch alone.
    const size_t sent = server.count(c.tag);

    // Opening the popup lands on the ranking tab, so that case is reached by a second opening and
    // not by a tap on its toggle.
    if (c.tab == UI_Friend::kTabRanking) {
        openFriends();
    } else {
        h.tapNode(friends()->getTabToggle(c.tab));
    }
    ASSERT_TRUE(settle());
    ASSERT_TRUE(idle());

    EXPECT_EQ(friends()->getTabType(), c.tab);
    EXPECT_EQ(server.count(c.tag), sent + 1);
    // The whole body is compared, line breaks and indent included, so an extra field or another
    // JSON layout fails here.
    EXPECT_EQ(lastBody(c.tag), "{\n    \"accountid\": 77\n}");
    EXPECT_EQ(friends()->getTotal(), c.total);
    // Rows equal the total because the largest case has 4 records, below the ten that fit on a
    // page. A case with more than ten records would break this line.
    EXPECT_EQ(friends()->getRowCount(), static_cast<size_t>(c.total));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(friends()->getTabToggle(i)->getSelectedIndex(), i == c.tab ? 1u : 0u) << i;
    if (c.tab == UI_Friend::kTabRanking || c.tab == UI_Friend::kTabFriends) {
        EXPECT_EQ(gd()->getCheckSendPresent(600), 0);
    }
    if (c.tab == UI_Friend::kTabRanking) {
        EXPECT_EQ(gd()->getFriendKakaoSize(), 0);
    }
    if (c.emptyText) {
        EXPECT_TRUE(screenkit::hasText(friends()->getListHolder(), "T" + std::to_string(c.emptyText)));
    } else {
        EXPECT_EQ(screenkit::spriteOf(friends()->getListHolder(), "friend/nomessage_01.png"), nullptr);
    }
}

// gtest requires these names to be unique and made of letters, digits and underscores, so a new
// case's name must keep to that.
INSTANTIATE_TEST_SUITE_P(Tabs, FriendTab, ::testing::ValuesIn(kTabs),
                         [](const ::testing::TestParamInfo<TabCase>& info) { return info.param.name; });

// The quest reply is delayed 150 ms and the tab's own 250 ms, which leaves a gap where another tag
// has been answered and the overlay is gone but the friend list is still out. The list must not be
// built in that gap.
TEST_F(FriendFrame, ATabWaitsForItsOwnReplyNotTheOverlayOrAnotherTag) {
    openFriends();
    ASSERT_TRUE(idle());
    // Requests are served in order: the other tag's reply comes first, the tab's own later.
    setReply("questlist", Reply::json(R"({"returncode":1})").after(std::chrono::milliseconds(150)));
    setReply(
        "friendlist",
        Reply::json(listReply("friend", friendkit::friends(3, 1))).after(std::chrono::milliseconds(250)));
    HttpMgr::getInstance()->CSQuestList();
    // (The overlay of the first request takes taps: the switch is called.)
    friends()->clickActiveManageFriend(nullptr);
    ASSERT_TRUE(replyOf("questlist"));
    // Guards the test itself: had the friend list been answered already, the checks below would
    // prove nothing about waiting.
    ASSERT_TRUE(HttpMgr::getInstance()->getTagReply("friendlist").pending);
    // A stray hide takes the overlay away as well.
    while (LoadingMgr::getInstance()->IsShow()) LoadingMgr::getInstance()->HideLoading();
    // A few frames give a premature build the chance to happen before the holder is checked.
    h.frames(3);
    EXPECT_EQ(friends()->getListHolder(), nullptr);
    EXPECT_TRUE(friends()->isWaiting());
    ASSERT_TRUE(idle());
    EXPECT_EQ(friends()->getTotal(), 3);
    EXPECT_EQ(friends()->getRowCount(), 3u);
}

// The checks follow the call with no wait between them, so the empty list has to be built inside
// the tab change itself.
TEST_F(FriendFrame, AGuestSeesTheEmptyRankingAtOnce) {
    gd()->SetGuestMode(true);
    const size_t before = server.count("totalrank");
    lobby()->changeContentLayerWithMenuIndex(5, -1);
    EXPECT_EQ(server.count("totalrank"), before);
    EXPECT_TRUE(screenkit::hasText(friends()->getListHolder(), "T5321"));
    EXPECT_FALSE(friends()->isWaiting());
}

// A page holds ten rows. Ten friends make one page with nowhere to turn, 11 leave one row on the
// second page, and 25 fill the second with ten and leave five for a third.
TEST_F(FriendFrame, PagesTurnAtTheEndsOnlyWithAnotherPageAndNoMessageBox) {
    for (int n : {10, 11, 25}) {
        SCOPED_TRACE(n);
        setReply("friendlist", listReply("friend", friendkit::friends(n, 1)));
        openFriends();
        h.tapNode(friends()->getTabToggle(UI_Friend::kTabFriends));
        ASSERT_TRUE(idle());
        engine::TableView* table = friends()->getTableView();
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(friends()->getRowCount(), 10u);
        // Setting the offset to the far end turns the page within the call, so no frames are run
        // before the page is read.
        table->setContentOffset(table->maxContainerOffset(), false);
        if (n == 10) {
            EXPECT_EQ(friends()->getPage(), 0);
            continue;
        }
        ASSERT_EQ(friends()->getPage(), 1);
        EXPECT_EQ(friends()->getRowCount(), n == 11 ? 1u : 10u);
        // Ten points past the new page's top.
        EXPECT_EQ(table->getContentOffset().y, table->minContainerOffset().y + 10);
        // Back to page 0, shown from its last row.
        table->setContentOffset(table->minContainerOffset(), false);
        ASSERT_EQ(friends()->getPage(), 0);
        EXPECT_EQ(friends()->getRowCount(), 10u);
        EXPECT_EQ(table->getContentOffset().y, table->maxContainerOffset().y + 10);
        // A message box over the screen holds the page.
        CustomPopup::Create_Popup(friends(), nullptr, nullptr, nullptr, 1, "", "box", "", friends());
        // The same move turned the page above. With the box as a child of the popup it must leave
        // page 0 in place.
        table->setContentOffset(table->maxContainerOffset(), false);
        EXPECT_EQ(friends()->getPage(), 0);
    }
}

// One reply feeds both widgets: the 37 accepted friends make the label, while the asker, with
// state 0, is left out of the count and lights the badge.
TEST_F(FriendFrame, CountLabelAndRequestsBadge) {
    std::vector<std::string> list = friendkit::friends(37, 1);
    list.push_back(friendkit::friendJson(900, "Asker", 0));
    setReply("friendlist", listReply("friend", list));
    openFriends();
    h.tapNode(friends()->getTabToggle(UI_Friend::kTabFriends));
    ASSERT_TRUE(idle());
    auto* count =
        dynamic_cast<engine::LabelAtlas*>(friends()->getTabLayer()->getChildByTag(UI_Friend::kCountLabelTag));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->getString(), "37/50");
    engine::Node* badge =
        friends()->getTabToggle(UI_Friend::kTabRequests)->getChildByTag(UI_Friend::kRequestBadgeTag);
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->isVisible());
    // The flag alone going down keeps the badge while a request is there.
    gd()->m_bNewFriendRequest = false;
    // The badge is refreshed by this call, not by changing the data. The pointer fetched earlier
    // is read again afterwards, so the refresh has to switch the node's visibility and not replace
    // the node.
    friends()->contentActive();
    EXPECT_TRUE(badge->isVisible());
    gd()->initFriendRequest();
    friends()->contentActive();
    EXPECT_FALSE(badge->isVisible());
}

TEST_F(FriendFrame, CloseButtonReturnsToTheMainTabAndLeavingTearsTheListDown) {
    setReply("friendlist", listReply("friend", friendkit::friends(3, 1)));
    openFriends();
    h.tapNode(friends()->getTabToggle(UI_Friend::kTabFriends));
    ASSERT_TRUE(idle());
    ASSERT_NE(friends()->getListHolder(), nullptr);
    // Called directly with no sender. The checks below run without a frame between, so the
    // teardown must be complete when the call returns, and the popup object must outlive its
    // removal from the parent.
    friends()->clickCloseBtn(nullptr);
    EXPECT_EQ(lobby()->getCurrTab(), 1);
    EXPECT_EQ(friends()->getListHolder(), nullptr);
    EXPECT_EQ(friends()->getRowCount(), 0u);
    EXPECT_EQ(friends()->getParent(), nullptr);
    // The next visit starts on the ranking tab.
    openFriends();
    EXPECT_EQ(friends()->getTabType(), UI_Friend::kTabRanking);
}
