#include "shop/UIGotcha.h"

UIGotcha* UIGotcha::create() { return nullptr; }
void UIGotcha::sceneinit(LobbyLayer*) {}
void UIGotcha::AddNewHeroInfo(stInvenCharacterInfo*) {}
void UIGotcha::CloseGotchaUI() {}
