// The main shop (waiting for the shop; see docs/pending.md).

#include "shop/UI_Shop_2.h"

UI_Shop_2* UI_Shop_2::getInstance() {
    static UI_Shop_2* instance = new UI_Shop_2();
    return instance;
}

void UI_Shop_2::changeContents() {}
