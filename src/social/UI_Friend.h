#pragma once
// The friends popup, kept across tab switches. Only the members the lobby calls so far, with empty bodies;
// see docs/pending.md.

#include "engine/Layer.h"
#include "engine/Types.h"

class UI_Friend : public engine::Layer {
public:
    static UI_Friend* getInstance();
    engine::Node* setUIContents(const engine::Point& point);
    void initTableView();
};
