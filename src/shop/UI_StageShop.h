#pragma once
// The stage item shop. Only the members the lobby calls so far, with empty bodies; see
// docs/pending.md.

#include "engine/Layer.h"
#include "engine/Types.h"

class UI_StageShop : public engine::Layer {
public:
    static UI_StageShop* create();
    void setBGPosition(const engine::Point& point);
    void setTitleNmae(int stage);
    void initRewardCreatureUI(int stage);
    void reloadUI();
};
