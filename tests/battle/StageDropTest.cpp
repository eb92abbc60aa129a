// Stage drops: weighted gold rolls from a fixed seed, the gold rate, the masked values, and the
// end-of-battle report bodies.

#include <gtest/gtest.h>

#include <limits>

#include "BattleFixture.h"
#include "battle/combat/RewardMgr.h"
#include "net/NetKit.h"
#include "support/RecordingTransport.h"

namespace {

// Stage step 11 drops from reward-gold row 3; endless-tower floor 4 from the same row.
template <class T>
T* freshRow(std::map<int, T*>& table, int key) {
    // A missing key gets a null slot, and deleting null does nothing, so new and existing rows
    // take the same path. The slot is a reference into the table, so the assignment replaces the
    // row there; pointers to the old row are dead afterwards.
    T*& slot = table[key];
    delete slot;
    slot = new T{};
    return slot;
}

// Neither list may be longer than the row's arrays. Entries not given stay zero because the row is
// new, so a shorter case does not inherit weights from the one before.
void addDropTables(const std::vector<int>& golds, const std::vector<int>& weights) {
    TableMgr* t = TableMgr::getInstance();
    auto* gold = freshRow(t->m_mapRewardGold, 3);
    for (size_t i = 0; i < golds.size(); ++i) gold->nGold[i] = golds[i];
    for (size_t i = 0; i < weights.size(); ++i) gold->nWeight[i] = weights[i];
    freshRow(t->m_mapStageStep, 11)->nGoldDrop = 3;
    freshRow(t->m_mapInfinite, 4)->nGold = 3;
}

}  // namespace

TEST(StageDrop, SeededRollsGiveTheExactDrops) {
    battletest::seedBattle(
        1700000000);  // rolls (mod 10000): 5662 9968 7066 4673 640 930 9161 9038 5706 5876 4488 1195
    GameDataMgr* gd = GameDataMgr::getInstance();
    gd->m_dGoldRate = 1.5;
    RewardMgr* rm = RewardMgr::getInstance();
    struct Case {
        const char* name;
        std::vector<int> golds, weights;
        bool tower;
        std::vector<int> expected;  // gold per drop, 0 for none
    };
    // Each drop takes one roll and compares it with the running sum of the weights. In the first
    // case 5662 lies between 5000 and 8000, so 20 x 1.5 = 30. In the last, 5876 is past 1200 +
    // 4600 = 5800 and gives nothing, and 1195 gives 25 x 1.5 = 37.5, cut to 37.
    const Case cases[] = {
        {"weights of 10,000", {10, 20, 50}, {5000, 3000, 2000}, false, {30, 75, 30, 15}},
        {"tower: no gold rate", {10, 20, 50}, {5000, 3000, 2000}, true, {10, 10, 50, 50}},
        {"weights short of 10,000", {25, 40}, {1200, 4600}, false, {60, 0, 60, 37}},
    };
    // The seed is set once for all cases, so the twelve rolls run on from case to case, and moving
    // or adding a case changes the expected gold of those after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        addDropTables(c.golds, c.weights);
        rm->initReward();
        for (size_t i = 0; i < c.expected.size(); ++i) {
            if (c.tower)
                rm->calcRewardOfInfinite(4, engine::Point(5.f, 6.f), 2);
            else
                rm->calcReward(11, engine::Point(5.f, 6.f), 2);
        }
        ASSERT_EQ(rm->getRewardItemSize(), static_cast<int>(c.expected.size()));
        for (size_t i = 0; i < c.expected.size(); ++i) {
            const stReward* d = rm->getRewardItem(static_cast<int>(i));
            EXPECT_EQ(d->nDropValue, 2);
            // A roll that wins no gold still leaves an entry with its drop value, so the list has
            // one entry per call.
            if (c.expected[i] == 0) {
                EXPECT_EQ(d->nType, 0);
                continue;
            }
            EXPECT_EQ(d->nType, 1);
            EXPECT_NE(d->nValue, c.expected[i]);  // held masked
            EXPECT_EQ(Common::getFakeKey(d->nValue), c.expected[i]);
            EXPECT_EQ(d->ptDrop.x, 5.f);
        }
    }
    // The last case left four drops, so -1 and 4 are the first indexes outside the list on either
    // side.
    EXPECT_EQ(rm->getRewardItem(-1), nullptr);
    EXPECT_EQ(rm->getRewardItem(4), nullptr);
    // No stage-step row: an empty drop that still counts its drop value.
    rm->initReward();
    rm->calcReward(999, engine::Point(), 7);
    ASSERT_EQ(rm->getRewardItemSize(), 1);
    EXPECT_EQ(rm->getRewardItem(0)->nType, 0);
    EXPECT_EQ(rm->getRewardItem(0)->nDropValue, 7);
}

// Whatever rate a battle holds, each drop and the reported sum stay within 0 .. 2^31-1.
TEST(StageDrop, GoldTimesTheRateStaysInTheGoldRange) {
    netkit::Fixture f;
    vqtest::RecordingTransport t;
    battletest::seedBattle(1700000000);
    GameDataMgr* gd = GameDataMgr::getInstance();
    constexpr int kTop = std::numeric_limits<int>::max();
    struct Case {
        double rate;
        int gold, expected;
    };
    // Converting a NaN or an out-of-range double to int is undefined in C++, so the limits have to
    // be applied before the conversion. Ordinary products are cut, not rounded: 9 x 0.5 = 4.5
    // gives 4.
    const Case cases[] = {
        {100.0, kTop / 2, kTop},
        {3.0e9, 2, kTop},
        {std::numeric_limits<double>::infinity(), 2, kTop},
        {std::numeric_limits<double>::quiet_NaN(), 2, 0},
        {-4.0, 2, 0},
        {0.5, 9, 4},
    };
    RewardMgr* rm = RewardMgr::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        // One weight of 10000 covers every roll, so the result depends on the rate alone.
        addDropTables({c.gold}, {10000});
        gd->m_dGoldRate = c.rate;
        rm->initReward();
        rm->calcReward(11, engine::Point(), 1);
        ASSERT_EQ(rm->getRewardItemSize(), 1);
        EXPECT_EQ(Common::getFakeKey(rm->getRewardItem(0)->nValue), c.expected);
    }
    // Two drops at the limit report the limit, not a wrapped sum.
    addDropTables({kTop}, {10000});
    gd->m_dGoldRate = 1.0;
    rm->initReward();
    rm->calcReward(11, engine::Point(), 1);
    rm->calcReward(11, engine::Point(), 1);
    stBattleOutcome won;
    won.bWin = true;
    rm->sumDrops(&won);
    gd->fixBattleOutcome(won);
    rm->sendRewardData();
    ASSERT_EQ(t.size(), 1u);
    // The plain sum is 4294967294, which would wrap to -2 in 32 bits. The comma in the searched
    // text makes sure the number ends there.
    EXPECT_NE(t.plainBodyAt(0).find("\"getgold\": 2147483647,"), std::string::npos) << t.plainBodyAt(0);
}

TEST(StageDrop, VictoryReportsTheSums) {
    netkit::Fixture f;
    vqtest::RecordingTransport t;
    battletest::seedBattle(1700000000);
    GameDataMgr* gd = GameDataMgr::getInstance();
    f.http->m_nAccountID = 42;
    gd->m_nPlayAuthKey = 777;
    gd->m_dGoldRate = 1.0;
    addDropTables({10, 20, 50}, {5000, 3000, 2000});
    RewardMgr* rm = RewardMgr::getInstance();
    for (int i = 0; i < 3; ++i) rm->calcReward(11, engine::Point(), 3);  // 20, 50, 20
    rm->calcReward(999, engine::Point(), 4);
    // The report carries the outcome record fixed at the end: its drops, score and grade.
    stBattleOutcome won;
    won.bWin = true;
    won.nScore = 1200;
    won.nBonus = 300;
    won.nTotal = 1500;
    won.nGrade = 2;
    // The sums must be in the record before it is fixed, since the report is built from the fixed
    // outcome.
    rm->sumDrops(&won);
    gd->fixBattleOutcome(won);
    gd->m_bDefeat = true;  // a later write of the flag changes nothing
    rm->sendRewardData();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t.tagAt(0), "gameend");
    const std::string body = t.plainBodyAt(0);
    EXPECT_NE(
        body.find("\"accountid\": 42,\n    \"getgold\": 90,\n    \"playauthkey\": 777,\n    \"result\": 1,"),
        std::string::npos)
        << body;
    // The score sent is the total, 1200 + 300 = 1500, not the score without its bonus.
    EXPECT_NE(body.find("\"score\": 1500,\n    \"grade\": 2"), std::string::npos) << body;
    EXPECT_EQ(gd->getRewardData()->nValue[5], 90);
    // Drop values add up even for the drop without gold: 3 x 3 + 4 = 13.
    EXPECT_EQ(gd->getRewardData()->nValue[7], 13);
    // Sending also empties the drop list, so these drops cannot be counted into a later report.
    EXPECT_EQ(rm->getRewardItemSize(), 0);

    // The endless tower reports its own message.
    gd->m_nGameMode = 1;
    stBattleOutcome run;
    run.bWin = true;
    run.nTotal = 5000;
    gd->fixBattleOutcome(run);
    gd->setInf_ClearStage(12);
    gd->setCurrentStageNumber(3);
    rm->sendRewardData();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t.tagAt(1), "ext1gameend");
    // The whole body is compared, so a gold, result or grade field in the tower's message would
    // fail here.
    EXPECT_EQ(
        t.plainBodyAt(1),
        "{\n    \"accountid\": 42,\n    \"playauthkey\": 777,\n    \"score\": 5000,\n    \"stage\": 12,\n    "
        "\"stageindex\": 3\n}");
    // PvP sends nothing from here.
    gd->m_nGameMode = 2;
    rm->sendRewardData();
    EXPECT_EQ(t.size(), 2u);
}
