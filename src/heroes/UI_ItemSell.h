#pragma once
// The equipment sell screen; the lobby makes one with its constructor and owns it. Only the members the lobby
// calls so far, with empty bodies; see docs/pending.md.

#include "engine/Layer.h"
#include "engine/Types.h"

class UI_ItemSell : public engine::Layer {
public:
    engine::Node* setUIContents(const engine::Point& point);
    void initTableView();
};
