/*
 * Collects drops during a battle, sums them into an outcome record and reports that record to the
 * server by game mode. The two calc methods append to a list that owns its entries, with gold
 * stored in masked form. sendRewardData reads the outcome record, not the list, and then empties
 * the list, so sumDrops has to run before it.
 */
#include "battle/combat/RewardMgr.h"

#include "core/Bounded.h"
#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/Rand48.h"
#include "core/TableMgr.h"
#include "engine/Lifetime.h"
#include "net/HttpMgr.h"

RewardMgr* RewardMgr::getInstance() {
    static RewardMgr* instance = nullptr;
    return engine::lifetime::single(instance, [] { return new RewardMgr(); });
}

// Walks the weights with one draw from 0 to 9999. With weights 5000 and 3000, a draw of 6000
// passes the first, becomes 1000 and takes the second gold. Weights that add up to less than 10000
// leave a chance of nothing, and then *gold is not written.
bool RewardMgr::rollGold(int rewardGoldId, int* gold) {
    const TB_REWARDGOLD* row = findInIntMap(TableMgr::getInstance()->m_mapRewardGold, rewardGoldId);
    if (!row) return false;
    long r = Rand48::lrand48() % 10000;
    for (int i = 0; i < 10; ++i) {
        if (row->nWeight[i] > r) {
            *gold = row->nGold[i];
            return true;
        }
        r -= row->nWeight[i];
    }
    return false;
}

// An entry is stored even when no gold is won, so that its drop value still counts in the sum. Won
// gold is scaled by the current gold rate before it is masked.
void RewardMgr::calcReward(int stepId, const engine::Point& point, int dropValue) {
    auto* drop = new stReward();
    drop->nDropValue = dropValue;
    const TB_STAGESTEP* step = findInIntMap(TableMgr::getInstance()->m_mapStageStep, stepId);
    int gold = 0;
    if (step && rollGold(step->nGoldDrop, &gold)) {
        drop->ptDrop = point;
        drop->nType = 1;
        drop->nValue =
            Common::getFakeKey(bounded::goldTimesRate(gold, GameDataMgr::getInstance()->m_dGoldRate));
    }
    m_vecReward.push_back(drop);
}

void RewardMgr::calcRewardOfInfinite(int floor, const engine::Point& point, int dropValue) {
    auto* drop = new stReward();
    drop->nDropValue = dropValue;
    const TB_INFINITE* row = findInIntMap(TableMgr::getInstance()->m_mapInfinite, floor);
    int gold = 0;
    if (row && rollGold(row->nGold, &gold)) {
        drop->ptDrop = point;
        drop->nType = 1;
        // Tower gold is masked as drawn, without the gold rate that story stages apply.
        drop->nValue = Common::getFakeKey(gold);
    }
    m_vecReward.push_back(drop);
}

stReward* RewardMgr::getRewardItem(int i) const {
    return i < 0 || i >= static_cast<int>(m_vecReward.size()) ? nullptr : m_vecReward[i];
}

void RewardMgr::sumDrops(stBattleOutcome* out) const {
    // Starting from zero makes repeated calls give the same result instead of adding up.
    out->nItemCount = out->nGold = out->nPremium = out->nDropSum = 0;
    for (const stReward* d : m_vecReward) {
        if (d->nType == 6 && out->nItemCount < stBattleOutcome::kMaxItems)
            out->nItems[out->nItemCount++] = d->nValue;
        // A second pass through getFakeKey turns the masked gold back into the real amount.
        if (d->nType == 1) out->nGold = bounded::addClamped(out->nGold, Common::getFakeKey(d->nValue));
        if (d->nType == 3) out->nPremium = bounded::addClamped(out->nPremium, d->nValue);
        out->nDropSum += d->nDropValue;
    }
}

// Sends what the battle's outcome record holds: a story loss wins nothing.
void RewardMgr::sendRewardData() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    const stBattleOutcome& o = gd->getBattleOutcome();
    const bool won = o.bFixed && o.bWin;
    // The sender records the end tag as it sends; the tower's run ends once, whoever sends it.
    if (gd->m_nGameMode == 1) {
        if (gd->m_strBattleEndTag != "ext1gameend") {
            gd->m_strBattleEndTag = "ext1gameend";
            HttpMgr::getInstance()->CSExt1GameEnd(gd->m_nPlayAuthKey, o.nTotal, gd->getInf_ClearStage(),
                                                  gd->getCurrentStageNumber());
        }
    } else if (gd->m_nGameMode != 2) {
        // Modes other than 1 and 2 report here. After a loss the call still goes out, with empty
        // item slots and zero amounts.
        int items[stBattleOutcome::kMaxItems] = {};
        for (int i = 0; won && i < o.nItemCount; ++i) items[i] = o.nItems[i];
        gd->m_strBattleEndTag = "gameend";
        HttpMgr::getInstance()->CSGameEnd(items, won ? o.nGold : 0, won ? o.nPremium : 0,
                                          won ? o.nDropSum : 0, gd->m_nPlayAuthKey, won ? 1 : 0,
                                          won ? o.nTotal : 0, won ? o.nGrade : 0);
    }
    gd->setRewardMoneyData(o.nGold, o.nPremium, o.nDropSum);
    initReward();
}

// Frees the entries, so pointers obtained from getRewardItem must not be used after this.
void RewardMgr::initReward() {
    for (stReward* d : m_vecReward) delete d;
    m_vecReward.clear();
}
