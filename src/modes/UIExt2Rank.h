#pragma once
// The PvP mode's ranking screen, lobby tab 18 (see UIEventRank): the PvP overall and friend
// rankings with each entry's score, the PvP keys, and the way on to the PvP ready screen (tab 19).

#include "engine/Types.h"
#include "modes/EventKeyDisplay.h"
#include "modes/UIEventRank.h"

struct stExt2Rank;

struct Ext2RankTraits {
    using Record = stExt2Rank;
    static constexpr int kTitleText = 79;
    static constexpr int kReadyCaptionText = 80;
    static constexpr float kReadyCaptionSize = 35.f;
    static constexpr float kReadyCaptionWidth = 400.f;
    static constexpr float kReadyCaptionHeight = 45.f;
    static constexpr int kReadyTab = 19;
    static constexpr const char* kReadyNormal = "Images/lobby_ui/battle/pvp/fight_rank_btn_ready_01.png";
    static constexpr const char* kReadySelected = "Images/lobby_ui/battle/pvp/fight_rank_btn_ready_02.png";
    static const EventKeyStyle& keyStyle() { return kExt2KeyStyle; }
    static engine::Point keyOrigin() { return engine::Point(26, 748); }
    static int keys();
    static int refillSeconds();
    static const Record* record(bool friends, int i);
    static int size(bool friends);
    static const Record* byAccount(bool friends, unsigned accountId);
    static int rowScore(const Record& r);
};

class UIExt2Rank : public UIEventRank<Ext2RankTraits> {
public:
    // Returned autoreleased; null on failure.
    static UIExt2Rank* create();
    const char* getTypeName() const override { return "UIExt2Rank"; }

private:
    UIExt2Rank() = default;
};
