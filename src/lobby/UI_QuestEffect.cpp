#include "lobby/UI_QuestEffect.h"

UI_QuestEffect* UI_QuestEffect::createUI(int) { return nullptr; }
void UI_QuestEffect::lvMasterSetting() {}
