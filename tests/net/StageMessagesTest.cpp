// The stage battle replies through the dispatch: the battle start, continues, the game end with its
// progress, rewards, scores, rank-up and follow-ups, the reward re-pick, stamina, the stage ranking
// and the star reward box.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/UserDefault.h"
#include "net/MessageRunner.h"
#include "platform/JniHelper.h"

using msgkit::Case;
using msgkit::gd;
using msgkit::hero;
using msgkit::item;
using msgkit::refusal;
using msgkit::Runner;

namespace {

// The requests a successful game end sends, in this order. When the reply also brings an item,
// "updateitem" goes out before them.
const std::vector<std::string> kEndFollowUps{"staminarequest", "maillist", "questlist", "totalrank"};

// Returns the recorded Java calls of one method. Records can remain from earlier replies, so
// callers compare the size before and after a reply or look only at the last call.
std::vector<platform::JavaCall> java(const char* method) {
    return platform::JniHelper::getInstance()->callsOf(method);
}

// Builds a successful "gameend" reply with gem 3 and gold 4. The extra members go in before the
// closing brace, so they must start with a comma.
std::string endReply(int stage, const std::string& more = "") {
    return R"({"returncode":1,"gem":3,"gold":4,"stage":)" + std::to_string(stage) + more + "}";
}

// The stage ranking the helper choice asked for: the player unranked, "rival" second.
void putStageRanking(Runner& r, const std::string& myName = "me") {
    // A rank of 0 stands for an unranked player. The values of "rival" (rank 2, score 500, level
    // 40) are the ones the rank-up test expects for the overtaken player. The name goes into the
    // JSON unescaped, so it must not contain quotes.
    r.answer("getrank", R"({"returncode":1,"myrank":{"rank":0,"friendname":")" + myName +
                            R"(","inven":[{"level":30,"tableid":100,"enchant":2}]},"rankdata":[)"
                            R"({"rank":1,"friendname":"a"},{"rank":2,"friendname":"rival","score":500,)"
                            R"("inven":[{"level":40,"tableid":200,"enchant":1}]}]})");
}

}  // namespace

TEST(StageMessages, StartContinueRepickStaminaAndRanking) {
    Runner r(true);
    // What a refused start or continue carries, and the checks that none of it was taken.
    const std::string kStartMembers = R"(,"currentstamina":3,"playauthkey":5)";
    // Each member differs from the value that must survive: gem 1 against 6, key 78 against 77,
    // count 4 against 1. If a refusal took one of them, keptContinue would fail.
    const std::string kContinueMembers = R"(,"gem":1,"playauthkey":78,"continuecnt":4)";
    // The key 9002 was stored by the integer gold event case, so the refused starts must come
    // after it in the table.
    auto keptStart = [] {
        EXPECT_EQ(gd()->m_nStamina, 17);
        EXPECT_EQ(gd()->m_nPlayAuthKey, 9002);
    };
    // Gem 6 and key 77 come from the accepted continue, which therefore has to run before the
    // refusals that use this check.
    auto keptContinue = [] {
        EXPECT_FALSE(HttpMgr::getInstance()->getIsSuccess());
        EXPECT_EQ(gd()->m_nGem, 6);
        EXPECT_EQ(gd()->m_nPlayAuthKey, 77);
        EXPECT_EQ(gd()->m_nContinueCount, 1);
    };
    // Raises the flag before the refusal, so the false checked afterwards must have been set by
    // that reply and is not left over.
    auto claimSuccess = [] { HttpMgr::getInstance()->setIsSuccess(true); };
    r.run({
        {"the battle starts",
         "gamestart",
         R"({"returncode":1,"currentstamina":17,"playauthkey":9001,"item":[{"id":7,"count":2}],"goldevent":1.5,)"
         R"("specialmonster":[{"id":31,"stagestep":2},{"id":32,"stagestep":3},{"id":33,"stagestep":1},)"
         R"({"id":34,"stagestep":9}]})",
         {},
         "",
         [] { gd()->m_nGameMode = 2; },
         [] {
             // The stamina comes from "currentstamina" and replaces the old value. The key stored
             // next is replaced by 9002 in the next case.
             EXPECT_EQ(gd()->m_nStamina, 17);
             EXPECT_EQ(gd()->m_nPlayAuthKey, 9001);
             EXPECT_EQ(gd()->getStageItemCount(7), 2);
             EXPECT_DOUBLE_EQ(gd()->m_dGoldRate, 1.5);
             // Row 2 holds the third monster sent, id 33, whose "stagestep" is 1.
             EXPECT_EQ(gd()->m_nSpecialMonster[2][0], 33);
             // The setup put 2 here and the reply has no member for it, so the 0 shows that a
             // start resets the mode.
             EXPECT_EQ(gd()->m_nGameMode, 0);
         }},
        {"an integer gold event",
         "gamestart",
         R"({"returncode":1,"playauthkey":9002,"goldevent":2})",
         {},
         "",
         nullptr,
         [] { EXPECT_DOUBLE_EQ(gd()->m_dGoldRate, 2.0); }},
        {"a client too old",
         "gamestart",
         R"({"returncode":-3,"playauthkey":1})",
         {},
         "Please update the game",
         nullptr,
         [] { EXPECT_EQ(gd()->m_nPlayAuthKey, 9002); }},
        {"another refusal", "gamestart", R"({"returncode":-7})", {}, "T5041"},
        // Only code 1 is an acceptance: 0 and a positive code are refusals like any other.
        refusal("a start refused with 0", "gamestart", 0, kStartMembers, "T5041", keptStart,
                [] { gd()->m_nStamina = 17; }),
        refusal("a start refused with 2", "gamestart", 2, kStartMembers, "T5041", keptStart),
        {"a continue",
         "gamecontinue",
         R"({"returncode":1,"gem":6,"playauthkey":77,"continuecnt":"2"})",
         {},
         "",
         [] { gd()->m_nContinueCount = 1; },
         [] {
             EXPECT_TRUE(HttpMgr::getInstance()->getIsSuccess());
             EXPECT_EQ(gd()->m_nPlayAuthKey, 77);
             EXPECT_EQ(gd()->m_nGem, 6);
             // "continuecnt" is the string "2" and is ignored, so the 1 from the setup stays
             // although the continue was accepted.
             EXPECT_EQ(gd()->m_nContinueCount, 1);
         }},
        {"a refused continue",
         "gamecontinue",
         R"({"returncode":-2})",
         {},
         "",
         nullptr,
         [] { EXPECT_FALSE(HttpMgr::getInstance()->getIsSuccess()); }},
        refusal("a continue refused with 0", "gamecontinue", 0, kContinueMembers, "", keptContinue,
                claimSuccess),
        refusal("a continue refused with 3", "gamecontinue", 3, kContinueMembers, "", keptContinue,
                claimSuccess),
        {"a re-pick of equipment",
         "selectreward",
         R"({"returncode":1,"gem":1,"gold":2,"reward":{"type":7,"value":44},"getequipitem":)" + item(44, 2) +
             "}",
         {"updateitem"},
         "",
         [] { gd()->initItemInvenData(); },
         [] {
             // The reply brings the item itself, so it is stored and marked new at once. This
             // re-pick also expects an "updateitem" request, while the hero re-pick below expects
             // none.
             EXPECT_EQ(gd()->m_GivenReward.nType, 7);
             EXPECT_NE(gd()->getItemInvenDataWithSequenceID(44), nullptr);
             EXPECT_EQ(gd()->m_vecNewItem.back(), 44);
             EXPECT_TRUE(HttpMgr::getInstance()->getIsSuccess());
         }},
        {"a re-pick of a hero",
         "selectreward",
         R"({"returncode":1,"reward":{"type":4,"value":1},"getcreature":)" + hero(321, 100) + "}",
         {},
         "",
         nullptr,
         [] {
             // The reward shows the id of the hero received, 321, and not the "value" of 1 in the
             // reply. The book list gets the hero's other number, 100.
             EXPECT_EQ(gd()->getRewardData()->nValue[0], 321);
             EXPECT_EQ(gd()->m_vecBookShow.back(), 100);
         }},
        {"a refused re-pick",
         "selectreward",
         R"({"returncode":-9,"gem":99})",
         {},
         "",
         [] { gd()->m_nGem = 1; },
         [] {
             EXPECT_FALSE(HttpMgr::getInstance()->getIsSuccess());
             // The refused reply carries gem 99, and the 1 from the setup must survive it.
             EXPECT_EQ(gd()->m_nGem, 1);
         }},
        {"stamina and event keys",
         "staminarequest",
         R"({"returncode":1,"stamina":12,"refilltime":300,"ext1key":4,"ext2key":"5","ext1remain":20})",
         {},
         "",
         [] { gd()->m_nExt2Key = 9; },
         [] {
             EXPECT_EQ(gd()->m_nStamina, 12);
             EXPECT_EQ(gd()->m_nStaminaRefillTime, 300);
             EXPECT_EQ(gd()->m_nExt1Key, 4);
             // "ext2key" is a string and is skipped, so the 9 from the setup remains, while the
             // numbers around it are taken.
             EXPECT_EQ(gd()->m_nExt2Key, 9);
             EXPECT_EQ(gd()->m_nExt1Remain, 20);
         }},
        {"the stage ranking",
         "getrank",
         R"({"returncode":1,"myrank":{"rank":4},"rankdata":[{"rank":1},{"rank":2}],"stage":3})",
         {},
         "",
         nullptr,
         [] {
             // "rankdata" has two entries and the size is 3, so the count must not be taken for
             // the length of that array.
             EXPECT_EQ(gd()->getDetailStageRankDataSize(), 3);
             // The own rank is kept as the rank before the next battle. The game end compares its
             // new rank with this value.
             EXPECT_EQ(gd()->m_nBeforeRank, 4);
         }},
    });
}

TEST(StageMessages, ASecondStartIsRefusedWhileTheFirstIsPending) {
    Runner r(true);
    // The request lists only 5 and 7. Zeros are left out, and the 9 and 4 in places 8 and 9 are
    // not sent although they are not zero.
    const int items[10] = {5, 0, 7, 0, 0, 0, 0, 0, 9, 4};
    EXPECT_TRUE(r.f.http->CSGameStart(1005, 88, items));
    EXPECT_FALSE(r.f.http->CSGameStart(1005, 88, items));
    // The refused second start must send nothing, so the first request is the only one recorded.
    // The next check needs it at index 0.
    ASSERT_EQ(r.t.size(), 1u);
    EXPECT_EQ(r.t.plainBodyAt(0),
              "{\n    \"accountid\": 0,\n    \"stageindex\": 1005,\n    \"helpid\": 88,\n    \"useitem\": [\n"
              "        5,\n        7\n    ]\n}");
    r.t.reply(0, R"({"returncode":-7})");
    // Any reply ends the wait, even a refusal: the player may try again at once.
    EXPECT_TRUE(r.f.http->CSGameStart(1005, 88, nullptr));
    // The third call did send a request, and a null item list was accepted.
    EXPECT_EQ(r.t.size(), 2u);
}

TEST(StageMessages, GameEndStoresTheBattleAndSendsItsFollowUpsInOrder) {
    Runner r(true);
    // Card 1 gets a recognisable value first, because its element in the reply has a string as its
    // type. If it is skipped, the 9 is still there afterwards.
    gd()->m_ShowReward[1] = {9, 9};
    gd()->initInventoryData();
    // An owned hero with id 5 and level 1, the one named in "getexp". The reply raises it to level
    // 4 and has to keep 1 as the previous level. The record is handed to the inventory and not
    // deleted here.
    auto* kept = new stInvenCharacterInfo();
    kept->nTableID = 100;
    kept->nSequenceID = 5;
    kept->nLevel = 1;
    gd()->setCreatureDataInventory(kept, false);
    const auto tags = r.answer(
        "gameend",
        endReply(1012,
                 R"(,"ticket":3,"friendreq":1,"eventcoupon":"x","getexp":[{"id":5,"tableid":100,"level":4}],)"
                 R"("getcreature":)" +
                     hero(66, 200) + R"(,"getequipitem":)" + item(67, 1) +
                     R"(,"showreward":[{"type":1,"value":5},{"type":"x","value":1},{"type":7,"value":3},)"
                     R"({"type":2,"value":9}],"maxlevel":["a",2],"totalgrade":41)"));
    // The reply contains "getequipitem", so "updateitem" comes before the usual follow-ups.
    // Comparing whole lists checks the order as well as the tags.
    std::vector<std::string> expected{"updateitem"};
    expected.insert(expected.end(), kEndFollowUps.begin(), kEndFollowUps.end());
    EXPECT_EQ(tags, expected);
    EXPECT_TRUE(r.f.http->getIsSuccess());
    EXPECT_EQ(gd()->m_nLastServerAction, 1);
    EXPECT_TRUE(gd()->m_bRankRefresh);
    EXPECT_EQ(gd()->m_nGem, 3);
    EXPECT_EQ(gd()->m_nGold, 4);
    EXPECT_EQ(gd()->m_nExt3Ticket, 3);
    EXPECT_TRUE(gd()->m_bNewFriendRequest);
    EXPECT_EQ(gd()->m_nBestStage, 1012);
    // Stage 1012 already belongs to the second range of a thousand stages, so difficulty 1 must be
    // open.
    EXPECT_EQ(gd()->m_nOpenDifficulty, 1);
    EXPECT_EQ(gd()->getCreatureDataInventorybySequenceID(5)->nLevel, 4);
    EXPECT_EQ(gd()->getCreatureDataInventorybySequenceID(5)->nPrevLevel, 1);
    EXPECT_EQ(gd()->getRewardData()->nValue[0], 66);
    EXPECT_NE(gd()->getItemInvenDataWithSequenceID(67), nullptr);
    // Cards 0 and 2 set, card 1 skipped, the fourth element has no place.
    EXPECT_EQ(gd()->getShowRewardInfo(0).nValue, 5);
    EXPECT_EQ(gd()->getShowRewardInfo(1).nType, 9);
    EXPECT_EQ(gd()->getShowRewardInfo(2).nType, 7);
    EXPECT_EQ(gd()->m_GivenReward.nValue, 3);
    // "maxlevel" holds a string and a number, and the string does not keep the effect from being
    // set.
    EXPECT_TRUE(gd()->getlvMasterEffect());
    EXPECT_EQ(gd()->m_nTotalStar, 41);

    // A failed end says so to the screen that waits and sends nothing.
    EXPECT_TRUE(r.answer("gameend", R"({"returncode":-1,"stage":5000})").empty());
    EXPECT_FALSE(r.f.http->getIsSuccess());
    // The failed reply names stage 5000, which would be a new best if it were taken.
    EXPECT_EQ(gd()->m_nBestStage, 1012);
}

// Each row sets the progress before the battle, sends one game end and checks what it changed. The
// pairs of a first clear and a replay show which effects happen only once.
TEST(StageMessages, GameEndProgressAchievementsTutorialAndAreaEvents) {
    struct Row {
        int before, stage, select, tutorialBefore;
        int difficulty, tutorial;
        // The number of "UnlockAchieve" calls this one game end should add.
        size_t unlocks;
        bool review, areaEvent;
    };
    // Clearing stage 120 opens difficulty 1 and clearing 1120 opens difficulty 2, while 2120 opens
    // nothing higher. Going from 2119 to 2120 unlocks an achievement, but repeating 2120 does not.
    // The tutorial moves from 4 to 5 with stage 2, and from 0 to 1 or 3 with stages 0 and 1.
    const Row rows[] = {
        {119, 120, 120, 0, 1, 0, 0, false, true},   // first clear of area 12
        {120, 120, 120, 0, 1, 0, 0, false, false},  // a replay
        {1119, 1120, 0, 0, 2, 0, 0, false, false}, {2119, 2120, 0, 0, 2, 0, 1, false, false},
        {2120, 2120, 0, 0, 2, 0, 0, false, false}, {1, 2, 0, 4, 0, 5, 1, false, false},
        {24, 25, 0, 0, 0, 0, 0, true, false},      {0, 0, 0, 0, 0, 1, 0, false, false},
        {0, 1, 0, 0, 0, 3, 0, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stage);
        Runner r(true);
        gd()->m_nBestStage = row.before;
        gd()->m_nSelectStage = row.select;
        gd()->m_nTutorialStep = row.tutorialBefore;
        // Raised in each row and expected to survive only in the one that reaches stage 25. The
        // others check that the game end lowers it.
        gd()->m_bReviewShow = true;
        // Both counts are taken just before the reply, so calls recorded by earlier rows or tests
        // do not disturb the differences checked below.
        const size_t unlocks = java("UnlockAchieve").size();
        const size_t events = java("adbrixretention").size();
        EXPECT_EQ(r.answer("gameend", endReply(row.stage)), kEndFollowUps);
        EXPECT_EQ(gd()->m_nOpenDifficulty, row.difficulty);
        EXPECT_EQ(gd()->m_nTutorialStep, row.tutorial);
        EXPECT_EQ(java("UnlockAchieve").size() - unlocks, row.unlocks);
        EXPECT_EQ(gd()->m_bReviewShow, row.review);
        const auto retention = java("adbrixretention");
        EXPECT_EQ(retention.size() - events, row.areaEvent ? 1u : 0u);
        if (row.areaEvent) {
            // The number is the area: stage 120 with ten stages to an area gives 12.
            EXPECT_EQ(retention.back().args.at(0).s, "AreaClear_12");
        }
        // Reaching stage 2 also stores this key as true in the user defaults, which the other rows
        // do not check.
        if (row.stage == 2) {
            EXPECT_TRUE(
                engine::UserDefault::getInstance()->getBoolForKey("tutorial_enter_game_for_strengthen"));
        }
    }
}

// A stage rank-up is recorded when the new rank beats the earlier one, is within the first three
// and no friend rank-up is waiting. The second part checks the score records, which do not depend
// on the ranking.
TEST(StageMessages, GameEndScoresAndStageRankUps) {
    struct Row {
        const char* name;
        int previous, rankUpKind;
        // Kept as raw JSON text, so that one row can send a quoted "2" where a number is expected.
        std::string rank;
        bool recorded;
    };
    const Row rows[] = {
        {"second from unranked", 0, 0, "2", true},
        {"second, second before", 2, 0, "2", false},
        {"fourth", 0, 0, "4", false},
        {"a friend rank-up is pending", 0, 2, "2", false},
        {"a rank that is not a number", 0, 0, "\"2\"", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Runner r(true);
        putStageRanking(r, std::string(300, 'n'));
        // Must come after putStageRanking, because the "getrank" reply sets this field too and
        // would overwrite the row's value.
        gd()->m_nBeforeRank = row.previous;
        // 2 stands for a friend rank-up not yet shown. The stage rise must not replace it, even
        // though 0 to 2 would otherwise count.
        gd()->m_nRankUpValue = row.rankUpKind;
        gd()->m_bRankUpShow = false;
        r.answer("gameend", endReply(7, R"(,"score":{"idx":7,"score":1200,"grade":3},"rank":)" + row.rank));
        EXPECT_EQ(gd()->m_bRankUpShow, row.recorded);
        // The score is submitted in every row, whether or not a rank-up was recorded.
        EXPECT_EQ(java("UpdateScore").back().args.at(0).l, 1200);
        if (!row.recorded) continue;
        const stRankUp& up = gd()->m_RankUp;
        EXPECT_EQ(gd()->m_nRankUpValue, 1);
        EXPECT_EQ(up.nBeforeRank, 0);
        EXPECT_EQ(up.nAfterRank, 2);
        EXPECT_EQ(up.nMyScore, 1200);
        EXPECT_EQ(up.nMyLevel, 30);
        EXPECT_EQ(up.nMyTableID, 100);
        EXPECT_EQ(std::string(up.szMyName), std::string(127, 'n'));  // cut to the record's field
        EXPECT_EQ(std::string(up.szOtherName), "rival");
        // The player takes rank 2, so the one who held it, "rival", is shown dropping from 2 to 3.
        EXPECT_EQ(up.nOtherBeforeRank, 2);
        EXPECT_EQ(up.nOtherAfterRank, 3);
        EXPECT_EQ(up.nOtherScore, 500);
        EXPECT_EQ(up.nOtherLevel, 40);
    }

    // Scores: a new stage gets a record, a known one takes only the integer members, and a score
    // without a stage id changes nothing and submits 0.
    Runner r(true);
    // Empties the score records, so the record found for stage 5 must have been created by the
    // next reply.
    gd()->initStageScore();
    r.answer("gameend", endReply(9, R"(,"score":{"idx":5,"score":1200,"grade":3})"));
    // The record belongs to "idx" 5, not to the reply's "stage" 9. The check stops here if it is
    // missing, because the next lines read through the pointer.
    ASSERT_NE(gd()->getStageScoreData(5), nullptr);
    EXPECT_EQ(gd()->getStageScoreData(5)->nGrade, 3);
    r.answer("gameend", endReply(9, R"(,"score":{"idx":5,"score":1500,"grade":"x"})"));
    EXPECT_EQ(gd()->getStageScoreData(5)->nScore, 1500);
    // The second reply sends the grade as "x", so the old 3 stays while the score moves from 1200
    // to 1500.
    EXPECT_EQ(gd()->getStageScoreData(5)->nGrade, 3);
    r.answer("gameend", endReply(9, R"(,"score":{"score":1800,"grade":1})"));
    EXPECT_EQ(gd()->getStageScoreData(5)->nScore, 1500);
    EXPECT_EQ(java("UpdateScore").back().args.at(0).l, 0);
}

TEST(StageMessages, StarRewardsByCode) {
    Runner r(true);
    r.f.http->setLobbyLayer(r.f.lobby());
    r.run({
        {"blue soul stones",
         "starreward",
         R"({"returncode":1,"itemtype":12,"itemvalue":6,"starreward":4})",
         {},
         "T5064 6",
         [] { gd()->setSoulStone(1, 1); },
         [] {
             // Code 12 goes to stone index 1, where 1 + 6 = 7. In the mailbox test code 15 goes to
             // index 4, which is the same distance between code and index.
             EXPECT_EQ(gd()->getSoulStone(1), 7);
             EXPECT_EQ(gd()->m_nStarRewardStep, 4);
         }},
        {"gold",
         "starreward",
         R"({"returncode":1,"itemtype":1,"itemvalue":100})",
         {},
         "T5059 100",
         [] { gd()->m_nGold = 1; },
         [] { EXPECT_EQ(gd()->m_nGold, 101); }},
        {"tickets",
         "starreward",
         R"({"returncode":1,"itemtype":16,"itemvalue":2})",
         {},
         "T5063 2",
         [] { gd()->m_nExt3Ticket = 0; },
         [] { EXPECT_EQ(gd()->m_nExt3Ticket, 2); }},
        {"code 8 gives nothing", "starreward", R"({"returncode":1,"itemtype":8,"itemvalue":2})", {}, ""},
        {"a hero",
         "starreward",
         R"({"returncode":1,"itemtype":4,"itemvalue":1,"getcreature":)" + hero(90, 100) + "}",
         {},
         "",
         [] { gd()->initInventoryData(); },
         [] {
             EXPECT_EQ(gd()->getCreatureDataInventorySize(), 1);  // the show's copy is not kept
             // The hero's id goes on the list of new heroes, as it does for a hero from the
             // mailbox.
             EXPECT_EQ(gd()->m_vecNewHero.back(), 90);
         }},
        {"an item",
         "starreward",
         R"({"returncode":1,"itemtype":11,"itemvalue":1,"getequipitem":)" + item(91, 3) + "}",
         {},
         "",
         nullptr,
         [] {
             EXPECT_EQ(gd()->getItemGotchaID(), 91);
             // Tab 2 is where the show returns after a star reward. An item coupon from the
             // mailbox returns to 10, so each caller sets its own.
             EXPECT_EQ(HttpMgr::getInstance()->m_pLobbyLayer->m_nItemGotchaReturnTab, 2);
         }},
        {"a refusal",
         "starreward",
         R"({"returncode":-3,"itemtype":1,"itemvalue":5})",
         {},
         "",
         nullptr,
         [] { EXPECT_EQ(gd()->m_nGold, 101); }},
    });
}
