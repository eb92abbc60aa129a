// The main shop (waiting for the shop; see docs/pending.md).

#include "shop/UI_Shop_2.h"

UI_Shop_2* UI_Shop_2::getInstance() { return nullptr; }
engine::Node* UI_Shop_2::setUIContents(const engine::Point&, int) { return nullptr; }
void UI_Shop_2::initTableView() {}
void UI_Shop_2::changeContents() {}
