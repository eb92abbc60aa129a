// Stage battle messages: "gamestart", "gamecontinue", the reply of "gameend", the reply of
// "selectreward", "staminarequest", "getrank", "starreward", and the unsent "bigstaminarequest" and
// "helperrequest".

#include <algorithm>
#include <string>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "engine/UserDefault.h"
#include "lobby/LobbyLayer.h"
#include "lobby/UITopStatus.h"
#include "net/HttpMgr.h"
#include "net/PacketWriter.h"
#include "net/ReplyKit.h"
#include "social/UISelectHelper.h"

using namespace engine;
using namespace replykit;

namespace {

// Sends the requests of a stage battle and applies the replies to the shared GameDataMgr, then
// redraws the lobby if there is one. The CS methods pack their fields with PacketWriter, and a
// packet goes out under a tag that the tag table pairs with the SC method reading its reply.
// Handlers test the return code first and leave the game data alone unless it is 1. State carries
// over between replies: the rows stored for "getrank" are what the "gameend" reply compares a new
// place with, and the reply of "gameend" itself sends four further requests.
constexpr size_t kStartItems = 8;  // the lobby hands 10, the server takes 8
// The one type of a selected reward that makes SCSelectReward call CSUpdateItem as well.
constexpr int kEquipReward = eCOST_TYPE_ITEM;

// The tutorial step the progress S leads to.
void advanceTutorial(int best) {
    // Works from the best stage the server reports, not from the stage just played. 0 restarts at
    // step 1, 1 and 2 depend on what has been done so far, and 3 or more ends the tutorial with
    // step 0.
    GameDataMgr* gd = GameDataMgr::getInstance();
    UserDefault* ud = UserDefault::getInstance();
    if (best < 1) {
        gd->m_nTutorialStep = 1;
    } else if (best == 1) {
        gd->m_nTutorialStep = firstStageTutorialStep(gd->m_nTutorialStep);
    } else if (best == 2) {
        // Has to run before the next line, which may overwrite step 4 with 5 and lose the
        // condition.
        if (gd->m_nTutorialStep == 4) ud->setBoolForKey("tutorial_enter_game_for_strengthen", true);
        // A key that was never written reads as false and so leads to step 5. Once the flag is
        // true, the step stays as it is.
        if (!ud->getBoolForKey("tutorial_creature_strengthen", false)) gd->m_nTutorialStep = 5;
    } else {
        gd->m_nTutorialStep = 0;
        // Only exactly 3 raises this view; a best stage of 4 or more just clears the step.
        if (best == 3) gd->setView_PromoteAdv(true);
    }
}

}  // namespace

// ---- Builders ----

uint64_t HttpMgr::CSGameStart(int stage, int helper, const int* items) {
    // When the check refuses, nothing is sent and the caller gets 0.
    if (!checkSaveSendPacket("gamestart")) return 0;
    // The caller's array must hold at least kStartItems ints, as the length is not passed in. The
    // vector stays alive until the packet is finished, because the writer is given a raw pointer
    // into it.
    const std::vector<int> used = nonZero(items, kStartItems);
    return SendRequest(net::PacketWriter(m_nAccountID)
                           .number("stageindex", stage)
                           .number("helpid", helper)
                           .numbers("useitem", used.data(), used.size())
                           .finish(),
                       "gamestart");
}

// A successful reply replaces m_nPlayAuthKey, so a later continue has a different key to take from
// there.
void HttpMgr::CSGameContinue(int playKey) {
    SendRequest(net::PacketWriter(m_nAccountID).number("playauthkey", playKey).finish(), "gamecontinue");
}

void HttpMgr::CSStaminaRequest() { SendRequest(net::PacketWriter(m_nAccountID).finish(), "staminarequest"); }

void HttpMgr::CSStageRank(int stage) {
    SendRequest(net::PacketWriter(m_nAccountID).number("stageidx", stage).finish(), "getrank");
}

void HttpMgr::CSStarReward(int step) {
    SendRequest(net::PacketWriter(m_nAccountID).number("rewardindex", step).finish(), "starreward");
}

void HttpMgr::CSBigStaminaRequest() { (void)net::PacketWriter(m_nAccountID).finish(); }

void HttpMgr::CSHelperRequest(const int* ids) {
    const std::vector<int> friends = nonZero(ids, 5);
    SendRequest(
        net::PacketWriter(m_nAccountID).numbers("friendusrid", friends.data(), friends.size()).finish(),
        "helperrequest");
}

// ---- Replies ----

void HttpMgr::SCGameStart(const json::Document& doc) {
    const int code = returnCode(doc);
    LobbyLayer* l = lobby();
    if (code != 1) {
        // Text 5041 is the fallback for codes that showReturnCodePopup does not handle itself.
        if (!showReturnCodePopup(l, code)) popup(l, 5041);
        return;
    }
    GameDataMgr* gd = GameDataMgr::getInstance();
    gd->m_nStamina = json::getInt(doc, "currentstamina");
    gd->m_nPlayAuthKey = json::getInt(doc, "playauthkey");
    const json::Value* items = json::arrayMember(doc, "item");
    for (size_t i = 0; i < json::arraySize(items); ++i) {
        const json::Value* e = json::at(items, i);
        gd->setStageItem(json::asInt(json::member(e, "id")), json::asInt(json::member(e, "count")));
    }
    gd->m_dGoldRate = json::getDouble(doc, "goldevent");
    // Runs before the loop, which then writes by array position: the first entry goes to slot 0,
    // the second to slot 1.
    gd->init_Specialmonster();
    const json::Value* special = json::arrayMember(doc, "specialmonster");
    for (size_t i = 0; i < json::arraySize(special); ++i) {
        const json::Value* e = json::at(special, i);
        gd->setGame_Specialmonster(static_cast<int>(i), json::asInt(json::member(e, "id")),
                                   json::asInt(json::member(e, "stagestep")));
    }
    gd->m_nGameMode = 0;
    // The lobby is told last, when stamina, key, items and mode are all in place. Without a lobby
    // the data is still stored.
    if (l) {
        l->gameStartResponse(0);
        if (UITopStatus* bar = statusBar(l)) bar->SetStar(static_cast<unsigned>(gd->m_nStamina));
    }
}

void HttpMgr::SCGameContinue(const json::Document& doc) {
    if (returnCode(doc) != 1) {
        setIsSuccess(false);
        return;
    }
    GameDataMgr* gd = GameDataMgr::getInstance();
    gd->m_nGem = json::getInt(doc, "gem");
    gd->m_nPlayAuthKey = json::getInt(doc, "playauthkey");
    setIsSuccess(true);
    // A reply without this field leaves the stored count unchanged.
    if (json::hasInteger(doc, "continuecnt")) gd->m_nContinueCount = json::getInt(doc, "continuecnt");
}

// Stores balances first, then progress, heroes, items, score and rank, and ends with the follow-up
// requests. Several steps compare the reply with values of the previous one, so the old value must
// be read before it is overwritten.
void HttpMgr::SCGameEnd(const json::Document& doc) {
    if (returnCode(doc) != 1) {
        setIsSuccess(false);
        return;
    }
    GameDataMgr* gd = GameDataMgr::getInstance();
    // 1-3. Balances and counts.
    const int gem = json::getInt(doc, "gem");
    const int gold = json::getInt(doc, "gold");
    const int best = json::getInt(doc, "stage");
    if (json::hasInteger(doc, "ticket")) gd->m_nExt3Ticket = json::getInt(doc, "ticket");
    gd->m_bNewFriendRequest = json::getInt(doc, "friendreq") != 0;
    if (json::hasInteger(doc, "eventcoupon")) gd->m_nCouponCount = json::getInt(doc, "eventcoupon");
    gd->m_nGold = gold;
    gd->m_nGem = gem;

    // 4-7. Progress.
    gd->m_bReviewShow = false;
    // Saved before m_nBestStage is replaced below; both the unlocks here and the area report need
    // the old value.
    const int before = gd->m_nBestStage;
    // Replaying an old stage leaves best unchanged and skips this block, so an achievement is
    // unlocked only by the reply that moves progress to exactly that stage.
    if (before < best) {
        if (best == 25)
            gd->m_bReviewShow = true;
        else if (best == 2)
            UnlockAchieve(1);
        else if (best == 2120)
            UnlockAchieve(3);
    }
    setStageLimitOption(best);
    gd->m_nBestStage = best;
    // The last stage of a difficulty opens the next one, capped at 2: 120 gives 1, 1120 gives 2,
    // and 2120 gives min(3, 2) = 2. Elsewhere the thousands decide: 45 gives 0 and 1037 gives 1.
    gd->m_nOpenDifficulty = best % 1000 == 120 ? std::min(best / 1000 + 1, 2) : best / 1000;
    // Reports an area once, when its tenth stage is first cleared in the lowest difficulty. With
    // 30 selected, best 30 and before 29, the name is "AreaClear_3".
    if (best <= 120 && best % 10 == 0 && best == gd->m_nSelectStage && best != before)
        AdbrixRetention("AreaClear_" + std::to_string(best / 10));

    // 8-10. Heroes and items.
    const json::Value* exp = json::arrayMember(doc, "getexp");
    for (size_t i = 0; i < json::arraySize(exp); ++i) {
        stInvenCharacterInfo* rec = makeInventoryDataWithString(doc, "getexp", static_cast<int>(i));
        // The record belongs to this loop and is deleted on the next line, so the callee must not
        // keep the pointer.
        gd->changeCreatureDataInventory(rec);
        delete rec;
    }
    keepBattleRewards(this, doc);

    // 11.
    keepRewardCards(this, doc);

    // 12. Stage score.
    const json::Value* score = json::member(doc, "score");
    // Stays 0 when the reply has no usable score, and UpdateScore below is still called with that
    // 0.
    int myScore = 0;
    if (isObject(score) && hasInt(score, "idx")) {
        const int stage = json::getInt(*score, "idx");
        if (hasInt(score, "score")) myScore = json::getInt(*score, "score");
        // A known stage is updated in place, and a field absent from the reply keeps its old
        // value. A new record starts from 0 for such a field.
        if (stStageScore* s = gd->getStageScoreData(stage)) {
            if (hasInt(score, "score")) s->nScore = json::getInt(*score, "score");
            if (hasInt(score, "grade")) s->nGrade = json::getInt(*score, "grade");
        } else {
            auto* fresh = new stStageScore();
            fresh->nStage = stage;
            fresh->nScore = intOr(score, "score", 0);
            fresh->nGrade = intOr(score, "grade", 0);
            // The pointer is handed over and not deleted here, unlike the hero records above.
            gd->setStageScoreData(fresh);
        }
    }
    UpdateScore(static_cast<unsigned>(myScore));

    // 13. A new place in the stage's top three.
    if (json::hasInteger(doc, "rank") && gd->m_nRankUpValue != 2) {
        const int rank = json::getInt(doc, "rank");
        const int previous = gd->m_nBeforeRank;
        // A smaller number is a better place, and 0 means no earlier place. From 5 to 2 passes,
        // from 2 to 2 does not, and from 0 to 3 does.
        if (rank >= 1 && rank <= 3 && (previous == 0 || rank < previous)) {
            // Row 0 is the player's own, and row 1 to 3 is the holder of that place. Without an
            // own row there is nothing to show and no flag is set.
            if (const stFriendRank* mine = gd->getDetailStageRankData(0)) {
                gd->setRankUpData(
                    makeRankUp(previous, rank, myScore, *mine, gd->getDetailStageRankData(rank)));
                gd->m_bRankUpShow = true;
                gd->m_nRankUpValue = 1;
            }
        }
    }

    // 14-16.
    const json::Value* maxLevel = json::arrayMember(doc, "maxlevel");
    for (size_t i = 0; i < json::arraySize(maxLevel); ++i)
        if (json::isInteger(json::at(maxLevel, i))) {
            // One integer in the array is enough to switch the effect on, so the search stops
            // there.
            gd->setlvMasterEffect(true);
            break;
        }
    advanceTutorial(best);
    if (json::hasInteger(doc, "totalgrade")) gd->m_nTotalStar = json::getInt(doc, "totalgrade");

    // 17. Follow-ups.
    CSStaminaRequest();
    CSMailList();
    gd->m_nLastServerAction = 1;
    CSQuestList();
    gd->m_bRankRefresh = true;
    CSTotalRank();
    // Success is flagged last, after the results are stored and the follow-ups have been
    // requested.
    setIsSuccess(true);
}

void HttpMgr::SCSelectReward(const json::Document& doc) {
    if (returnCode(doc) != 1) {
        setIsSuccess(false);
        return;
    }
    GameDataMgr* gd = GameDataMgr::getInstance();
    gd->m_nGem = json::getInt(doc, "gem");
    gd->m_nGold = json::getInt(doc, "gold");
    keepBattleRewards(this, doc);
    const json::Value* reward = json::member(doc, "reward");
    // Both fields are needed; otherwise m_GivenReward keeps its earlier content.
    if (hasInt(reward, "type") && hasInt(reward, "value")) {
        gd->m_GivenReward = {json::getInt(*reward, "type"), json::getInt(*reward, "value")};
        if (gd->m_GivenReward.nType == kEquipReward) CSUpdateItem();
    }
    setIsSuccess(true);
}

void HttpMgr::SCStaminaRequest(const json::Document& doc) {
    if (returnCode(doc) != 1) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    gd->m_nStamina = json::getInt(doc, "stamina");
    gd->m_nStaminaRefillTime = json::getInt(doc, "refilltime");
    // The ext values are optional, and each one missing from the reply leaves its stored value
    // alone. Stamina and refill time above are written every time.
    if (json::hasInteger(doc, "ext1key")) gd->setMyExt1Stamina(json::getInt(doc, "ext1key"));
    if (json::hasInteger(doc, "ext1refill")) gd->m_nExt1RefillTime = json::getInt(doc, "ext1refill");
    if (json::hasInteger(doc, "ext2key")) gd->m_nExt2Key = json::getInt(doc, "ext2key");
    if (json::hasInteger(doc, "ext2refill")) gd->m_nExt2RefillTime = json::getInt(doc, "ext2refill");
    if (json::hasInteger(doc, "ext1remain")) gd->m_nExt1Remain = json::getInt(doc, "ext1remain");
    if (json::hasInteger(doc, "ext2remain")) gd->m_nExt2Remain = json::getInt(doc, "ext2remain");
    LobbyLayer* l = lobby();
    // Everything is stored by now, so a reply that arrives outside the lobby loses only the
    // redraw.
    if (!l) return;
    l->setCurrentStamina(gd->m_nStamina);
    if (UITopStatus* bar = statusBar(l)) bar->SetStar(static_cast<unsigned>(gd->m_nStamina));
    if (l->getCurrTab() == 15) l->refreshStamina_Ext1Rank();
    if (l->getCurrTab() == 16) l->refreshStamina_Ext1Ready();
}

void HttpMgr::SCStageRank(const json::Document& doc) {
    if (returnCode(doc) != 1) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    // Clears the rows before new ones are added, so that two stages never mix in the list.
    gd->initDetailStageRankData();
    stFriendRank* mine = makeDetailStageRankData(doc, "myrank", -1);
    // The rank is copied out before the row is handed over on the next line.
    const int myRank = mine ? mine->nRank : 0;
    // The own row goes in ahead of the others because SCGameEnd reads it at index 0 and expects
    // the places from index 1.
    gd->setDetailStageRankData(mine);
    const json::Value* ranks = json::arrayMember(doc, "rankdata");
    for (size_t i = 0; i < json::arraySize(ranks); ++i)
        gd->setDetailStageRankData(makeDetailStageRankData(doc, "rankdata", static_cast<int>(i)));
    UISelectHelper* helper = UISelectHelper::getInstance();
    // Redraws only a helper window that is already open; the rows are complete at this point.
    if ((lobby() || m_pLobbyLayer) && helper && helper->isShow()) helper->ShowStageRank();
    gd->setbeforeIndunRanking(myRank);
}

void HttpMgr::SCStarReward(const json::Document& doc) {
    if (returnCode(doc) != 1) return;
    GameDataMgr* gd = GameDataMgr::getInstance();
    const int type = json::getInt(doc, "itemtype");
    const int value = json::getInt(doc, "itemvalue");
    // Credits the reward before any display work, so it counts even when there is no lobby.
    addReward(type, value);
    if (json::hasInteger(doc, "starreward")) gd->m_nStarRewardStep = json::getInt(doc, "starreward");
    LobbyLayer* l = lobby();
    if (l) l->resetRewardBox();
    // Heroes and items have their own grant functions and return from here. Other types go on to
    // the plain text popup.
    switch (type) {
        case eCOST_TYPE_HERO:
        case eCOST_TYPE_HERO_2:
            // Kept even without a lobby: the server has given it.
            grantRewardHero(this, doc, l, true, type, type == eCOST_TYPE_HERO_2);
            return;
        case eCOST_TYPE_ITEM:
        case eCOST_TYPE_ITEM_2:
            grantRewardItem(this, doc, l, 2);
            return;
        default:
            break;
    }
    if (!l) return;
    // A type without a grant text yields 0 and shows neither balance nor popup.
    if (const int text = grantText(type)) {
        showRewardBalance(statusBar(l), type);
        popupText(m_pLobbyLayer, Common::GetStrFormat(text, value));
    }
}

void HttpMgr::SCBigStaminaRequest(const json::Document& doc) {
    if (returnCode(doc) != 1) return;
    (void)json::getInt(doc, "stamina");
    (void)json::getInt(doc, "refilltime");
}

void HttpMgr::SCHelperRequest(const json::Document& doc) {
    if (returnCode(doc) != 1) return;
    const json::Value* data = json::arrayMember(doc, "data");
    for (size_t i = 0; i < json::arraySize(data); ++i) (void)json::at(data, i);
}
