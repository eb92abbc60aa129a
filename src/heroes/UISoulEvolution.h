#pragma once
// The soul-stone evolution screen. Only the members the lobby calls so far, with empty bodies; see
// docs/pending.md.

#include "engine/Layer.h"
#include "engine/Types.h"

struct stInvenCharacterInfo;

class UISoulEvolution : public engine::Layer {
public:
    static UISoulEvolution* create();
    void showUI(stInvenCharacterInfo* hero, const engine::Point& point);
};
