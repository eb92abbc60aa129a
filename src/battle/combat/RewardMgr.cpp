#include "battle/combat/RewardMgr.h"

#include "core/Bounded.h"
#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/Rand48.h"
#include "core/TableMgr.h"
#include "net/HttpMgr.h"

namespace {
constexpr int kMaxItems = 5;
}

RewardMgr* RewardMgr::getInstance() {
    static RewardMgr* instance = new RewardMgr();
    return instance;
}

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
        drop->nValue = Common::getFakeKey(gold);
    }
    m_vecReward.push_back(drop);
}

stReward* RewardMgr::getRewardItem(int i) const {
    return i < 0 || i >= static_cast<int>(m_vecReward.size()) ? nullptr : m_vecReward[i];
}

void RewardMgr::sendRewardData() {
    int items[kMaxItems] = {};
    int itemCount = 0, gold = 0, premium = 0, dropSum = 0;
    for (const stReward* d : m_vecReward) {
        if (d->nType == 6 && itemCount < kMaxItems) items[itemCount++] = d->nValue;
        if (d->nType == 1) gold = bounded::addClamped(gold, Common::getFakeKey(d->nValue));
        if (d->nType == 3) premium = bounded::addClamped(premium, d->nValue);
        dropSum += d->nDropValue;
    }
    GameDataMgr* gd = GameDataMgr::getInstance();
    int score = 0, grade = 0, cleared = 0;
    if (!gd->m_bDefeat) {
        gd->CalcTimeScore();
        score = gd->getGameScore() + gd->getTimeScore();
        grade = gd->getTotalGrade();
        cleared = 1;
    }
    // The sender records the end tag as it sends; the tower's run ends once, whoever sends it.
    if (gd->m_nGameMode == 1) {
        if (gd->m_strBattleEndTag != "ext1gameend") {
            gd->m_strBattleEndTag = "ext1gameend";
            HttpMgr::getInstance()->CSExt1GameEnd(gd->m_nPlayAuthKey, gd->getInfTotalScore(),
                                                  gd->getInf_ClearStage(), gd->getCurrentStageNumber());
        }
    } else if (gd->m_nGameMode != 2) {
        gd->m_strBattleEndTag = "gameend";
        HttpMgr::getInstance()->CSGameEnd(items, gold, premium, dropSum, gd->m_nPlayAuthKey, cleared, score,
                                          grade);
    }
    gd->setRewardMoneyData(gold, premium, dropSum);
    initReward();
}

void RewardMgr::initReward() {
    for (stReward* d : m_vecReward) delete d;
    m_vecReward.clear();
}
