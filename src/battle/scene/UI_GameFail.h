#pragma once
// The defeat popup. Declared with only what the stage battle calls; the battle-end screens build
// it (see docs/pending.md).

#include "engine/Layer.h"

class UI_GameFail : public engine::Layer {
public:
    // Null for now: the call sites check.
    static UI_GameFail* createUI();
};
