#include "lobby/UI_Quest.h"

UI_Quest* UI_Quest::create() { return nullptr; }
void UI_Quest::ShowUI() {}
void UI_Quest::selectTab(int) {}
