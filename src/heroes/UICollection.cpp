#include "heroes/UICollection.h"

UICollection* UICollection::getInstance() { return nullptr; }
engine::Node* UICollection::setUIContents(const engine::Point&) { return nullptr; }
void UICollection::initTableView() {}
