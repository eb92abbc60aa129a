// The hero draw show (waiting for the shop; see docs/pending.md).

#include "shop/UIGotcha.h"

UIGotcha* UIGotcha::create() { return nullptr; }
void UIGotcha::sceneinit(LobbyLayer*) {}
void UIGotcha::AddNewHeroInfo(stInvenCharacterInfo*) {}
void UIGotcha::ShowGotcha(engine::Layer*, int) {}
void UIGotcha::CloseGotchaUI() {}
