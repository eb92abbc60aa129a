#pragma once
// The hero detail popup opened from hero cards everywhere: added to its parent at z INT_MAX - 2
// with tag 8888 and touch priority INT_MIN, like the message box. Type 1 shows information only.

#include "engine/Layer.h"

struct stInvenCharacterInfo;

class HeroPopup : public engine::Layer {
public:
    static constexpr int kTag = 8888;

    // Null, showing nothing, for a null parent or a record that cannot be shown.
    static HeroPopup* Create_Popup(engine::Node* parent, stInvenCharacterInfo* info, engine::Ref* target,
                                   engine::SEL_MenuHandler selector, int type);

    // The skill change's sub-popup: closes it (the skill-change reply's refusal), and plays the
    // change effect on the popup once the new skill is stored.
    void destroySkillPopup(engine::Ref* sender);
    void changeSkillPopupEffect();

    // ---- Called by the lobby's back key; empty until the hero popup lands ----
    void destroyHeroPopup(engine::Ref* sender);
};
