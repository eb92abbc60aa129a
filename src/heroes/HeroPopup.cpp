#include "heroes/HeroPopup.h"

// Waiting for the hero screens; see docs/pending.md.
HeroPopup* HeroPopup::Create_Popup(engine::Node* parent, stInvenCharacterInfo* info, engine::Ref* target,
                                   engine::SEL_MenuHandler selector, int type) {
    (void)parent;
    (void)info;
    (void)target;
    (void)selector;
    (void)type;
    return nullptr;
}

void HeroPopup::destroySkillPopup(engine::Ref*) {}
void HeroPopup::changeSkillPopupEffect() {}

// Called by the lobby's back key.
void HeroPopup::destroyHeroPopup(engine::Ref*) {}
