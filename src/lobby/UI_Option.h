#pragma once
// The options popup. Only the members the lobby calls so far, with empty bodies; see
// docs/pending.md.

#include "engine/Layer.h"
#include "engine/Types.h"

class UI_Option : public engine::Layer {
public:
    static engine::Node* setUIContents(const engine::Point& point);
};
