#pragma once
// The drops of a story stage or endless-tower battle: one roll per dead enemy, kept in order of
// the deaths, summed and reported at victory. Singleton, never destroyed; the list is emptied at
// each battle start and after the report.

#include <vector>

#include "core/BattleRecords.h"
#include "engine/Types.h"

// One drop; type 0 nothing, 1 gold (value masked with the per-login mask), 3 premium, 6 item.
struct stReward {
    engine::Point ptDrop;
    int nType = 0;
    int nValue = 0;
    int nDropValue = 0;
};

class RewardMgr {
public:
    static RewardMgr* getInstance();

    void calcReward(int stepId, const engine::Point& point, int dropValue);
    void calcRewardOfInfinite(int floor, const engine::Point& point, int dropValue);
    int getRewardItemSize() const { return static_cast<int>(m_vecReward.size()); }
    // Owned by the manager; null outside the list.
    stReward* getRewardItem(int i) const;
    // The drops gained so far, into the outcome record's drop fields.
    void sumDrops(stBattleOutcome* out) const;
    void sendRewardData();
    void initReward();

private:
    RewardMgr() = default;
    // Draws one of the row's ten golds by weight (parts of 10,000); false when none is taken.
    static bool rollGold(int rewardGoldId, int* gold);

    std::vector<stReward*> m_vecReward;
};
