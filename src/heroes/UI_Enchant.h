#pragma once
// The enchant screen. Only the members the lobby calls so far, with empty bodies; see
// docs/pending.md.

#include "engine/Layer.h"
#include "engine/Types.h"

class UI_Enchant : public engine::Layer {
public:
    static UI_Enchant* create(int heroSequence, int mode);
};
