#pragma once
// The package offer. Only the members the lobby calls so far, with empty bodies; see
// docs/pending.md.

#include "engine/Layer.h"
#include "engine/Types.h"

class UI_PackageShop : public engine::Layer {
public:
    static UI_PackageShop* createUI();
    int showUI(int packageIndex);
};
