#pragma once
// The main shop, a singleton the lobby keeps across tab switches. Only the members the server client and
// the lobby call so far, with empty bodies; see docs/pending.md.

#include "engine/Layer.h"
#include "engine/Types.h"

class UI_Shop_2 : public engine::Layer {
public:
    static UI_Shop_2* getInstance();
    engine::Node* setUIContents(const engine::Point& point, int sub);
    void initTableView();

    // Redraws the open shop tab (the first-charge marks may have changed).
    void changeContents();
};
