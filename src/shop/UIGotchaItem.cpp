#include "shop/UIGotchaItem.h"

UIGotchaItem* UIGotchaItem::create() { return nullptr; }
void UIGotchaItem::showUI(int) {}
