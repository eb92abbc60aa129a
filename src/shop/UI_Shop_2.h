#pragma once
// The main shop, kept across tab switches. Only the members the lobby calls so far, with empty bodies; see
// docs/pending.md.

#include "engine/Layer.h"
#include "engine/Types.h"

class UI_Shop_2 : public engine::Layer {
public:
    static UI_Shop_2* getInstance();
    engine::Node* setUIContents(const engine::Point& point, int sub);
    void initTableView();
};
