#pragma once
// The quest list screen. Only the members the lobby calls so far, with empty bodies; see
// docs/pending.md.

#include "engine/Layer.h"
#include "engine/Types.h"

class UI_Quest : public engine::Layer {
public:
    static UI_Quest* create();
    void ShowUI();
    void selectTab(int category);
};
