#pragma once
// The star reward box of the adventure tab. Only the members the lobby calls so far, with empty bodies; see
// docs/pending.md.

#include "engine/Layer.h"
#include "engine/Types.h"

class Lobby_RewardBox : public engine::Layer {
public:
    static Lobby_RewardBox* createBox();
    void showUI();
    void setRewardCount(int stars, int step);
};
