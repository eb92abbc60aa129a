#pragma once
// The equipment slot unlock screen. Only the members the lobby calls so far, with empty bodies; see
// docs/pending.md.

#include "engine/Layer.h"
#include "engine/Types.h"

struct stInvenCharacterInfo;

class UI_UnlockSlot : public engine::Layer {
public:
    static UI_UnlockSlot* create();
    void showUI(stInvenCharacterInfo* hero, const engine::Point& point);
};
