// The request bodies of the game messages as the server reads them: "accountid" first, keys in
// order, every number unsigned, id lists without their empty places.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "net/NetKit.h"
#include "support/RecordingTransport.h"

namespace {

// A body as the pretty writer writes it, "accountid": 42 first.
std::string body(const std::vector<std::string>& members = {}) {
    // These strings are compared whole, so spacing counts: four spaces before a key, and ",\n" put
    // in front of each further member so that none trails. With no members the result is just the
    // account line between the braces. The 42 has to agree with the account id a test sets on the
    // client.
    std::string s = "{\n    \"accountid\": 42";
    for (const std::string& m : members) s += ",\n    " + m;
    return s + "\n}";
}

// An array as it stands inside a body: values indented by eight spaces, the closing bracket by
// four. list({"3", "9"}) gives "[", then 3 and 9 on lines of their own, then "]". An empty array
// stays on one line as "[]".
std::string list(const std::vector<std::string>& values) {
    if (values.empty()) return "[]";
    std::string s = "[";
    // The comma belongs to the end of the previous line, so it is written before the line break
    // and left out for the first value.
    for (size_t i = 0; i < values.size(); ++i) s += std::string(i ? "," : "") + "\n        " + values[i];
    return s + "\n    ]";
}

}  // namespace

// Table-driven: each row calls one builder and compares the tag and the full text of the single
// request it posts. A changed key, order, indent or number format therefore fails its row. All
// rows share one client and no reply is delivered between them.
TEST(GameMessageBodies, EveryBuilderWritesItsKeysInOrder) {
    netkit::Fixture f;
    vqtest::RecordingTransport t;
    HttpMgr* h = f.http;
    h->m_nAccountID = 42;
    // Zeros lie between the ids and the last place is filled, so the expected 12, 40, 7 shows that
    // empty places are skipped, that the scan does not stop at the first zero, and that order is
    // kept.
    const int ten[10] = {12, 0, 0, 40, 0, 0, 0, 0, 0, 7};
    // With nothing to sell the request is still posted, and its key carries an empty array.
    const int zeros[10] = {};
    // Starts and ends with an empty place; the helper request and the normal growth both reduce it
    // to 3, 9.
    const int five[5] = {0, 3, 0, 9, 0};
    // Only the 4 at index 2 may be sent. The 6 and 8 sit at indexes 8 and 9, beyond the eight
    // places that the event start reads.
    const int startItems[10] = {0, 0, 4, 0, 0, 0, 0, 0, 6, 8};
    // Here empty places do count: the soul party is sent with all fifteen entries, zeros included,
    // so a member's position survives. The first and last places are filled to pin both ends.
    int party[15] = {};
    party[0] = 5;
    party[14] = 9;
    // send returns nothing, so the lambdas drop the result of those builders that report whether
    // they posted.
    struct Case {
        const char* tag;
        std::function<void()> send;
        std::string body;
    };
    // The lambdas hold references to the locals above and so may run only within this test.
    // Numbers go out unsigned: the -1 for goldbuy becomes 2^32 - 1 = 4294967295, and booleans
    // become 1 or 0. Each event start and event reward has just one row, because a second call
    // without a reply would be refused and post nothing.
    const Case cases[] = {
        {"staminabuy", [&] { h->CSStaminaBuy(2); }, body({"\"id\": 2"})},
        {"goldbuy", [&] { h->CSGoldBuy(-1); }, body({"\"id\": 4294967295"})},
        {"cardbuy", [&] { h->CSCardBuy(1, 11); }, body({"\"type\": 1", "\"count\": 11"})},
        {"itembuy", [&] { h->CSItemBuy2(5, 1); }, body({"\"type\": 5", "\"count\": 1"})},
        {"itemBuy", [&] { h->CSItemBuy(7, 3); }, body({"\"id\": 7", "\"count\": 3"})},
        {"reviewreward", [&] { h->CSReviewRewaed(); }, body()},
        {"realgiftgamble", [&] { h->CSRealGiftgamble(); }, body()},
        {"gamecontinue", [&] { h->CSGameContinue(9001); }, body({"\"playauthkey\": 9001"})},
        {"staminarequest", [&] { h->CSStaminaRequest(); }, body()},
        {"getrank", [&] { h->CSStageRank(1005); }, body({"\"stageidx\": 1005"})},
        {"starreward", [&] { h->CSStarReward(3); }, body({"\"rewardindex\": 3"})},
        {"helperrequest", [&] { h->CSHelperRequest(five); }, body({"\"friendusrid\": " + list({"3", "9"})})},
        {"inventoryupdate", [&] { h->CSInventoryUpdate(); }, body()},
        {"growthspecial", [&] { h->CSGrowthSpecial(1, 2, 300); },
         body({"\"maincardid1\": 1", "\"maincardid2\": 2", "\"gem\": 300"})},
        {"cardsell", [&] { h->CSCardSell(ten); }, body({"\"sellcardid\": " + list({"12", "40", "7"})})},
        {"cardsell", [&] { h->CSCardSell(zeros); }, body({"\"sellcardid\": []"})},
        {"partyplace", [&] { h->CSPartyPlace(1, 2, 0, 4, 5); },
         body({"\"readerid\": 1", "\"team1id\": 2", "\"team2id\": 0", "\"team3id\": 4", "\"team4id\": 5"})},
        {"inventoryextend", [&] { h->CSInventoryExtend(); }, body()},
        {"skillchange", [&] { h->CSSkillChange(8, 2); }, body({"\"changeid\": 8", "\"type\": 2"})},
        {"enchant", [&] { h->CSEnchant(8, 9); }, body({"\"maincard\": 8", "\"subcard\": 9"})},
        {"specialenchant", [&] { h->CSSpecialEnchant(8, 9); }, body({"\"maincard\": 8", "\"subcard\": 9"})},
        {"rebirth", [&] { h->CSRebirth(8); }, body({"\"maincard\": 8"})},
        {"evolution", [&] { h->CSEvolution(8); }, body({"\"maincard\": 8"})},
        {"unlockslot", [&] { h->CSUnlockSlot(8, 9); }, body({"\"maincard\": 8", "\"subcard\": 9"})},
        {"growthnormal", [&] { h->CSGrowthNormal(8, five); },
         body({"\"maincardid\": 8", "\"subcardid\": " + list({"3", "9"})})},
        {"equipitem", [&] { h->CSEquipItem(8, 3, 77); },
         body({"\"creatureid\": 8", "\"slotnum\": 3", "\"itemid\": 77"})},
        {"itemsell", [&] { h->CSItemSell(ten); }, body({"\"itemid\": " + list({"12", "40", "7"})})},
        {"enchantitem", [&] { h->CSEnchantItem(8, 1, 77, 78); },
         body({"\"creatureid\": 8", "\"slotnum\": 1", "\"baseid\": 77", "\"subid\": 78"})},
        {"upgradeitem", [&] { h->CSUpgradeItem(0, 0, 77); },
         body({"\"creatureid\": 0", "\"slotnum\": 0", "\"baseid\": 77"})},
        {"friendlist", [&] { h->CSFriendList(); }, body()},
        {"friendrequest", [&] { h->CSFriendRequest("u\"1"); }, body({"\"friendid\": \"u\\\"1\""})},
        {"friendaccept", [&] { h->CSFriendAccept("u1", false); },
         body({"\"friendid\": \"u1\"", "\"accept\": 0"})},
        {"friendsearch", [&] { h->CSFriendSearch("name"); }, body({"\"friendid\": \"name\""})},
        {"friendrecommand", [&] { h->CSFriendRecommand(); }, body()},
        {"frienddelete", [&] { h->CSFriendDelete(5150); }, body({"\"friendid\": 5150"})},
        {"helperlist", [&] { h->CSHelperList(); }, body()},
        {"invitecount", [&] { h->CSInviteCount(); }, body()},
        {"mailsendka", [&] { h->CSMailSendKakaoFriend("k-9", 5, 1); },
         body({"\"userid\": \"k-9\"", "\"type\": 5", "\"count\": 1"})},
        {"friendvisit", [&] { h->CSFriendVisit("u1"); }, body({"\"friendid\": \"u1\""})},
        {"maillist", [&] { h->CSMailList(); }, body()},
        {"mailsend", [&] { h->CSMailSend(eCOST_TYPE_FRIENDSHIP, 0, 10, 5150, "hi"); },
         body({"\"type\": 2", "\"itemid\": 0", "\"count\": 10", "\"receiver\": 5150", "\"msg\": \"hi\""})},
        {"mailreceive", [&] { h->CSMailReceive(31); }, body({"\"id\": 31"})},
        {"questreward", [&] { h->CSQuestReward(13); }, body({"\"index\": 13"})},
        // The ninth and tenth ids are not the server's.
        {"ext1gamestart", [&] { h->CSExt1GameStart(startItems, true); },
         body({"\"useitem\": " + list({"4"}), "\"zerulstart\": 1"})},
        {"ext2gamestart", [&] { h->CSExt2GameStart(nullptr, false); },
         body({"\"useitem\": []", "\"zerulstart\": 0"})},
        {"ext1reward", [&] { h->CSExt1Reward(); }, body()},
        {"ext2reward", [&] { h->CSExt2Reward(); }, body()},
        {"ext1totalrank", [&] { h->CSExt1TotalRank(); }, body()},
        {"ext2friendrank", [&] { h->CSExt2FriendRank(); }, body()},
        {"ext1gameend", [&] { h->CSExt1GameEnd(77, 1200, 4, 5); },
         body({"\"playauthkey\": 77", "\"score\": 1200", "\"stage\": 4", "\"stageindex\": 5"})},
        {"ext2gameend", [&] { h->CSExt2GameEnd(77, 1, 0); },
         body({"\"playauthkey\": 77", "\"win\": 1", "\"time\": 0"})},
        {"ext3start", [&] { h->CSExt3Start(3, false); }, body({"\"stageidx\": 3", "\"zerulstart\": 0"})},
        {"ext3end", [&] { h->CSExt3End(77, 0); }, body({"\"playauthkey\": 77", "\"result\": 0"})},
        {"soulparty", [&] { h->CSSoulParty(party); },
         body({"\"members\": " +
               list({"5", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "9"})})},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message, since the checks below are the same lines for all
        // rows.
        SCOPED_TRACE(c.tag);
        // Requests pile up over the rows, so the count before the call is also the index of the
        // request the call is about to add.
        const size_t before = t.size();
        c.send();
        // An assertion that stops the test, because the two checks below read the entry at this
        // index, which exists only if something was posted.
        ASSERT_EQ(t.size(), before + 1);
        EXPECT_EQ(t.tagAt(before), c.tag);
        EXPECT_EQ(t.plainBodyAt(before), c.body);
    }
    // The big stamina request is built but never posted.
    h->CSBigStaminaRequest();
    // Each row added exactly one request, so a total still equal to the number of rows proves that
    // the last call added none.
    EXPECT_EQ(t.size(), std::size(cases));
}

// The return value tells whether a request was posted: true for the first call, false while the
// reply to an earlier one is outstanding.
TEST(GameMessageBodies, EventStartsAndRewardsAreRefusedWhilePending) {
    netkit::Fixture f;
    vqtest::RecordingTransport t;
    HttpMgr* h = f.http;
    const std::vector<std::function<bool()>> guarded{[&] { return h->CSExt1GameStart(nullptr, false); },
                                                     [&] { return h->CSExt2GameStart(nullptr, false); },
                                                     [&] { return h->CSExt1Reward(); },
                                                     [&] { return h->CSExt2Reward(); }};
    // Each builder has its own guard: the second start is accepted although the first is still
    // waiting, and likewise the two rewards.
    for (const auto& send : guarded) {
        EXPECT_TRUE(send());
        EXPECT_FALSE(send());
    }
    // Eight calls, four posts: a refused call leaves no request behind.
    EXPECT_EQ(t.size(), guarded.size());
    // The soul dungeon's start is not guarded.
    h->CSExt3Start(1, false);
    // The same start again, with no reply in between, is posted a second time, which makes 4 + 2 =
    // 6 requests.
    h->CSExt3Start(1, false);
    EXPECT_EQ(t.size(), guarded.size() + 2);
    // Index 0 is the first event start, the earliest request posted. Its reply is a failure on
    // purpose: the guard has to open on any answer, or a refused start could not be tried again.
    t.reply(0, R"({"returncode":-1})");
    EXPECT_TRUE(h->CSExt1GameStart(nullptr, false));
}
