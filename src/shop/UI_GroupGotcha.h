#pragma once
// The eleven-card draw show. Only the members the lobby calls so far, with empty bodies; see
// docs/pending.md.

#include "engine/Layer.h"
#include "engine/Types.h"

class UI_GroupGotcha : public engine::Layer {
public:
    static UI_GroupGotcha* create();
    void createCardUI(const int* tableIds);
};
