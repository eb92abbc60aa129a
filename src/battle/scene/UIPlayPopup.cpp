#include "battle/scene/UIPlayPopup.h"

UIPlayPopup* UIPlayPopup::createPopup() { return nullptr; }

void UIPlayPopup::createUI(engine::Node* layer, const engine::Point& centre) { (void)layer, (void)centre; }
