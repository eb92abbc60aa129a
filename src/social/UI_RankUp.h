#pragma once
// The rank-up screen. Only the members the lobby calls so far, with empty bodies; see
// docs/pending.md.

#include "engine/Layer.h"
#include "engine/Types.h"

struct stRankUp;

class UI_RankUp : public engine::Layer {
public:
    static UI_RankUp* createUI_Rankup(const engine::Point& point, stRankUp* record);
};
