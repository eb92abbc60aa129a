#pragma once
// The equipment draw show. Only the members the lobby calls so far, with empty bodies; see
// docs/pending.md.

#include "engine/Layer.h"
#include "engine/Types.h"

class UIGotchaItem : public engine::Layer {
public:
    static UIGotchaItem* create();
    void showUI(int itemSequence);
};
