// The game state's social, shop, event and quest records.

#include <gtest/gtest.h>

#include <cstring>

#include "core/GameDataMgr.h"
#include "core/TableMgr.h"
#include "support/EngineHarness.h"

namespace {

// The tests pass the new record straight to a setter of the game state and do not delete it
// themselves.
stFriendRank* rankOf(unsigned account, const char* userId, int rank, int stage = 0) {
    auto* r = new stFriendRank;
    r->nAccountID = account;
    copyText(r->szUserID, userId);
    r->nRank = rank;
    r->nStage = stage;
    return r;
}

stKakaoFriendInfo* kakao(const char* userId, const char* photo) {
    auto* k = new stKakaoFriendInfo;
    copyText(k->szUserID, userId);
    k->strProfileURL = photo;
    return k;
}

// The progress values come before the completion state, which defaults to 0: quest(10, 1, 5, 10,
// 2) is quest 10 of category 1 at 5 of 10 with completion 2.
stQuestInfo quest(int id, int category, int current, int max, int complete = 0) {
    stQuestInfo q;
    q.nQuestID = id, q.nCategory = category, q.nCurrentValue = current, q.nMaxValue = max,
    q.nComplete = complete;
    return q;
}

// Reads through the index getter, so the result shows the stored order and can be compared with
// the order expected after a sort or a replacement.
std::vector<int> questIds(GameDataMgr* game, int category) {
    std::vector<int> ids;
    for (int i = 0; i < game->getQuestDataSize(category); ++i)
        ids.push_back(game->getQuestData(category, i).nQuestID);
    return ids;
}

}  // namespace

TEST(SocialStore, IdListsAndLookups) {
    vqtest::EngineHarness h;
    GameDataMgr* game = GameDataMgr::getInstance();
    game->setShopBuyGold(7);
    game->setFirstCharge(3);
    EXPECT_EQ(game->getShopBuyGold(0), 7);
    // An index outside the list gives -1, below zero as well as past the end. An empty list
    // answers the same way, as the gift list does here.
    EXPECT_EQ(game->getShopBuyGold(-1), -1);
    EXPECT_EQ(game->getShopBuyGold(1), -1);
    EXPECT_EQ(game->getShopBuyGift(0), -1);
    game->initShopData();
    EXPECT_EQ(game->getShopBuyGold(0), -1);
    EXPECT_EQ(game->getFirstCharge(0), 3) << "only initFirstCharge empties it";
    for (int key : {1001, 1002, 1003}) game->setTeamColorData(key);
    // This list answers 0 for an index past its end, not -1 like the shop lists, so a caller
    // cannot use one check for both.
    EXPECT_EQ(game->getTeamColorDataWithIndex(5), 0);
    EXPECT_EQ(game->getTeamColorDataWithIndex(2), 1003);

    game->setFriendManage(new stFriendInfo);
    game->setCheckSendPresent(42);
    // Marking the same account twice keeps one entry. The getter answers 1 for a marked account
    // and 0 for any other.
    game->setCheckSendPresent(42);
    EXPECT_EQ(game->m_vecSentPresent.size(), 1u);
    EXPECT_EQ(game->getCheckSendPresent(42), 1);
    game->initCheckSendPresent();
    EXPECT_EQ(game->getCheckSendPresent(42), 0);
    // Clearing the present marks leaves the friend list alone; initFriendData further down is what
    // empties that.
    EXPECT_EQ(game->getFriendManageSize(), 1);

    game->setFriendKakao(kakao("u-1", "p1"));
    game->setNoAppFriendKakao(kakao("u-2", "p2"));
    EXPECT_EQ(game->getFriendKakaoWithUserID("u-1")->strProfileURL, "p1");
    // Friends with and without the app are kept in separate lists, and a lookup in one does not
    // fall back to the other.
    EXPECT_EQ(game->getFriendKakaoWithUserID("u-2"), nullptr);
    EXPECT_EQ(game->getNoAppFriendKakaoWithUserID("u-2")->strProfileURL, "p2");
    game->setFriendRank(rankOf(1, "u-1", 1));
    game->initFriendData();
    EXPECT_EQ(game->getFriendManageSize() + game->getFriendRankSize() + game->getFriendKakaoSize(), 0);
    EXPECT_EQ(game->getNoAppFriendKakaoSize(), 0);
    EXPECT_EQ(game->getFriendManage(0), nullptr);

    auto* score = new stStageScore{3, 2, 900};
    EXPECT_EQ(game->setStageScoreData(score), 1);
    // The getter returns the very pointer that was passed in, so the record is kept and not
    // copied. The lookup goes by the stage in the first field: 0 finds nothing although one record
    // is stored.
    EXPECT_EQ(game->getStageScoreData(3), score);
    EXPECT_EQ(game->getStageScoreData(0), nullptr);
    EXPECT_EQ(game->getStageScoreData(4), nullptr);

    game->setStageItem(5, 2);
    game->setStageItem(6, -1);  // a negative count is kept as given
    // Setting a known id replaces its count, so two entries remain after three calls. An id that
    // was not set reads as 0.
    game->setStageItem(5, 9);
    EXPECT_EQ(game->getStageItemCount(5), 9);
    EXPECT_EQ(game->getStageItemCount(6), -1);
    EXPECT_EQ(game->getStageItemCount(8), 0);
    EXPECT_EQ(game->m_vecStageItem.size(), 2u);
    for (int id = 1; id <= 12; ++id) game->pushUseStageItem(id);
    game->pushUseStageItem(1);
    // One place more than the copy may fill. It starts at 0, so an eleventh copied id would show
    // up in out[10].
    int out[11] = {};
    game->getUseStageItem(out);
    EXPECT_EQ(out[9], 10);
    EXPECT_EQ(out[10], 0) << "at most ten are copied";
}

TEST(SocialStore, RefundOfChosenItems) {
    vqtest::EngineHarness h;
    GameDataMgr* game = GameDataMgr::getInstance();
    // The table maps store the addresses of these rows. Static storage keeps the pointers valid
    // after the test body returns.
    static TB_STORE goldItem{}, gemItem{}, otherItem{};
    goldItem.nPriceKind = 1, goldItem.nPrice = 300;
    gemItem.nPriceKind = 3, gemItem.nPrice = 5;
    otherItem.nPriceKind = 2, otherItem.nPrice = 70;
    TableMgr* t = TableMgr::getInstance();
    t->m_mapStore[1] = &goldItem, t->m_mapStore[2] = &gemItem, t->m_mapStore[3] = &otherItem;
    static TB_INFINITESTORE towerItem{};
    towerItem.nPriceKind = 3, towerItem.nPrice = 8;
    t->m_mapInfiniteStore[1] = &towerItem;
    game->m_nGold = 1000, game->m_nGem = 10;

    // Choosing items does not change the balances here; cancelling adds the prices. Id 1 has price
    // kind 1 and gives 1000 + 300 = 1300 gold, id 2 has kind 3 and gives 10 + 5 = 15 gems, id 3
    // has kind 2 and changes neither, and id 99 has no row and is passed over.
    for (int id : {1, 2, 3, 99}) game->pushUseStageItem(id);
    game->cancelUseStageItem();
    EXPECT_EQ(game->m_nGold, 1300);
    EXPECT_EQ(game->m_nGem, 15);
    EXPECT_TRUE(game->m_vecUseStageItem.empty());

    game->cancelUseStageItem();  // nothing left: a second call gives nothing
    EXPECT_EQ(game->m_nGold, 1300);

    game->pushUseStageItem(3);  // price kind 2: no balance changes, the choice still goes
    game->cancelUseStageItem();
    EXPECT_EQ(game->m_nGold, 1300);
    EXPECT_TRUE(game->m_vecUseStageItem.empty());

    // A hold given back keeps its ids and is given back once; an accepted start holds nothing.
    game->pushUseStageItem(1);
    // The first call adds 300 to the 1300 gold and ends the hold. The second finds no hold and
    // adds nothing, while the chosen id stays in the list.
    game->giveBackUseStageItem();
    game->giveBackUseStageItem();
    EXPECT_EQ(game->m_nGold, 1600);
    EXPECT_EQ(game->getUseStageItemSize(), 1);
    EXPECT_FALSE(game->isUseStageItemHeld());
    // Choosing an item after a give-back starts a new hold, so the items can be refunded again
    // until they are spent.
    game->pushUseStageItem(1);
    EXPECT_TRUE(game->isUseStageItemHeld());
    // Spending ends the hold without a refund. The cancel that follows therefore leaves 1600 gold
    // and just empties the list.
    game->spendUseStageItem();
    game->cancelUseStageItem();
    EXPECT_EQ(game->m_nGold, 1600);
    EXPECT_TRUE(game->m_vecUseStageItem.empty());
    game->pushUseStageItem(2);
    // An id removed before the cancel is not refunded: the gems stay at 15 and do not become 20.
    game->removeUseStageItem(2);
    game->cancelUseStageItem();
    EXPECT_EQ(game->m_nGem, 15);

    game->pushInfStageItem(1);
    // Choosing the same id twice refunds it once, at the price in the infinite store table: 15 + 8
    // = 23 gems, not 31.
    game->pushInfStageItem(1);
    game->cancelInfStageItem();
    EXPECT_EQ(game->m_nGem, 23);
    EXPECT_TRUE(game->m_vecInfStageItem.empty());
}

TEST(SocialStore, StarGradeOfAStageRange) {
    vqtest::EngineHarness h;
    GameDataMgr* game = GameDataMgr::getInstance();
    // Hands out the total from stage 1 upwards, at most three stars a stage. For 17, stages 1 to 5
    // get 3, stage 6 gets 17 - 15 = 2 and the rest get 0. The scores are emptied first so that
    // results of the previous case do not count.
    auto fill = [game](int total) {
        game->initStageScore();
        for (int stage = 1; stage <= 10; ++stage) {
            const int grade = std::min(3, std::max(0, total - 3 * (stage - 1)));
            game->setStageScoreData(new stStageScore{stage, grade, 0});
        }
    };
    // The totals sit on both sides of each step. Of 30 possible stars, 30 gives grade 3, 18 (60 %)
    // gives 2 and 9 (30 %) gives 1, while one star less in each case drops a grade.
    struct Case {
        int total, grade;
    } cases[] = {{30, 3}, {29, 2}, {18, 2}, {17, 1}, {9, 1}, {8, 0}, {0, 0}};
    for (const Case& c : cases) {
        fill(c.total);
        EXPECT_EQ(game->getTotalGrade(1, 10), c.grade) << c.total;
    }
    EXPECT_EQ(game->getTotalGrade(11, 3), 0) << "stages without a result count 0";
    EXPECT_EQ(game->getTotalGrade(1, 0), 0);
    EXPECT_EQ(game->getTotalGrade(1, -4), 0);
}

TEST(SocialStore, QuestsRefreshAndSort) {
    vqtest::EngineHarness h;
    GameDataMgr* game = GameDataMgr::getInstance();
    // Category 5 is not a stored one: the call is ignored and its size stays 0.
    game->setQuestData(5, quest(1, 5, 0, 1));
    game->setQuestData(0, quest(1, 0, 0, 1));
    EXPECT_EQ(game->getQuestDataSize(5), 0);
    game->setQuestData(1, quest(30, 1, 1, 10, 3));
    game->setQuestData(1, quest(20, 1, 2, 10, 0));
    game->setQuestData(1, quest(40, 1, 10, 10, 1));
    game->setQuestData(1, quest(10, 1, 5, 10, 2));
    game->setQuestData(1, quest(20, 1, 9, 10, 0));  // same id: ignored
    game->setQuestData(2, quest(50, 2, 0, 4, 0));
    EXPECT_EQ(game->getQuestDataSize(1), 4);
    // A bad index or category yields a record with id 0 instead of failing, so callers have to
    // check the id.
    EXPECT_EQ(game->getQuestData(1, 9).nQuestID, 0);
    EXPECT_EQ(game->getQuestData(7, 0).nQuestID, 0);
    // The sort goes by completion state in the order 2, 1, 0, 3. Progress does not decide between
    // states: quest 10 at 5 of 10 comes before quest 40 at 10 of 10.
    game->sortAllQuestData();
    EXPECT_EQ(questIds(game, 1), (std::vector<int>{10, 40, 20, 30}));

    // The order of calls matters. The backup must be taken before initQuestData empties the lists,
    // and checkQuestData then compares the refreshed quests with it and uses it up. It picks the
    // unfinished quest with the highest percentage among those that moved: 20 went from 2 to 8 and
    // beats 10, which went from 5 to 6.
    game->backupQuestData();
    game->initQuestData();
    game->setQuestData(1, quest(10, 1, 6, 10, 2));   // 60 %
    game->setQuestData(1, quest(20, 1, 8, 10, 0));   // 80 %: the pick
    game->setQuestData(1, quest(40, 1, 10, 10, 1));  // unchanged
    game->setQuestData(2, quest(50, 2, 4, 4, 1));    // finished: not a pick
    game->setQuestData(2, quest(60, 2, 3, 0, 0));    // no backup entry
    game->checkQuestData();
    EXPECT_EQ(game->getUpdateQuestInfo().nQuestID, 20);
    EXPECT_TRUE(game->m_vecQuestBackup[1].empty());
    game->clearUpdateQuestInfo();
    EXPECT_EQ(game->getUpdateQuestInfo().nQuestID, 0);
    // The backup now equals the current quests, so the comparison finds no progress and the pick
    // stays at id 0.
    game->backupQuestData();
    game->checkQuestData();
    EXPECT_EQ(game->getUpdateQuestInfo().nQuestID, 0) << "nothing progressed";

    // A new quest of a chain replaces the held one of that chain.
    static TB_QUEST chainA1{}, chainA2{}, chainB{};
    chainA1.nQuestLine = 7, chainA2.nQuestLine = 7, chainB.nQuestLine = 8;
    TableMgr* t = TableMgr::getInstance();
    t->m_mapQuest[20] = &chainA1, t->m_mapQuest[21] = &chainA2, t->m_mapQuest[10] = &chainB;
    game->changeQuestData(1, quest(21, 1, 0, 5, 0));
    EXPECT_EQ(questIds(game, 1), (std::vector<int>{10, 40, 21}));
    game->changeQuestData(1, quest(99, 1, 0, 5, 0));  // no row: appended unsorted
    EXPECT_EQ(questIds(game, 1), (std::vector<int>{10, 40, 21, 99}));
    game->changeQuestData(6, quest(98, 6, 0, 5, 0));
    EXPECT_EQ(game->getQuestDataSize(6), 0);

    // Id 0 means no quest, so storing such a record does not switch the effect on. Popping returns
    // the stored quest and clears it.
    game->setEffectQuestData(quest(0, 1, 0, 1));
    EXPECT_FALSE(game->isQuestEffect());
    game->setEffectQuestData(quest(77, 3, 1, 1, 1));
    EXPECT_TRUE(game->isQuestEffect());
    EXPECT_EQ(game->popEffectQuestData().nQuestID, 77);
    EXPECT_FALSE(game->isQuestEffect());
    game->pushNewQuestIamge(quest(5, 3, 1, 1, 1));
    EXPECT_EQ(game->isNewQuestCateGory(3), 1);
    EXPECT_EQ(game->isNewQuestCateGory(2), 0);
    EXPECT_EQ(game->newQuestIamgeSize(), 1);
}

TEST(SocialStore, AttendancePackagesGiftCardsDraws) {
    vqtest::EngineHarness h;
    GameDataMgr* game = GameDataMgr::getInstance();
    // The second field counts from 1 to 28. The rows with 29 and 0 read back as 0, just like a row
    // that was not pushed.
    TB_ATTENDANCE rows[] = {{3, 1, 500}, {1, 1, 100}, {1, 28, 900}, {1, 29, 1}, {1, 0, 1}};
    for (const TB_ATTENDANCE& row : rows) game->pushAttendanceData(&row);
    EXPECT_EQ(game->getAttendanceData(3, 1), 500);
    EXPECT_EQ(game->getAttendanceData(1, 28), 900);
    EXPECT_EQ(game->getAttendanceData(2, 1), 0);
    EXPECT_EQ(game->getAttendanceData(1, 29), 0);
    EXPECT_EQ(game->getAttendanceData(1, 0), 0);

    game->setPackageImage("pkg1.png", 1, true);
    game->setPackageImage("pkg2.png", 2, false);
    // The first image for a number wins, so pkg1b.png is ignored. An image passed with false, like
    // pkg2.png, reads back as an empty text.
    game->setPackageImage("pkg1b.png", 1, true);
    EXPECT_EQ(game->getPackageImage(1), "pkg1.png");
    EXPECT_EQ(game->getPackageImage(2), "");
    EXPECT_EQ(game->getPackageImage(3), "");

    game->pushGiftCardBarcodeInfo({"PIN1", 4, "PIN1.png"});
    EXPECT_EQ(game->getGiftCardBarcodeInfo(0).strPin, "PIN1");
    EXPECT_EQ(game->getGiftCardBarcodeInfo(1).nGiftIdx, 0);
    game->setGiftCardSetup(5, 1);
    // A setup passed with 2 is not kept: reading 2 gives 0, while the value stored under 1
    // remains.
    game->setGiftCardSetup(6, 2);
    EXPECT_EQ(game->getGiftCardSetup(1), 5);
    EXPECT_EQ(game->getGiftCardSetup(2), 0);

    const int ids[11] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    game->setGroupGotcha(ids, 6);
    EXPECT_EQ(game->getGroupGotcha()[10], 11);
    EXPECT_EQ(game->getGroupGotchaType(), 6);
    EXPECT_EQ(game->m_nGroupDrawHero, 102);
    EXPECT_EQ(game->m_nExt1Remain, 999999);
}

TEST(SocialStore, WorldMapFriendMarkers) {
    vqtest::EngineHarness h;
    GameDataMgr* game = GameDataMgr::getInstance();
    // Makes the rank record with account 1 the player's own, which is left out of the markers even
    // though "me" has a photo in the messenger list.
    game->m_nAccountID = 1;
    game->setFriendKakao(kakao("me", "p-me"));
    for (const char* id : {"a", "b", "c", "d", "h"})
        game->setFriendKakao(kakao(id, (std::string("p-") + id).c_str()));
    game->setFriendRank(rankOf(1, "me", 1, 5));  // the player
    game->setFriendRank(rankOf(2, "a", 2, 5));
    game->setFriendRank(rankOf(3, "x", 3, 5));  // not a messenger friend
    game->setFriendRank(rankOf(4, "b", 4, 1001));
    game->setFriendRank(rankOf(5, "c", 5, 5));
    game->setFriendRank(rankOf(6, "d", 6, 5));
    game->setFriendRank(rankOf(7, "b", 7, 5));     // a fourth on stage 5: not shown
    game->setFriendRank(rankOf(8, "h", 8, 2001));  // hell stages get no markers
    game->setFriendWorldMapData();
    // Each marker joins a rank record to a messenger friend by user id to get the photo. Stage 5
    // keeps a, c and d, and stage 1001 keeps b, which makes four.
    ASSERT_EQ(game->m_vecFriendMapEntry.size(), 4u);
    EXPECT_STREQ(game->getFriendWorldMapData(5, 1), "p-a");
    // Places on a stage count from 1 in the order of the rank list, so place 3 is d and place 0
    // does not exist.
    EXPECT_STREQ(game->getFriendWorldMapData(5, 3), "p-d");
    EXPECT_EQ(game->getFriendWorldMapData(5, 4), nullptr);
    EXPECT_EQ(game->getFriendWorldMapData(5, 0), nullptr);
    EXPECT_STREQ(game->getFriendWorldMapData(1001, 1), "p-b");
    EXPECT_EQ(game->getFriendWorldMapData(2001, 1), nullptr);
    game->setFriendWorldMapData();  // a rebuild, not an append
    EXPECT_EQ(game->m_vecFriendMapEntry.size(), 4u);
    game->initFriendWorldMapData();
    EXPECT_EQ(game->getFriendWorldMapData(5, 1), nullptr);
}

TEST(SocialStore, RankingAndBannerSorts) {
    vqtest::EngineHarness h;
    GameDataMgr* game = GameDataMgr::getInstance();
    game->m_nAccountID = 9;
    // The first element names std::pair and the plain braces after it take that type.
    for (auto [account, rank] : {std::pair{3u, 7}, {9u, 40}, {4u, 2}, {5u, 11}})
        game->setExt1FriendData(rankOf(account, "", rank));
    game->sortExt1FriendRank();
    std::vector<unsigned> accounts;
    for (int i = 0; i < game->getExt1FriendDataSize(); ++i)
        accounts.push_back(game->getExt1FriendData(i)->nAccountID);
    // The player's account 9 comes first in spite of rank 40; the others follow by rising rank: 2,
    // 7, 11.
    EXPECT_EQ(accounts, (std::vector<unsigned>{9, 4, 3, 5}));

    for (auto [account, rank] : {std::pair{3u, 7}, {4u, 2}, {9u, 40}}) {
        auto* r = new stExt2Rank;
        r->nAccountID = account, r->nRank = rank;
        game->setExt2FriendRank(r);
    }
    game->sortExt2FriendRank();
    EXPECT_EQ(game->getExt2FriendRank(0)->nAccountID, 9u);
    EXPECT_EQ(game->getExt2FriendRank(1)->nRank, 2);

    for (int no : {3, 1, 2}) {
        auto* intro = new stIntroXmlData;
        intro->nNo = no;
        game->setIntroWebViewData(intro);
        auto* end = new stEndXmlData;
        // Gives the end banners the numbers 7, 9 and 8, so they too arrive out of order and the
        // sort has work to do.
        end->nNo = 10 - no;
        game->setEndBannerData(end);
    }
    game->sortIntroWebViewData();
    game->sortEndBannerData();
    EXPECT_EQ(game->getIntroWebViewData(0)->nNo, 1);
    EXPECT_EQ(game->getIntroWebViewData(2)->nNo, 3);
    EXPECT_EQ(game->getEndBannerData(0)->nNo, 7);
    EXPECT_EQ(game->getIntroWebViewData(3), nullptr);
    game->initIntroWebViewData();
    EXPECT_EQ(game->getIntroWebViewDataSize(), 0);

    game->m_pMyExt2Rank = new stExt2Rank;
    game->initMyExt2RankData();
    EXPECT_EQ(game->m_pMyExt2Rank, nullptr);
    game->m_pPVPEnemy = new stPVPInfo;
    game->initPVPEnemyTeamInfo();
    EXPECT_EQ(game->m_pPVPEnemy, nullptr);
}
