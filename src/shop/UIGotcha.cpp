// The hero draw show (waiting for the shop; see docs/pending.md).

#include "shop/UIGotcha.h"

void UIGotcha::AddNewHeroInfo(stInvenCharacterInfo*) {}
void UIGotcha::ShowGotcha(engine::Layer*, int) {}
