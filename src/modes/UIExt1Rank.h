#pragma once
// The endless tower's ranking screen, lobby tab 15 (see UIEventRank): the tower's overall and
// friend rankings with each entry's high score, the tower keys, and the way on to the tower's
// ready screen (tab 16).

#include "engine/Types.h"
#include "modes/EventKeyDisplay.h"
#include "modes/UIEventRank.h"

struct stFriendRank;

struct Ext1RankTraits {
    using Record = stFriendRank;
    static constexpr int kTitleText = 91;
    static constexpr int kReadyCaptionText = 82;
    static constexpr float kReadyCaptionSize = 38.f;
    static constexpr float kReadyCaptionWidth = 400.f;
    static constexpr float kReadyCaptionHeight = 48.f;
    static constexpr int kReadyTab = 16;
    static constexpr const char* kReadyNormal = "Images/lobby_ui/battle/rank/eternal_rank_btn_ready_01.png";
    static constexpr const char* kReadySelected = "Images/lobby_ui/battle/rank/eternal_rank_btn_ready_02.png";
    static const EventKeyStyle& keyStyle() { return kExt1KeyStyle; }
    static engine::Point keyOrigin() { return engine::Point(20, 750); }
    static int keys();
    static int refillSeconds();
    static const Record* record(bool friends, int i);
    static int size(bool friends);
    static const Record* byAccount(bool friends, unsigned accountId);
    static int rowScore(const Record& r);
};

class UIExt1Rank : public UIEventRank<Ext1RankTraits> {
public:
    // Returned autoreleased; null on failure.
    static UIExt1Rank* create();
    const char* getTypeName() const override { return "UIExt1Rank"; }

private:
    UIExt1Rank() = default;
};
