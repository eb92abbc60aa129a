#pragma once
// The quest-complete popup. Only the members the lobby calls so far, with empty bodies; see
// docs/pending.md.

#include "engine/Layer.h"
#include "engine/Types.h"

class UI_QuestEffect : public engine::Layer {
public:
    static UI_QuestEffect* createUI(int questId);
    void lvMasterSetting();
};
