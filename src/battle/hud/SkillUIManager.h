#pragma once
// The skill-card HUD's manager of can't-act notices. Only what the battle rules call so far; the
// skill-card HUD fills it (see docs/pending.md).

#include "core/IBattleLayer.h"

class SkillUIManager {
public:
    static SkillUIManager* getInstance();

    // A unit cannot act for a while (stun, panic, silence): the running battle layer shows it.
    void setNoSkillState(const NoSkillImageInfo& info);

private:
    SkillUIManager() = default;
};
