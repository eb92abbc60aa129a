#include "social/UI_Friend.h"

UI_Friend* UI_Friend::getInstance() { return nullptr; }
engine::Node* UI_Friend::setUIContents(const engine::Point&) { return nullptr; }
void UI_Friend::initTableView() {}
