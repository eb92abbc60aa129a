#include "heroes/UI_NewHero.h"

UI_NewHero* UI_NewHero::create() { return nullptr; }
void UI_NewHero::setBackPosition(const engine::Point&) {}
void UI_NewHero::reloadPartyInfo() {}
void UI_NewHero::updateInvenSize() {}

// Called by the lobby tutorial.
void UI_NewHero::addTutorialFinger(bool, float, float) {}
