// The friend, helper, rank, mail and quest replies through the dispatch: which list each reply fills,
// the friend-list refresh after a change, the friend-ranking rank-up, the visited party, the mail
// grants and the quests to announce.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ReplyRecords.h"
#include "net/MessageRunner.h"

using msgkit::Case;
using msgkit::gd;
using msgkit::hero;
using msgkit::item;
using msgkit::Runner;

namespace {

// The one follow-up expected after a friend change: the list is asked for again. Refused requests
// such as -21 and refused accepts expect no follow-up, but a refused delete (-29 or -5) still
// expects this one.
const std::vector<std::string> kFriendList{"friendlist"};

HttpMgr* http() { return HttpMgr::getInstance(); }

// Puts one friend and one request in the lists, as the friends popup shows them.
void showFriends() {
    // Both lists are emptied before one record is added to each, so each size is exactly 1 before
    // the reply and a later 0 can only come from the reply. The records are handed over and not
    // deleted here.
    gd()->initFriendManage();
    gd()->initFriendRequest();
    gd()->setFriendManage(new stFriendInfo());
    gd()->setFriendRequest(new stFriendInfo());
}

// Used as the check of the cases that start from showFriends. Without that setup a size of 0 would
// prove nothing, because the lists could have been empty before the reply.
void expectListsEmptied() {
    EXPECT_EQ(gd()->getFriendManageSize(), 0);
    EXPECT_EQ(gd()->getFriendRequestSize(), 0);
}

// Builds a "totalrank" reply. The own score of 900 and level of 12 are fixed, and the rank-up test
// reads them back. The rankdata text goes in just before the closing brace, so it must be empty or
// start with a comma. An empty one gives a reply without a list.
std::string ranking(int myRank, const std::string& rankdata) {
    return R"({"returncode":1,"myrank":{"rank":)" + std::to_string(myRank) +
           R"(,"score":900,"friendname":"me","inven":[{"level":12,"tableid":100}]})" + rankdata + "}";
}

// Starts with a comma because ranking() appends it after the "myrank" object. The three entries
// take positions 0 to 2, so "c", rank 3, sits at position 2.
const char* kRankData =
    R"(,"rankdata":[{"rank":1,"friendname":"a"},{"rank":2,"friendname":"b"},)"
    R"({"rank":3,"friendname":"c","score":950,"inven":[{"level":20,"tableid":200,"enchant":4}]}])";

// Builds one quest element. Callers vary only the id, the category and "complete", where 2 is the
// value the announcement test treats as completed.
std::string quest(int id, int category, int complete) {
    return R"({"id":)" + std::to_string(id) + R"(,"category":)" + std::to_string(category) +
           R"(,"maxvalue":5,"itemtype":1,"itemvalue":50,"complete":)" + std::to_string(complete) + "}";
}

}  // namespace

TEST(SocialMessages, FriendListsRequestsAndHelpers) {
    Runner r(true);
    // Each case gives a name, the request tag, the reply body, the follow-up tags expected, the
    // text expected, and then an optional setup run before the reply and an optional check run
    // after it. Cases share one game state and build on earlier ones, so their order matters: the
    // recommendation lands at index 2 only because the search before it left two results.
    r.run({
        {"requests and friends from one list",
         "friendlist",
         R"({"returncode":1,"friend":[{"accept":0,"id":"r1"},{"accept":1,"id":"f1"},{"accept":1},{"accept":2}]})",
         {},
         "",
         [] {
             // The lists are emptied and the flag is lowered, so the sizes and the raised flag
             // checked below come from this reply alone.
             gd()->initFriendManage();
             gd()->initFriendRequest();
             gd()->m_bNewFriendRequest = false;
         },
         [] {
             // "accept" decides the list: 0 is a request (r1) and 1 is a friend (f1 and the entry
             // without an id). The entry with 2 goes to neither, which is why four elements give 1
             // + 2.
             EXPECT_EQ(gd()->getFriendRequestSize(), 1);
             EXPECT_EQ(gd()->getFriendManageSize(), 2);
             EXPECT_EQ(std::string(gd()->getFriendManage(0)->szUserID), "f1");
             EXPECT_TRUE(gd()->m_bNewFriendRequest);
         }},
        {"no request left lowers the flag",
         "friendlist",
         R"({"returncode":1,"friend":[{"accept":1}]})",
         {},
         "",
         [] {
             // The flag starts raised with no request in the list, so the reply itself has to
             // lower it. Starting from false would pass even if the reply never touched the flag.
             gd()->initFriendRequest();
             gd()->m_bNewFriendRequest = true;
         },
         [] { EXPECT_FALSE(gd()->m_bNewFriendRequest); }},
        {"a request sent", "friendrequest", R"({"returncode":1})", kFriendList, "T5049", showFriends,
         expectListsEmptied},
        {"request -21", "friendrequest", R"({"returncode":-21})", {}, "T5050"},
        {"request -22", "friendrequest", R"({"returncode":-22})", {}, "T5051"},
        {"request -23", "friendrequest", R"({"returncode":-23})", {}, "T5052"},
        {"request -26", "friendrequest", R"({"returncode":-26})", {}, "T5053"},
        {"request -30", "friendrequest", R"({"returncode":-30})", {}, ""},
        {"a request accepted", "friendaccept", R"({"returncode":1,"accept":1})", kFriendList, "T5054",
         showFriends, expectListsEmptied},
        {"a request rejected", "friendaccept", R"({"returncode":1,"accept":0})", kFriendList, "T5055"},
        {"accept -23", "friendaccept", R"({"returncode":-23})", {}, "T5052"},
        {"accept -22", "friendaccept", R"({"returncode":-22})", {}, "T5056"},
        {"a friend removed", "frienddelete", R"({"returncode":1})", kFriendList, "", showFriends,
         expectListsEmptied},
        {"delete -29", "frienddelete", R"({"returncode":-29})", kFriendList, "T5057"},
        {"delete -5", "frienddelete", R"({"returncode":-5})", kFriendList, ""},
        {"search results append",
         "friendsearch",
         R"({"returncode":1,"search":[{"id":"s1"},{"id":"s2"}]})",
         {},
         "",
         [] { gd()->initFriendSearch(); },
         [] { EXPECT_EQ(gd()->getFriendSearchSize(), 2); }},
        {"recommendations append to the same list",
         "friendrecommand",
         R"({"returncode":1,"recommand":[{"id":"s3"}]})",
         {},
         "",
         nullptr,
         [] { EXPECT_EQ(std::string(gd()->getFriendSearch(2)->szUserID), "s3"); }},
        {"helpers fill the friend list",
         "helperlist",
         R"({"returncode":1,"helper":[{"id":"h1","friendpoint":3},{"id":"h2"}]})",
         {},
         "",
         [] { gd()->initFriendManage(); },
         [] {
             // Stops the check before record 0 is read if the list was not filled. The second
             // helper has no "friendpoint" and still counts.
             ASSERT_EQ(gd()->getFriendManageSize(), 2);
             EXPECT_EQ(gd()->getFriendManage(0)->nFriendPoint, 3);
         }},
        {"invitations",
         "invitecount",
         R"({"returncode":1,"invitecnt":7})",
         {},
         "",
         nullptr,
         [] { EXPECT_EQ(gd()->m_nInviteCount, 7); }},
        {"a stamina present to a messenger friend",
         "mailsendka",
         R"({"returncode":1})",
         {},
         "",
         nullptr,
         [] { EXPECT_TRUE(http()->getIsSuccess()); }},
        {"a present refused",
         "mailsendka",
         R"({"returncode":-22})",
         {},
         "T5058",
         nullptr,
         [] { EXPECT_FALSE(http()->getIsSuccess()); }},
    });
}

// Each row sends two "totalrank" replies: the first sets the previous rank and the second may
// record a rank-up. It is recorded only when the refresh flag is armed, the rank improved and the
// new rank is within the first three: 5 to 3 counts, while 5 to 4 and 3 to 3 do not.
TEST(SocialMessages, FriendRankingRankUpsAfterABattleOnly) {
    struct Row {
        const char* name;
        // A previous rank of 0 means unranked and counts as worse than a real rank, so 0 to 2 is a
        // rise although the number grows.
        int previous, now;
        bool armed, recorded;
    };
    const Row rows[] = {
        {"third from fifth", 5, 3, true, true},
        {"second from unranked", 0, 2, true, true},
        {"fourth", 5, 4, true, false},
        {"no better", 3, 3, true, false},
        {"not after a battle", 5, 3, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Runner r(true);
        // Kept down for the first reply, which is only there to set the previous rank and must not
        // record a rank-up itself.
        gd()->m_bRankRefresh = false;
        r.answer("totalrank", ranking(row.previous, kRankData));
        // Reset between the two replies, so a recorded rank-up can only come from the second one.
        gd()->m_bRankUpShow = false;
        gd()->m_nRankUpValue = 0;
        gd()->m_bRankRefresh = row.armed;
        r.answer("totalrank", ranking(row.now, kRankData));
        EXPECT_EQ(gd()->m_pMyFriendRank->nRank, row.now);
        EXPECT_EQ(gd()->m_bRankUpShow, row.recorded);
        EXPECT_TRUE(gd()->m_bRankRefresh == row.armed);  // the lobby clears it
        // The remaining checks read the rank-up record, which this row has filled only if a
        // rank-up was expected.
        if (!row.recorded) continue;
        const stRankUp& up = gd()->m_RankUp;
        // Kind 2 marks a rise in the friend ranking. The stage ranking uses 1 in the same field,
        // so the two can be told apart.
        EXPECT_EQ(gd()->m_nRankUpValue, 2);
        EXPECT_EQ(up.nBeforeRank, row.previous);
        EXPECT_EQ(up.nAfterRank, row.now);
        EXPECT_EQ(up.nMyScore, 900);
        EXPECT_EQ(up.nMyLevel, 12);
        // Position R of the list ("rankdata" from 0).
        const stFriendRank* other = gd()->getFriendRank(row.now);
        // The list is read by position, not by the "rank" member. A new rank of 2 reads position
        // 2, which is "c". A new rank of 3 is past the three entries, so there is no record and
        // the expected name is empty.
        EXPECT_EQ(std::string(up.szOtherName), other ? other->szName : "");
    }

    // Without "rankdata" the list stays and only the own record is replaced.
    Runner r(true);
    r.answer("totalrank", ranking(6, kRankData));
    r.answer("totalrank", ranking(7, ""));
    EXPECT_EQ(gd()->getFriendRankSize(), 3);
    EXPECT_EQ(gd()->m_pMyFriendRank->nRank, 7);
}

TEST(SocialMessages, AVisitFillsTheVisitedPartyWithinItsPlaces) {
    Runner r(true);
    // No visited record: nothing to fill, nothing breaks.
    gd()->setvisitFriendData(nullptr);
    r.answer("friendvisit", R"({"returncode":1,"partytype":[1]})");
    stFriendBasicInfo visited;
    // The reply carries no name, so finding "kept" in the copy later shows that a visit fills only
    // what it brings and keeps the rest of the record.
    copyText(visited.szName, "kept");
    gd()->setvisitFriendData(&visited);
    std::string inven;
    // Builds six heroes with ids 1 to 6 and a comma before each one but the first. An id is its
    // position plus one, so hero[4] must hold 5.
    for (int i = 0; i < 6; ++i)
        inven += std::string(i ? "," : "") + R"({"id":)" + std::to_string(i + 1) +
                 R"(,"level":3,"tableid":100,"equipid1":1,"equipenchant1":2})";
    // The numbered members count from 1 and the arrays from 0: "team4id" ends up in nTeamID[3],
    // and "equipid1" with "equipenchant1" in slot[0].
    r.answer("friendvisit", R"({"returncode":1,"partytype":[1,2,3,4],"party":{"readerid":1,"team4id":5},)"
                            R"("inven":[)" +
                                inven + "]}");
    // The game state fills its own copy; the caller's record is left alone.
    ASSERT_NE(gd()->getvisitFriendData(), nullptr);
    const stFriendBasicInfo& copy = *gd()->getvisitFriendData();
    EXPECT_EQ(visited.nLeaderID, 0u);
    EXPECT_EQ(copy.nPartyType[2], 3u);
    EXPECT_EQ(copy.nLeaderID, 1u);
    EXPECT_EQ(copy.nTeamID[3], 5u);
    EXPECT_EQ(copy.hero[4].nSequenceID, 5u);
    EXPECT_EQ(copy.hero[4].equip.slot[0].nTableID, 1);
    EXPECT_EQ(copy.hero[4].equip.slot[0].nEnchant, 2);
    EXPECT_EQ(std::string(copy.szName), "kept");
    // Leaves the game state without a visited record, so nothing of this visit carries over to a
    // later test.
    gd()->setvisitFriendData(nullptr);
}

TEST(MailMessages, MailboxSendingAndGrants) {
    Runner r(true);
    // A granted claim asks for the mailbox and then for the quests. The refused claim at the end
    // of the table expects neither.
    const std::vector<std::string> mailThenQuests{"maillist", "questlist"};
    r.run({
        {"mails filed by type",
         "maillist",
         R"({"returncode":1,"mail":[{"ntype":2},{"ntype":4},{"ntype":5},{"ntype":8},{"ntype":11},{"ntype":7},)"
         R"({"ntype":17},{"ntype":16}]})",
         {},
         "",
         [] { gd()->m_bNewMail = false; },
         [] {
             // Eight mails arrive and the four boxes hold 1 + 2 + 1 + 2 = 6, so two of the types
             // sent are filed in none of them.
             EXPECT_EQ(gd()->getMailBoxFriendshipPointSize(), 1);
             EXPECT_EQ(gd()->getMailBoxCouponSize(), 2);
             EXPECT_EQ(gd()->getMailBoxStaminaSize(), 1);
             EXPECT_EQ(gd()->getMailBoxPresentSize(), 2);
             EXPECT_TRUE(gd()->m_bNewMail);
             // The action code tells which reply was handled last: 9 for a mail list here, 10 for
             // a present sent further down.
             EXPECT_EQ(gd()->m_nLastServerAction, 9);
         }},
        {"a mail list without its array empties the boxes only",
         "maillist",
         R"({"returncode":1})",
         {},
         "",
         nullptr,
         [] {
             // The two presents of the case before are gone, while the new-mail flag it raised
             // stays up: without the array the flag is not worked out again.
             EXPECT_EQ(gd()->getMailBoxPresentSize(), 0);
             EXPECT_TRUE(gd()->m_bNewMail);
         }},
        {"a present sent",
         "mailsend",
         R"({"returncode":1})",
         {"questlist"},
         "",
         nullptr,
         [] { EXPECT_EQ(gd()->m_nLastServerAction, 10); }},
        {"a present refused", "mailsend", R"({"returncode":-22})", {}, "T5058"},
        {"gold received", "mailreceive", R"({"returncode":1,"receive":{"ntype":1,"count":500,"itemid":3}})",
         mailThenQuests, "",
         [] {
             // A start other than 0 shows that the count is added to the gold and does not replace
             // it: 20 + 500 = 520.
             gd()->m_nGold = 20;
             gd()->m_bMailReceived = false;
         },
         [] {
             EXPECT_EQ(gd()->m_nGold, 520);
             // Texts appear here as T and their id, followed by the number put in, so text 5059
             // with a count of 500 reads "T5059 500".
             EXPECT_EQ(gd()->m_strServerMessage, "T5059 500");
             EXPECT_TRUE(gd()->m_bMailReceived);
         }},
        {"green soul stones received", "mailreceive", R"({"returncode":1,"receive":{"ntype":15,"count":3}})",
         mailThenQuests, "", [] { gd()->setSoulStone(4, 1); },
         [] {
             // 1 from the setup plus 3 received. The code 8 case further down relies on this value
             // still being 4.
             EXPECT_EQ(gd()->getSoulStone(4), 4);
             EXPECT_EQ(gd()->m_strServerMessage, "T5067 3");
         }},
        {"a hero received", "mailreceive",
         R"({"returncode":1,"receive":{"ntype":4,"count":1},"getcreature":)" + hero(70, 100) + "}",
         mailThenQuests, "", [] { gd()->initInventoryData(); },
         [] {
             // The setup emptied the inventory, so the size of 1 is the received hero alone. Its
             // id, 70, also goes on the list of new heroes, and the next case needs it to stay
             // last there.
             EXPECT_EQ(gd()->getCreatureDataInventorySize(), 1);
             EXPECT_EQ(gd()->m_vecNewHero.back(), 70);
         }},
        {"a hero of code 6 is only kept", "mailreceive",
         R"({"returncode":1,"receive":{"ntype":6,"count":1},"getcreature":)" + hero(71, 200) + "}",
         mailThenQuests, "", nullptr,
         [] {
             // Hero 71 is in the inventory, but the last entry of the new list is still 70 from
             // the case before.
             EXPECT_NE(gd()->getCreatureDataInventorybySequenceID(71), nullptr);
             EXPECT_EQ(gd()->m_vecNewHero.back(), 70);  // not marked new
         }},
        {"an item coupon", "mailreceive",
         R"({"returncode":1,"receive":{"ntype":11,"count":1},"getequipitem":)" + item(72, 2) + "}",
         mailThenQuests, "", nullptr,
         [] {
             EXPECT_EQ(gd()->getItemGotchaID(), 72);
             // The equipment draw show opens and returns to the mailbox.
             ASSERT_NE(HttpMgr::getInstance()->m_pLobbyLayer, nullptr);
             EXPECT_EQ(HttpMgr::getInstance()->m_pLobbyLayer->m_nItemGotchaReturnTab, 10);
         }},
        {"code 8 gives nothing but the lists", "mailreceive",
         R"({"returncode":1,"receive":{"ntype":8,"count":1}})", mailThenQuests, "", nullptr,
         [] { EXPECT_EQ(gd()->getSoulStone(4), 4); }},
        {"a refused claim",
         "mailreceive",
         R"({"returncode":-1,"receive":{"ntype":1,"count":5}})",
         {},
         "",
         nullptr,
         [] { EXPECT_EQ(gd()->m_nGold, 520); }},
    });
}

TEST(MailMessages, AGrantTextIsFormattedBoundedIntoTheServerMessage) {
    Runner r(true);
    // The format specifiers come after the 400 letters, beyond the point where the message is cut,
    // so none of them may show up in the result.
    const std::string longText = std::string(400, 'x') + " %d %s %n %d";
    uikit::putString(5062, longText.c_str());
    r.answer("mailreceive", R"({"returncode":1,"receive":{"ntype":5,"count":4}})");
    // Of the 400 letters exactly 255 remain: a long text is shortened instead of being dropped or
    // written in full.
    EXPECT_EQ(gd()->m_strServerMessage, std::string(255, 'x'));
    // The specifiers do not match the single number given. The %s gets no text, and the two %d
    // after it do not pick up the 4 either. Each leaves nothing behind, so only the spaces around
    // them and the word remain.
    uikit::putString(5062, "%s stamina %d %d");
    r.answer("mailreceive", R"({"returncode":1,"receive":{"ntype":5,"count":4}})");
    EXPECT_EQ(gd()->m_strServerMessage, " stamina  ");
}

TEST(MailMessages, QuestListsAnnounceTheLastCompletedQuest) {
    Runner r(true);
    r.f.http->setLobbyLayer(r.f.lobby());
    r.run({
        {"two completed quests announce the later",
         "questlist",
         R"({"returncode":1,"quest":[)" + quest(11, 1, 2) + "," + quest(12, 2, 0) + "," + quest(13, 1, 2) +
             "," + quest(14, 3, 1) + "]}",
         {},
         "",
         nullptr,
         [] {
             // Quests 11 and 13 are the two of category 1. The count of 3 on the next line equals
             // the number of quests whose "complete" is not 0: 11, 13 and 14.
             EXPECT_EQ(gd()->getQuestDataSize(1), 2);
             EXPECT_EQ(gd()->newQuestIamgeSize(), 3);
             // Stops here if nothing was announced, so that the next line does not take an entry
             // from an empty queue. Quests 11 and 13 both have "complete" 2, and the later one
             // wins.
             ASSERT_TRUE(gd()->isQuestEffect());
             EXPECT_EQ(gd()->popEffectQuestData().nQuestID, 13);
         }},
        {"none completed announces nothing",
         "questlist",
         R"({"returncode":1,"quest":[)" + quest(12, 2, 0) + "]}",
         {},
         "",
         nullptr,
         [] { EXPECT_FALSE(gd()->isQuestEffect()); }},
        {"a list without its array empties the quests",
         "questlist",
         R"({"returncode":1,"quest":{}})",
         {},
         "",
         nullptr,
         [] { EXPECT_EQ(gd()->getQuestDataSize(2), 0); }},
        {"a gold reward claimed",
         "questreward",
         R"({"returncode":1,"gold":130,"gem":"7","quest":[)" + quest(13, 1, 2) + "]}",
         {},
         "T5059 30",
         [] {
             // The text is built from the reward remembered when the claim was sent, here type 1
             // with 30, because the reply does not say what was claimed.
             gd()->m_nArgQuestReward1 = 1;
             gd()->m_nArgQuestReward2 = 30;
             gd()->m_nGem = 5;
         },
         [] {
             // The reply's gold is the new total and is stored as it is. The 30 appears in the
             // text and is not added to it.
             EXPECT_EQ(gd()->m_nGold, 130);
             // "gem" arrives as the string "7". Only a number is taken, so the 5 from the setup
             // stays.
             EXPECT_EQ(gd()->m_nGem, 5);
             EXPECT_EQ(gd()->newQuestIamgeSize(), 1);
             EXPECT_FALSE(gd()->isQuestEffect());  // a claim announces nothing
         }},
        {"a quest hero claimed",
         "questreward",
         R"({"returncode":1})",
         {},
         "T5068 2",
         [] {
             // Type 10 picks text 5068, and the amount of 2 is put into it. The reply carries
             // nothing but its code, so the text depends on these two fields alone.
             gd()->m_nArgQuestReward1 = 10;
             gd()->m_nArgQuestReward2 = 2;
         }},
        {"a reward without a text",
         "questreward",
         R"({"returncode":1,"stamina":40})",
         {},
         "",
         [] { gd()->m_nArgQuestReward1 = 6; },
         [] { EXPECT_EQ(gd()->m_nStamina, 40); }},
    });
}
