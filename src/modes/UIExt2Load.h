#pragma once
// The PvP versus screen. Only the members the lobby calls so far, with empty bodies; see
// docs/pending.md.

#include "engine/Layer.h"
#include "engine/Types.h"

class UIExt2Load : public engine::Layer {
public:
    static UIExt2Load* create();
    void ShowUI();
};
