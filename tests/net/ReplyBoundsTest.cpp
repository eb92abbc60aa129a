// Numbers from accepted replies, per tag and field: a value missing, of another type or out of its
// range leaves what was stored; sums are held to the field's range. Each reply still counts as
// accepted (its other changes and follow-ups happen).

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/HeroRecords.h"
#include "core/ReplyRecords.h"
#include "net/MessageRunner.h"
#include "platform/JniHelper.h"

using msgkit::gd;
using msgkit::Runner;

namespace {

// 2147483647, the value that sums above the int range are held to.
constexpr int kTop = std::numeric_limits<int>::max();

// A stored number as the rows read and preset it.
struct Field {
    std::function<int()> get;
    std::function<void(int)> set;
};

// The lambdas capture only the member pointer and call gd() at each use, so building the constants
// below during static initialisation does not touch GameDataMgr.
Field member(int GameDataMgr::*m) {
    return {[m] { return gd()->*m; }, [m](int v) { gd()->*m = v; }};
}

const Field kStamina = member(&GameDataMgr::m_nStamina);
const Field kGold = member(&GameDataMgr::m_nGold);
const Field kGem = member(&GameDataMgr::m_nGem);
const Field kFriendship = member(&GameDataMgr::m_nFriendPoint);
const Field kBest = member(&GameDataMgr::m_nBestStage);
const Field kTicket = member(&GameDataMgr::m_nExt3Ticket);
const Field kCoupons = member(&GameDataMgr::m_nCouponCount);
const Field kStars = member(&GameDataMgr::m_nTotalStar);
// The values from here on are reached through accessors instead of public int members, so each
// spells out its own pair of lambdas.
const Field kSoulType{[] { return gd()->getDailySoulType(); }, [](int v) { gd()->setDailySoulType(v); }};
const Field kPackage{[] { return gd()->getPackageShopIndex(); }, [](int v) { gd()->setPackageShopIndex(v); }};
// Slot 5 is the one that the "gamestart" rows address with "id":5.
const Field kStageItem5{[] { return gd()->getStageItemCount(5); }, [](int v) { gd()->setStageItem(5, v); }};
const Field kBlueStones{[] { return gd()->getSoulStone(1); }, [](int v) { gd()->setSoulStone(1, v); }};

struct Row {
    const char* tag;
    const char* what;
    // A reference, so it has to name something that outlives the row; the constants above have
    // static lifetime.
    const Field& field;
    int stored;
    std::string reply;
    int expected;
};

// The members are spliced in right after the code, so a non-empty text must begin with a comma:
// ok(R"(,"stage":12)") gives {"returncode":1,"stage":12}.
std::string ok(const std::string& members = {}) { return R"({"returncode":1)" + members + "}"; }

// The rows share one Runner and one GameDataMgr, and only the field under test is preset. Whatever
// else a reply changes stays for the rows after it, so a row must not count on another field's
// value.
void runRows(Runner& r, const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.tag) + ": " + row.what);
        // Preset for each row, so a value left by an earlier row cannot meet the expectation.
        // Where expected equals stored, the row proves that the handler wrote nothing.
        row.field.set(row.stored);
        r.answer(row.tag, row.reply);
        EXPECT_EQ(row.field.get(), row.expected);
        // Looked up by tag after the answer: leaving out one bad member must not turn the whole
        // reply into an unreadable one.
        const HttpMgr::TagReply reply = r.f.http->getTagReply(row.tag);
        EXPECT_TRUE(reply.readable && reply.hasReturnCode);
    }
}

}  // namespace

// Stage numbers have gaps between difficulties, so one upper limit is not enough: 1005 and 2120
// are taken, while 1121 and 1130 are refused although they are below 2120. The value 4294967296 is
// 2^32 and would become 0 if it were narrowed to 32 bits before the range check; a gold of 700
// that stays 700 rules that out.
TEST(ReplyBounds, OutOfRangeOrMissingNumbersKeepTheStoredValue) {
    // Without the lobby flag the screen is a plain layer, so a handler that looks for the lobby
    // finds none; the "cashbuy" rows at the end depend on this.
    Runner r;
    // Used by the package rows, where the stored index is the sent one plus one: 2147483646 gives
    // 2147483647, -7 gives -6, and a missing index counts as 0 and gives 1. 2147483647 has no next
    // value in an int, so the preset -5 stays.
    const std::string today = R"(,"today":"20261227")";
    runRows(
        r,
        {
            // "gamestart"
            {"gamestart", "stamina missing", kStamina, 5, ok(), 5},
            {"gamestart", "stamina negative", kStamina, 5, ok(R"(,"currentstamina":-1)"), 5},
            {"gamestart", "stamina past the int range", kStamina, 5, ok(R"(,"currentstamina":2147483648)"),
             5},
            {"gamestart", "stamina", kStamina, 5, ok(R"(,"currentstamina":9)"), 9},
            {"gamestart", "item count negative", kStageItem5, 4, ok(R"(,"item":[{"id":5,"count":-3}])"), 4},
            {"gamestart", "item count a text", kStageItem5, 4, ok(R"(,"item":[{"id":5,"count":"8"}])"), 4},
            {"gamestart", "item count", kStageItem5, 4, ok(R"(,"item":[{"id":5,"count":8}])"), 8},
            // "gamecontinue"
            {"gamecontinue", "premium missing", kGem, 30, ok(R"(,"playauthkey":2)"), 30},
            // "gameend"
            {"gameend", "stage missing", kBest, 12, ok(), 12},
            {"gameend", "stage a text", kBest, 12, ok(R"(,"stage":"13")"), 12},
            {"gameend", "stage a fraction", kBest, 12, ok(R"(,"stage":13.5)"), 12},
            {"gameend", "stage negative", kBest, 12, ok(R"(,"stage":-1)"), 12},
            {"gameend", "stage past the last", kBest, 12, ok(R"(,"stage":2121)"), 12},
            {"gameend", "stage past its difficulty", kBest, 12, ok(R"(,"stage":1121)"), 12},
            {"gameend", "stage at the int limit", kBest, 12, ok(R"(,"stage":2147483647)"), 12},
            {"gameend", "stage of the next difficulty", kBest, 12, ok(R"(,"stage":1005)"), 1005},
            {"gameend", "the last stage", kBest, 12, ok(R"(,"stage":2120)"), 2120},
            {"gameend", "gold missing", kGold, 700, ok(R"(,"stage":12)"), 700},
            {"gameend", "gold negative", kGold, 700, ok(R"(,"stage":12,"gold":-5)"), 700},
            {"gameend", "gold past the int range", kGold, 700, ok(R"(,"stage":12,"gold":4294967296)"), 700},
            {"gameend", "gold", kGold, 700, ok(R"(,"stage":12,"gold":800)"), 800},
            {"gameend", "premium missing", kGem, 30, ok(R"(,"stage":12)"), 30},
            {"gameend", "tickets negative", kTicket, 3, ok(R"(,"stage":12,"ticket":-2)"), 3},
            {"gameend", "coupons negative", kCoupons, 3, ok(R"(,"stage":12,"eventcoupon":-2)"), 3},
            {"gameend", "stars negative", kStars, 40, ok(R"(,"stage":12,"totalgrade":-1)"), 40},
            // "selectreward", "staminarequest"
            {"selectreward", "gold missing", kGold, 700, ok(), 700},
            {"selectreward", "premium a text", kGem, 30, ok(R"(,"gem":"31")"), 30},
            {"staminarequest", "stamina missing", kStamina, 5, ok(), 5},
            // "login"
            {"login", "best stage missing", kBest, 12, ok(), 12},
            {"login", "best stage past the last", kBest, 12, ok(R"(,"stagedata":3000)"), 12},
            {"login", "best stage past its difficulty", kBest, 12, ok(R"(,"stagedata":1130)"), 12},
            {"login", "best stage", kBest, 12, ok(R"(,"stagedata":15)"), 15},
            {"login", "stamina missing", kStamina, 5, ok(R"(,"stagedata":15)"), 5},
            {"login", "gold count negative", kGold, 700,
             ok(R"(,"stagedata":15,"item":[{"id":1,"count":-1}])"), 700},
            {"login", "soul type past the last", kSoulType, 3, ok(R"(,"stagedata":15,"dailysoultype":8)"), 3},
            {"login", "soul type at the int limit", kSoulType, 3,
             ok(R"(,"stagedata":15,"dailysoultype":2147483647)"), 3},
            {"login", "soul type negative", kSoulType, 3, ok(R"(,"stagedata":15,"dailysoultype":-1)"), 3},
            {"login", "the last soul type", kSoulType, 3, ok(R"(,"stagedata":15,"dailysoultype":7)"), 7},
            {"login", "package without a next", kPackage, -5, ok(today + R"(,"packageidx":2147483647)"), -5},
            {"login", "package past the int range", kPackage, -5, ok(today + R"(,"packageidx":4294967296)"),
             -5},
            {"login", "package before the limit", kPackage, -5, ok(today + R"(,"packageidx":2147483646)"),
             kTop},
            {"login", "package negative", kPackage, -5, ok(today + R"(,"packageidx":-7)"), -6},
            {"login", "package missing", kPackage, -5, ok(today), 1},
            // "ext3start" -35
            {"ext3start", "soul type past the last", kSoulType, 3, R"({"returncode":-35,"dailysoultype":9})",
             3},
            {"ext3start", "soul type", kSoulType, 3, R"({"returncode":-35,"dailysoultype":0})", 0},
            // "ext3gameend", "ext1gameend", "questreward"
            {"ext3gameend", "tickets missing", kTicket, 3, ok(), 3},
            {"ext3gameend", "soul stones negative", kBlueStones, 6, ok(R"(,"blue":-6)"), 6},
            {"ext1gameend", "gold negative", kGold, 700, ok(R"(,"gold":-700)"), 700},
            {"questreward", "friendship negative", kFriendship, 50, ok(R"(,"friendpoint":-1)"), 50},
            // "cashbuy" without a lobby: balances
            {"cashbuy", "balance of a cost negative", kGem, 30, ok(R"(,"cost":{"id":3,"count":-30})"), 30},
            {"cashbuy", "bought balance missing", kGold, 700, ok(R"(,"buy":{"id":1})"), 700},
        });
}

// The progress a code-1 "gameend" without a usable stage leaves: no return to the first lessons.
TEST(ReplyBounds, AGameEndWithoutAStageKeepsTheProgressAndTheTutorialDone) {
    // The three ways to have no usable stage: the member is absent, is a text, or is a number far
    // past the last stage.
    for (const char* stage : {"", R"(,"stage":"x")", R"(,"stage":2147483647)"}) {
        SCOPED_TRACE(stage);
        // Built inside the loop, so each case has its own screen and recorded transport.
        Runner r;
        gd()->m_nBestStage = 12;
        gd()->m_nOpenDifficulty = 0;
        gd()->m_nTutorialStep = 0;
        gd()->m_nGold = 700;
        // The case's stage text goes after the gem member, for example
        // {"returncode":1,"gem":3,"stage":"x"}.
        const std::vector<std::string> sent =
            r.answer("gameend", std::string(R"({"returncode":1,"gem":3)") + stage + "}");
        EXPECT_EQ(gd()->m_nBestStage, 12);
        EXPECT_EQ(gd()->m_nOpenDifficulty, 0);
        EXPECT_EQ(gd()->m_nTutorialStep, 0);
        EXPECT_EQ(gd()->m_nGold, 700);
        // The gem balance is taken even so, which shows that the handler went through the reply
        // and left out only the stage; gold is not in the reply and keeps its 700.
        EXPECT_EQ(gd()->m_nGem, 3);
        // Compared as a whole list, so a follow-up request that is missing, added or out of order
        // fails the test.
        EXPECT_EQ(sent, (std::vector<std::string>{"staminarequest", "maillist", "questlist", "totalrank"}));
    }
}

// Rewards and gains are added in 64 bits and held to 0 .. 2^31-1.
TEST(ReplyBounds, RewardsAndGainsAreHeldToTheFieldRange) {
    // Unlike the balances above, these values are added to the stored one and the sum is clamped,
    // not refused: 2147483642 + 100 ends at 2147483647, 10 - 20 ends at 0, and 5 + 20 is simply
    // 25.
    Runner r;
    // The limit as JSON text. Added to a field that is already full it makes 4294967294, which
    // would wrap to -2 in 32 bits; the expected limit shows that the sum is formed in a wider
    // type.
    const std::string top = std::to_string(kTop);
    runRows(r, {
                   {"starreward", "gold to the limit", kGold, kTop - 5,
                    ok(R"(,"itemtype":1,"itemvalue":100)"), kTop},
                   {"starreward", "premium below zero", kGem, 10, ok(R"(,"itemtype":3,"itemvalue":-20)"), 0},
                   {"starreward", "stamina past the int range", kStamina, 0,
                    ok(R"(,"itemtype":5,"itemvalue":4294967296)"), kTop},
                   {"starreward", "soul stones to the limit", kBlueStones, kTop,
                    ok(R"(,"itemtype":12,"itemvalue":1)"), kTop},
                   {"starreward", "tickets to the limit", kTicket, kTop,
                    ok(R"(,"itemtype":16,"itemvalue":)" + top), kTop},
                   {"mailreceive", "friendship to the limit", kFriendship, kTop - 1,
                    ok(R"(,"receive":{"ntype":2,"count":)" + top + "}"), kTop},
                   {"mailreceive", "gold below zero", kGold, 5,
                    ok(R"(,"receive":{"ntype":1,"count":-2147483648})"), 0},
                   {"mailreceive", "gold", kGold, 5, ok(R"(,"receive":{"ntype":1,"count":20})"), 25},
                   // PvP: the gain is the new balance less the old one.
                   {"ext2gameend", "friendship balance negative", kFriendship, 40,
                    ok(R"(,"friendpoint":-2147483648)"), 40},
               });
    // A balance below zero (stored from elsewhere) still gives a gain in range.
    gd()->m_nFriendPoint = -1;
    // With an old balance of -1 the gain is 2147483647 - (-1) = 2147483648, one more than an int
    // holds, so it must be clamped. Starting the gain at 0 makes sure that the value checked comes
    // from this reply.
    gd()->m_nExt2GetFriendPoint = 0;
    r.answer("ext2gameend", ok(R"(,"friendpoint":)" + top));
    EXPECT_EQ(gd()->m_nExt2GetFriendPoint, kTop);
    // The new balance itself fits and is stored unchanged; only the difference needed the clamp.
    EXPECT_EQ(gd()->m_nFriendPoint, kTop);
}

// The gold event rate of "gamestart": a number in 0..100, else 1 (no event).
TEST(ReplyBounds, TheGoldRateOfAStartIsANumberUpToAHundred) {
    struct Case {
        const char* member;
        double rate;
    };
    // Both ends belong to the range: 0 and 100 are taken, -0.5 and 100.5 are not. A number sent as
    // text is refused as well, and fractions such as 1.5 are kept.
    const Case cases[] = {{"", 1.0},
                          {R"(,"goldevent":"2")", 1.0},
                          {R"(,"goldevent":null)", 1.0},
                          {R"(,"goldevent":-0.5)", 1.0},
                          {R"(,"goldevent":100.5)", 1.0},
                          {R"(,"goldevent":1e300)", 1.0},
                          {R"(,"goldevent":4294967296)", 1.0},
                          {R"(,"goldevent":0)", 0.0},
                          {R"(,"goldevent":2)", 2.0},
                          {R"(,"goldevent":1.5)", 1.5},
                          {R"(,"goldevent":100)", 100.0}};
    Runner r;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        // 7 is not among the expected rates, so a refused rate has to be written as 1; merely
        // keeping the stored value, as the integer fields above do, would fail here.
        gd()->m_dGoldRate = 7.0;
        r.answer("gamestart", ok(c.member));
        // Exact comparison works because 0, 1, 1.5, 2 and 100 have exact binary representations.
        EXPECT_EQ(gd()->m_dGoldRate, c.rate);
    }
}

// Levels in 1 .. the experience table's highest: a helper's hero out of range starts at 1, a held
// hero keeps its level.
TEST(ReplyBounds, LevelsStayWithinTheExperienceTable) {
    Runner r;
    TableMgr* t = TableMgr::getInstance();
    // These rows make 30 the highest level, so 30 is the last one accepted and 31 the first one
    // refused.
    for (int level = 1; level <= 30; ++level) uikit::putRow(t->m_mapExp, level);
    // One helper with five heroes, one for each hero slot read below: far too high, the highest,
    // one above it, zero, and a number sent as text.
    r.answer("helperlist",
             ok(R"(,"helper":[{"accountid":5,"inven":[{"id":1,"level":2147483647},)"
                R"({"id":2,"level":30},{"id":3,"level":31},{"id":4,"level":0},{"id":5,"level":"9"}]}])"));
    // An assertion that ends the test, because the helper fetched next is dereferenced.
    ASSERT_EQ(gd()->getFriendManageSize(), 1);
    const stFriendInfo* helper = gd()->getFriendManage(0);
    // A refused level becomes 1 and not 0, since a helper's hero is newly made and has no earlier
    // level to fall back on.
    const unsigned expected[] = {1, 30, 1, 1, 1};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(helper->hero[i].nLevel, expected[i]) << i;

    // The hero that the "getexp" entries below address: sequence id 101 of creature 100, which the
    // Runner's tables contain.
    auto* held = new stInvenCharacterInfo();
    held->nSequenceID = 101;
    held->nTableID = 100;
    held->nLevel = 7;
    gd()->setCreatureDataInventory(held, false);
    struct Case {
        const char* level;
        int expected;
    };
    // The level is not reset between cases, so the order matters: the three refused values come
    // first and leave 7, then 12 and 30 are taken in turn. A refused case placed after "12" would
    // find 12 instead of 7.
    for (const Case c :
         {Case{"2147483647", 7}, Case{"31", 7}, Case{"-3", 7}, Case{"12", 12}, Case{"30", 30}}) {
        SCOPED_TRACE(c.level);
        r.answer("gameend", ok(std::string(R"(,"stage":12,"getexp":[{"id":101,"tableid":100,"level":)") +
                               c.level + "}]"));
        // Fetched again by sequence id, so the check reads what the inventory holds now, whether
        // the handler changed the hero in place or replaced it.
        EXPECT_EQ(gd()->getCreatureDataInventorybySequenceID(101)->nLevel, c.expected);
    }
}

// A purchase whose package index has no next one still completes: the store hears of it, the
// balances change, the flag clears; only the package on offer stays.
TEST(ReplyBounds, APurchaseWithAPackageIndexAtTheLimitStillCompletes) {
    // A real lobby is the screen here, so this takes the handler's lobby path, unlike the
    // "cashbuy" rows of the first test.
    Runner r(true);
    struct Case {
        const char* index;
        int expected;
    };
    // The next index of 2147483647 does not fit an int, and that of 9223372036854775807 does not
    // even fit 64 bits, so widening the sum alone would not be enough. Index 2 is the ordinary
    // case and puts package 3 on offer.
    for (const Case c : {Case{"2147483647", 4}, Case{"9223372036854775807", 4}, Case{"2", 3}}) {
        SCOPED_TRACE(c.index);
        gd()->setPackageShopIndex(4);
        // Flag and gold are set back for each case, so each purchase has to clear the one and
        // credit the other by itself.
        gd()->m_bPackageBuy = true;
        gd()->m_nGold = 0;
        // Popups of earlier cases may still be on the screen, so the test compares the count
        // before and after.
        const int popups = r.f.popupCount();
        r.answer("cashbuy", ok(std::string(R"(,"buy":{"id":1,"count":50},"packageidx":)") + c.index));
        const auto calls = platform::JniHelper::getInstance()->callsOf("onCompletePurchase");
        // back() on an empty list is undefined behaviour, so the test has to stop here if the
        // store was not called.
        ASSERT_FALSE(calls.empty());
        EXPECT_TRUE(calls.back().args.at(0).b);
        EXPECT_EQ(gd()->m_nGold, 50);
        EXPECT_FALSE(gd()->m_bPackageBuy);
        EXPECT_EQ(gd()->getPackageShopIndex(), c.expected);
        EXPECT_EQ(r.f.popupCount(), popups + 1);
        EXPECT_TRUE(r.f.popupShows("T5044"));
    }
}
