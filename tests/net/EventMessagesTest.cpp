// The event-mode replies through the dispatch: the tower's and PvP's starts, ends, rankings and
// ranking rewards, the soul dungeon's start, end and soul party; and what they ask of the lobby.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ReplyRecords.h"
#include "lobby/LobbyLayer.h"
#include "net/MessageRunner.h"
#include "ui/WidgetKit.h"

using msgkit::Case;
using msgkit::gd;
using msgkit::hero;
using msgkit::item;
using msgkit::refusal;
using msgkit::Runner;

namespace {

// The requests that follow a finished run, in this order. The PvP end uses the same list as the
// tower's.
const std::vector<std::string> kExt1EndFollowUps{"staminarequest", "maillist", "questlist"};

// Each text is a T and its own number, so a popup check such as "T5072" tells which text was
// shown.
void putEventTexts() {
    for (int n : {5071, 5072, 5073, 5179}) {
        static std::vector<std::string> keep;
        keep.push_back("T" + std::to_string(n));
        uikit::putString(n, keep.back().c_str());
    }
    uikit::putString(5417, "You got %s");
}

// Gift 7 has a localised name, gift 8 only its own.
void putGifts() {
    TableMgr* t = TableMgr::getInstance();
    std::snprintf(uikit::putRow(t->m_mapGift, 7)->szName, 128, "%s", "Gift Seven");
    std::snprintf(uikit::putRow(t->m_mapGiftTextJP, 7)->szName, 128, "%s", "Local Seven");
    std::snprintf(uikit::putRow(t->m_mapGift, 8)->szName, 128, "%s", "Gift Eight");
}

// Builds one ranking record. `more` is put straight after the rank, so it has to begin with a
// comma, as in `,"score":300`.
std::string rank(int account, int rankNo, const std::string& more = "") {
    return R"({"accountid":)" + std::to_string(account) + R"(,"rank":)" + std::to_string(rankNo) + more + "}";
}

}  // namespace

// The cases share one runner and run in order on the same game data, so many checks rely on values
// an earlier case left. Moving or removing a case can break later ones.
TEST(EventMessages, TowerStartEndAndRankings) {
    Runner r;
    // A refused start's members, and the checks that none of them was taken.
    const std::string refusedTower = R"(,"currentext1key":1,"playauthkey":1)";
    // 902 and 4 are what the second case leaves: its playauthkey is taken, its currentext1key is a
    // string and is not. The refusals carry 1 for both, so a value taken by mistake shows.
    auto keptTower = [] {
        EXPECT_EQ(gd()->m_nPlayAuthKey, 902);
        EXPECT_EQ(gd()->m_nExt1Key, 4);
    };
    putEventTexts();
    // The player's own account, which the ranking replies below give as `myrank`.
    gd()->m_nAccountID = 42;
    // A row holds the case's name, the request's tag, the reply, the follow-up tags expected, the
    // popup text expected (empty for none), a step to run before the reply and the checks to run
    // after it.
    r.run({
        {"the tower starts",
         "ext1gamestart",
         R"({"returncode":1,"currentext1key":4,"playauthkey":901})",
         {},
         "",
         [] { gd()->m_nGameMode = 0; },
         [] {
             // The mode was set to 0 before the reply, so the 1 checked below can only come from
             // this start.
             EXPECT_EQ(gd()->m_nExt1Key, 4);
             EXPECT_EQ(gd()->m_nPlayAuthKey, 901);
             EXPECT_EQ(gd()->m_nGameMode, 1);
         }},
        {"keys that are not a number stay",
         "ext1gamestart",
         R"({"returncode":1,"currentext1key":"9","playauthkey":902})",
         {},
         "",
         nullptr,
         [] { EXPECT_EQ(gd()->m_nExt1Key, 4); }},
        {"an old client", "ext1gamestart", R"({"returncode":-3})", {}, "Please update the game"},
        {"other refusals show nothing",
         "ext1gamestart",
         R"({"returncode":-44,"playauthkey":1})",
         {},
         "",
         nullptr,
         [] { EXPECT_EQ(gd()->m_nPlayAuthKey, 902); }},
        refusal("a start refused with 0", "ext1gamestart", 0, refusedTower, "", keptTower),
        refusal("a start refused with 2", "ext1gamestart", 2, refusedTower, "", keptTower),
        {"the tower run ends", "ext1gameend",
         R"({"returncode":1,"friendreq":1,"gold":50,"gem":6,"rank":3,"rankpercent":12,"trycount":5,)"
         R"("maxstage":22,"highscore":9000})",
         kExt1EndFollowUps, "",
         [] {
             // Both flags are lowered first, so the checks see this reply raise them.
             gd()->m_bRankRefresh = false;
             HttpMgr::getInstance()->setIsSuccess(false);
         },
         [] {
             EXPECT_TRUE(gd()->m_bNewFriendRequest);
             EXPECT_EQ(gd()->m_nGold, 50);
             EXPECT_EQ(gd()->m_nGem, 6);
             EXPECT_EQ(gd()->m_nExt1MyRank, 3);
             EXPECT_EQ(gd()->m_nExt1MyRankPercent, 12);
             EXPECT_EQ(gd()->m_nExt1MyTryCount, 5);
             EXPECT_EQ(gd()->m_nExt1MyMaxStage, 22);
             EXPECT_EQ(gd()->m_nExt1MyHighScore, 9000);
             // The last action tells the two modes apart: 11 after the tower's end, 13 after the
             // PvP end further down.
             EXPECT_EQ(gd()->m_nLastServerAction, 11);
             EXPECT_TRUE(gd()->m_bRankRefresh);
             EXPECT_TRUE(HttpMgr::getInstance()->getIsSuccess());
         }},
        {"a failed end",
         "ext1gameend",
         R"({"returncode":-1,"gold":1})",
         {},
         "",
         nullptr,
         [] {
             EXPECT_FALSE(HttpMgr::getInstance()->getIsSuccess());
             // The 50 is from the run that ended before; the failed reply's gold of 1 is not
             // taken.
             EXPECT_EQ(gd()->m_nGold, 50);
         }},
        {"the overall ranking",
         "ext1totalrank",
         R"({"returncode":1,"myrank":)" + rank(42, 7, R"(,"rankpercent":3,"highscore":800,"maxstage":9)") +
             R"(,"rankdata":[)" + rank(5, 1) + "," + rank(6, 2) + "]}",
         {},
         "",
         nullptr,
         [] {
             EXPECT_TRUE(HttpMgr::getInstance()->getIsSuccess());
             // The record in `myrank` also updates the player's own values, so the 3 from the
             // run's end becomes 7.
             EXPECT_EQ(gd()->m_nExt1MyRank, 7);
             EXPECT_EQ(gd()->m_nExt1MyHighScore, 800);
             EXPECT_EQ(gd()->m_nExt1MyTryCount, 5);  // absent: kept
             // Three entries come from two rows, because the player's record is put in front. The
             // rows follow in the order of the reply, so account 6 with rank 2 is at index 2.
             ASSERT_EQ(gd()->getExt1RankDataSize(), 3);
             EXPECT_EQ(gd()->getExt1RankData(0)->nAccountID, 42u);
             EXPECT_EQ(gd()->getExt1RankData(2)->nRank, 2);
         }},
        {"the friend ranking puts the player first",
         "ext1friendrank",
         R"({"returncode":1,"myrank":)" + rank(42, 5) + R"(,"rankdata":[)" + rank(6, 9) + "," + rank(42, 5) +
             "," + rank(5, 2) + "]}",
         {},
         "",
         nullptr,
         [] {
             // The player is in `myrank` and again in the rows, and neither entry is dropped,
             // which makes four. Both stand before the others, who are sorted by rank: the reply
             // has 9 before 2, the list has 2 at index 2 and 9 at index 3.
             ASSERT_EQ(gd()->getExt1FriendDataSize(), 4);
             EXPECT_EQ(gd()->getExt1FriendData(0)->nAccountID, 42u);
             EXPECT_EQ(gd()->getExt1FriendData(2)->nRank, 2);
             EXPECT_EQ(gd()->getExt1FriendData(3)->nRank, 9);
         }},
        {"a failed ranking keeps the lists",
         "ext1totalrank",
         R"({"returncode":-1,"rankdata":[]})",
         {},
         "",
         nullptr,
         [] {
             EXPECT_FALSE(HttpMgr::getInstance()->getIsSuccess());
             // The failed reply holds an empty `rankdata`; a list cleared before the return code
             // is checked would have size 0 here.
             EXPECT_EQ(gd()->getExt1RankDataSize(), 3);
         }},
    });
}

TEST(EventMessages, PvpStartEndAndRankings) {
    Runner r;
    putEventTexts();
    gd()->m_nAccountID = 42;
    // It has no comma of its own, so the text in front of it has to end with one.
    const std::string enemy = R"("enemy":{"id":"foe","friendname":"Foe","accountid":77})";
    // A refused start's members, and the checks that none of them was taken.
    const std::string refusedFight = R"(,"currentext2key":0,"playauthkey":1,"pvpscore":1,)" + enemy;
    // The values the two starts above the refusals leave: 2 keys and score 1500 from the first,
    // authorisation key 32 from the second. The refused replies carry other numbers for all three.
    auto keptFight = [] {
        EXPECT_FALSE(HttpMgr::getInstance()->getIsSuccess());
        EXPECT_EQ(gd()->m_nPlayAuthKey, 32);
        EXPECT_EQ(gd()->m_nExt2Key, 2);
        EXPECT_EQ(gd()->m_pPVPEnemy->nPVPScore, 1500);
    };
    // Raised before each refusal, so that the lowered flag in `keptFight` is the refusal's work
    // and not left over.
    auto claimSuccess = [] { HttpMgr::getInstance()->setIsSuccess(true); };
    r.run({
        {"the fight starts against an opponent",
         "ext2gamestart",
         R"({"returncode":1,"currentext2key":2,"playauthkey":31,"pvpscore":1500,)" + enemy + "}",
         {},
         "",
         nullptr,
         [] {
             // `pvpscore` stands beside the `enemy` object in the reply, not in it, yet it ends up
             // in the opponent's record.
             EXPECT_EQ(gd()->m_nExt2Key, 2);
             EXPECT_EQ(gd()->m_nPlayAuthKey, 31);
             EXPECT_EQ(gd()->m_nGameMode, 2);
             ASSERT_NE(gd()->m_pPVPEnemy, nullptr);
             EXPECT_STREQ(gd()->m_pPVPEnemy->szName, "Foe");
             EXPECT_EQ(gd()->m_pPVPEnemy->nPVPScore, 1500);
             EXPECT_TRUE(HttpMgr::getInstance()->getIsSuccess());
         }},
        {"a score without an opponent keeps the previous one",
         "ext2gamestart",
         R"({"returncode":1,"playauthkey":32,"pvpscore":10})",
         {},
         "",
         nullptr,
         [] {
             // The reply's other members are still taken, such as key 32, but its score of 10
             // belongs to no opponent and must not overwrite the 1500.
             ASSERT_NE(gd()->m_pPVPEnemy, nullptr);
             EXPECT_EQ(gd()->m_pPVPEnemy->nPVPScore, 1500);
         }},
        {"no keys left: the popup needs the lobby",
         "ext2gamestart",
         R"({"returncode":-5})",
         {},
         "",
         nullptr,
         [] { EXPECT_FALSE(HttpMgr::getInstance()->getIsSuccess()); }},
        {"maintenance", "ext2gamestart", R"({"returncode":-28})", {}, "Under maintenance"},
        refusal("a start refused with 0", "ext2gamestart", 0, refusedFight, "", keptFight, claimSuccess),
        refusal("a start refused with 4", "ext2gamestart", 4, refusedFight, "", keptFight, claimSuccess),
        {"the overall ranking replaces the player's record",
         "ext2totalrank",
         R"({"returncode":1,"myrank":)" + rank(42, 4, R"(,"score":300,"wins":3)") + R"(,"rankdata":[)" +
             rank(5, 1) + "]}",
         {},
         "",
         nullptr,
         [] {
             // This is the first case that gives the player a PvP record, and the two cases after
             // it change and read that same pointer. `wins` goes to the win streak, not into the
             // record's total.
             ASSERT_NE(gd()->m_pMyExt2Rank, nullptr);
             EXPECT_EQ(gd()->m_pMyExt2Rank->nRank, 4);
             EXPECT_EQ(gd()->m_nExt2WinStreak, 3);
             // The player's entry and the one row of `rankdata`.
             ASSERT_EQ(gd()->getExt2RankSize(), 2);
             // A copy of its own, not the player's record.
             EXPECT_NE(gd()->getExt2Rank(0), gd()->m_pMyExt2Rank);
         }},
        {"the fight ends", "ext2gameend",
         R"({"returncode":1,"friendreq":0,"rank":2,"rankpercent":1,"totalwin":8,"totallose":2,"score":340,)"
         R"("friendpoint":120,"wins":4,"getpoint":40,"gem":9})",
         kExt1EndFollowUps, "",
         [] {
             // The reply gives the new balance, not the gain. Starting from 100, a `friendpoint`
             // of 120 makes a gain of 20, checked below.
             gd()->m_nFriendPoint = 100;
             gd()->m_bRankRefresh = false;
         },
         [] {
             // The end writes into the record the ranking made, so the rank goes from 4 to 2.
             EXPECT_EQ(gd()->m_pMyExt2Rank->nRank, 2);
             EXPECT_EQ(gd()->m_pMyExt2Rank->nTotalWin, 8);
             EXPECT_EQ(gd()->m_pMyExt2Rank->nScore, 340);
             EXPECT_EQ(gd()->m_nExt2GetFriendPoint, 20);
             EXPECT_EQ(gd()->m_nFriendPoint, 120);
             EXPECT_EQ(gd()->m_nExt2WinStreak, 4);
             EXPECT_EQ(gd()->m_nExt2GetPoint, 40);
             EXPECT_EQ(gd()->m_nGem, 9);
             EXPECT_EQ(gd()->m_nLastServerAction, 13);
             // The opponent goes with the end of the fight, so no later code may count on it until
             // another start brings one.
             EXPECT_EQ(gd()->m_pPVPEnemy, nullptr);
             EXPECT_TRUE(gd()->m_bRankRefresh);
         }},
        {"the friend ranking",
         "ext2friendrank",
         R"({"returncode":1,"myrank":)" + rank(42, 6) + R"(,"rankdata":[)" + rank(5, 3) + "," + rank(6, 1) +
             "]}",
         {},
         "",
         nullptr,
         [] {
             // The player comes first in spite of rank 6. The others are sorted, so rank 1 comes
             // before rank 3 although the reply has them the other way round.
             ASSERT_EQ(gd()->getExt2FriendRankSize(), 3);
             EXPECT_EQ(gd()->getExt2FriendRank(0)->nAccountID, 42u);
             EXPECT_EQ(gd()->getExt2FriendRank(1)->nRank, 1);
             // The friend ranking's `myrank` replaces the rank in the player's record too; it was
             // 2 after the fight.
             EXPECT_EQ(gd()->m_pMyExt2Rank->nRank, 6);
         }},
        {"a failed end keeps the opponent's absence and the balances",
         "ext2gameend",
         R"({"returncode":-2,"gem":1})",
         {},
         "",
         nullptr,
         [] {
             EXPECT_FALSE(HttpMgr::getInstance()->getIsSuccess());
             // Still the 9 of the finished fight, not the 1 of the failed reply.
             EXPECT_EQ(gd()->m_nGem, 9);
         }},
    });
}

TEST(EventMessages, RankingRewardsNameTheGiftAndLowerTheFlagsOnFailure) {
    Runner r(true);
    putEventTexts();
    putGifts();
    // Sent after every successful claim, as the gift may change both lists.
    const std::vector<std::string> lists{"maillist", "questlist"};
    // Raises all three flags at once, so a case can show which of them its reply lowers and which
    // it leaves.
    auto raise = [] { gd()->m_bExt1Reward = gd()->m_bExt2Reward = gd()->m_bEventReward = true; };
    r.run({
        {"a localised gift name", "ext1reward", R"({"returncode":1,"type":3,"value":50,"rewardindex":7})",
         lists, "You got Local Seven", raise,
         [] {
             // `type` and `value` are stored as they come, while `rewardindex` only finds the
             // gift's name: row 7 has a localised name, which wins over the plain one.
             EXPECT_EQ(gd()->m_nExt1RewardA, 3);
             EXPECT_EQ(gd()->m_nExt1RewardB, 50);
             EXPECT_EQ(gd()->m_nLastServerAction, 12);
             // A successful claim leaves the flag up; it is a failure that lowers it, so that the
             // player can claim again.
             EXPECT_TRUE(gd()->m_bExt1Reward);
         }},
        {"the table's own name", "ext2reward", R"({"returncode":1,"type":1,"value":9,"rewardindex":8})",
         lists, "You got Gift Eight", nullptr,
         [] {
             // Gift 8 has no localised row, so the popup falls back to the plain table's name.
             EXPECT_EQ(gd()->m_nExt2RewardB, 9);
             EXPECT_EQ(gd()->m_nLastServerAction, 14);
         }},
        {"no gift row: no popup, still the lists", "ext1reward",
         R"({"returncode":1,"type":1,"value":9,"rewardindex":99})", lists},
        {"no integer type: nothing at all",
         "ext2reward",
         R"({"returncode":1,"type":"1","value":9})",
         {},
         "",
         nullptr,
         [] { EXPECT_EQ(gd()->m_nExt2RewardA, 1); }},
        {"already claimed keeps the flags",
         "ext1reward",
         R"({"returncode":-26})",
         {},
         "",
         raise,
         [] {
             // With -26 there is nothing left to claim, so the flags must stay up and not invite
             // another try.
             EXPECT_TRUE(gd()->m_bExt1Reward);
             EXPECT_TRUE(gd()->m_bEventReward);
         }},
        {"a failure lets the player try again",
         "ext2reward",
         R"({"returncode":-1})",
         {},
         "",
         raise,
         [] {
             // Only the flag of the claimed mode and the shared event flag go down; the tower's
             // flag is untouched by a PvP failure.
             EXPECT_FALSE(gd()->m_bExt2Reward);
             EXPECT_FALSE(gd()->m_bEventReward);
             EXPECT_TRUE(gd()->m_bExt1Reward);
         }},
    });
}

TEST(EventMessages, SoulDungeonStartEndAndParty) {
    Runner r;
    putEventTexts();
    gd()->initInventoryData();
    // The party reply further down names sequence ids 11 and 12, so heroes with these ids have to
    // be in the inventory first.
    for (int seq : {11, 12}) {
        auto* h = new stInvenCharacterInfo();
        h->nTableID = 100;
        h->nSequenceID = seq;
        gd()->setCreatureDataInventory(h, false);
    }
    r.run({
        {"the dungeon starts without a lobby",
         "ext3start",
         R"({"returncode":1,"playauthkey":55,"ticket":2})",
         {},
         "",
         nullptr,
         [] {
             // No lobby is set on the HTTP manager in this test; the key and the ticket must be
             // stored all the same.
             EXPECT_EQ(gd()->m_nPlayAuthKey, 55);
             EXPECT_EQ(gd()->m_nExt3Ticket, 2);
         }},
        {"the day's soul changed, without a type",
         "ext3start",
         R"({"returncode":-35,"dailysoultype":"2"})",
         {},
         "",
         [] { gd()->setDailySoulType(3); },
         [] { EXPECT_EQ(gd()->getDailySoulType(), 3); }},
        {"the dungeon is won",
         "ext3end",
         R"({"returncode":1,"ticket":1,"dailysoul":4,"blue":10,"red":"x","yellow":0,"green":7,"gem":12,)"
         R"("getcreature":)" +
             hero(66, 200) + R"(,"getequipitem":)" + item(67, 1) +
             R"(,"showreward":[{"type":12,"value":5},{"type":1,"value":100},{"type":7,"value":3}]})",
         {"updateitem", "gettime"},
         "",
         [] {
             // The reply's `red` is a string, so the 8 set here has to survive. The success flag
             // is lowered to see the win raise it.
             gd()->setSoulStone(2, 8);
             HttpMgr::getInstance()->setIsSuccess(false);
         },
         [] {
             EXPECT_EQ(gd()->m_nExt3Ticket, 1);
             EXPECT_EQ(gd()->getDailySoul(), 4);
             // The colours map to the stones 1 to 4 as blue, red, yellow and green. A 0 is a
             // proper amount and is stored, unlike the unusable red.
             EXPECT_EQ(gd()->getSoulStone(1), 10);
             EXPECT_EQ(gd()->getSoulStone(2), 8);
             EXPECT_EQ(gd()->getSoulStone(3), 0);
             EXPECT_EQ(gd()->getSoulStone(4), 7);
             EXPECT_EQ(gd()->m_nGem, 12);
             // The hero and the item won are added to the inventories at once and can be found by
             // their sequence ids, 66 and 67.
             EXPECT_NE(gd()->getCreatureDataInventorybySequenceID(66), nullptr);
             EXPECT_NE(gd()->getItemInvenDataWithSequenceID(67), nullptr);
             // The rewards keep the reply's order, so index 0 is the entry of type 12. The given
             // reward holds the 3 of the last entry.
             EXPECT_EQ(gd()->getShowRewardInfo(0).nType, 12);
             EXPECT_EQ(gd()->m_GivenReward.nValue, 3);
             EXPECT_TRUE(HttpMgr::getInstance()->getIsSuccess());
         }},
        {"the battle waits on -6 with the flag as it was",
         "ext3end",
         R"({"returncode":-6})",
         {},
         "",
         [] { HttpMgr::getInstance()->setIsSuccess(false); },
         [] { EXPECT_FALSE(HttpMgr::getInstance()->getIsSuccess()); }},
        {"-6 after a success leaves it set",
         "ext3end",
         R"({"returncode":-6})",
         {},
         "",
         [] { HttpMgr::getInstance()->setIsSuccess(true); },
         [] { EXPECT_TRUE(HttpMgr::getInstance()->getIsSuccess()); }},
        {"any other failure",
         "ext3end",
         R"({"returncode":-1,"ticket":9})",
         {},
         "",
         nullptr,
         [] {
             EXPECT_FALSE(HttpMgr::getInstance()->getIsSuccess());
             // The 1 is from the won dungeon; the failed reply's ticket of 9 is not taken.
             EXPECT_EQ(gd()->m_nExt3Ticket, 1);
         }},
        {"the soul party is saved",
         "soulparty",
         R"({"returncode":1,"soulparty":[11,0,12,0,0,0,0,0,0,0,0,0,0,0,0,99]})",
         {},
         "",
         [] {
             // Slot 5 is filled beforehand, so the check for 0 shows that an empty place in the
             // reply clears a slot.
             gd()->setExt3Member(5, 12);
             HttpMgr::getInstance()->setIsSuccess(false);
         },
         [] {
             // The place in the array is the slot: 11 is at 0 and 12 at 2, with the empty place 1
             // kept between them.
             EXPECT_EQ(gd()->getExt3Member(0), 11);
             EXPECT_EQ(gd()->getExt3Member(2), 12);
             EXPECT_EQ(gd()->getExt3Member(5), 0);
             EXPECT_EQ(gd()->getExt3Member(14), 0);  // the sixteenth value has no slot
             // Being in the soul party marks the hero itself as in use, not just the slot.
             EXPECT_TRUE(gd()->getCreatureDataInventorybySequenceID(11)->bUse);
             EXPECT_TRUE(HttpMgr::getInstance()->getIsSuccess());
         }},
        {"a refused soul party still ends the wait",
         "soulparty",
         R"({"returncode":-7})",
         {},
         "",
         [] { HttpMgr::getInstance()->setIsSuccess(false); },
         [] {
             // The flag goes up even on a refusal, against the other refusals in this test,
             // because something waits on it. The party stays as the case before saved it.
             EXPECT_TRUE(HttpMgr::getInstance()->getIsSuccess());
             EXPECT_EQ(gd()->getExt3Member(0), 11);
         }},
    });
}

TEST(EventMessages, TheLobbyStartsSwitchesTabsAndRefreshes) {
    // With `true` the runner's fixture has a lobby on the screen, which the tab switches below
    // need.
    Runner r(true);
    putEventTexts();
    LobbyLayer* lobby = r.f.lobby();
    ASSERT_NE(lobby, nullptr);
    // The replies reach the lobby through this pointer; being on the screen is not enough.
    r.f.http->setLobbyLayer(lobby);
    r.run({
        {"no ticket: the dungeon's ready tab",
         "ext3start",
         R"({"returncode":-13})",
         {},
         "T5072",
         nullptr,
         [&] { EXPECT_EQ(lobby->getCurrTab(), 22); }},
        {"the day's soul changed: the event menu",
         "ext3start",
         R"({"returncode":-35,"dailysoultype":4})",
         {},
         "T5073",
         nullptr,
         [&] {
             // An integer type is stored along with the tab switch; the same code with a string
             // type left the old value in the test above.
             EXPECT_EQ(lobby->getCurrTab(), 14);
             EXPECT_EQ(gd()->getDailySoulType(), 4);
         }},
        {"a refused soul party",
         "soulparty",
         R"({"returncode":-34})",
         {},
         "T5071",
         nullptr,
         [&] { EXPECT_EQ(lobby->getCurrTab(), 22); }},
        {"a ranking reaches the lobby's tab",
         "ext2totalrank",
         R"({"returncode":1,"myrank":{"rank":1}})",
         {},
         "",
         nullptr,
         [] { EXPECT_EQ(gd()->getExt2RankSize(), 1); }},
        {"the tower start leaves the lobby",
         "ext1gamestart",
         R"({"returncode":1,"playauthkey":5})",
         {},
         "",
         [] {
             // Known values before the start, so that a changed tutorial step is a trace of the
             // lobby's own start code.
             gd()->m_nSelectStage = 0;
             gd()->m_nTutorialStep = 1;
         },
         [&] {
             EXPECT_EQ(gd()->m_nTutorialStep, 7);  // the lobby's own start ran for mode 1
             // Leaving the lobby turns its touches off, so a second tap cannot start another run.
             EXPECT_FALSE(lobby->isTouchEnabled());
         }},
    });
}

TEST(EventMessages, ARankingAfterTheLobbyWentTouchesNothing) {
    Runner r(true);
    LobbyLayer* lobby = r.f.lobby();
    r.f.http->setLobbyLayer(lobby);
    // The lobby leaves the scene and goes away; its pointer goes with it.
    lobby->retain();
    // The retain above carries the lobby through its removal from the scene, so the release after
    // it is the moment it goes away.
    lobby->removeFromParent();
    lobby->release();
    // The lobby's end has to clear the HTTP manager's pointer, or the replies below would call
    // into freed memory.
    EXPECT_EQ(r.f.http->m_pLobbyLayer, nullptr);
    // The fixture must not hold on to the screen that has just gone.
    r.f.screen = nullptr;
    // Both replies are ones that would reach the lobby's tab if there were one.
    r.answer("ext1totalrank", R"({"returncode":1,"myrank":{"rank":2},"rankdata":[{"rank":1}]})");
    r.answer("ext2totalrank", R"({"returncode":1,"myrank":{"rank":2}})");
    // The data is stored even so: the player's record and one row make two here, and a reply
    // without `rankdata` leaves just the player's record in the PvP list.
    EXPECT_EQ(gd()->getExt1RankDataSize(), 2);
    EXPECT_EQ(gd()->getExt2RankSize(), 1);
}
