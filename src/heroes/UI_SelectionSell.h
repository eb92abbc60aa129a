#pragma once
// The hero sell screen. Only the members the lobby calls so far, with empty bodies; see
// docs/pending.md.

#include "engine/Layer.h"
#include "engine/Types.h"

class UI_SelectionSell : public engine::Layer {
public:
    static UI_SelectionSell* create();
};
