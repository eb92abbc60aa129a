#include "heroes/UI_ItemSell.h"

engine::Node* UI_ItemSell::setUIContents(const engine::Point&) { return nullptr; }
void UI_ItemSell::initTableView() {}
