#include "battle/hud/SkillUIManager.h"

SkillUIManager* SkillUIManager::getInstance() {
    static SkillUIManager* instance = new SkillUIManager();
    return instance;
}

void SkillUIManager::setNoSkillState(const NoSkillImageInfo& info) { (void)info; }
