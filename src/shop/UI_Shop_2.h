#pragma once
// The main shop, a singleton the lobby keeps across tab switches. Only what the server client calls
// so far; the shop fills it.

#include "engine/Layer.h"

class UI_Shop_2 : public engine::Layer {
public:
    static UI_Shop_2* getInstance();

    // Redraws the open shop tab (the first-charge marks may have changed).
    void changeContents();
};
