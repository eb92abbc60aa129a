#pragma once
// The enchant screen. Only the members the lobby calls so far, with empty bodies; see
// docs/pending.md.

#include "engine/Layer.h"
#include "engine/Types.h"

class UI_Enchant : public engine::Layer {
public:
    static UI_Enchant* create(int heroSequence, int mode);

    // ---- Called by the lobby tutorial; empty until the enchant screen lands ----
    // Shows the screen's tutorial finger at (x, y), or removes it.
    void addTutorialFinger(bool show, float x, float y);
    // The inventory button's action; `sender` may be null.
    void clickInventory(engine::Ref* sender);
};
