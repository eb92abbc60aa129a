#include "heroes/UISoulEvolution.h"

UISoulEvolution* UISoulEvolution::create() { return nullptr; }
void UISoulEvolution::showUI(stInvenCharacterInfo*, const engine::Point&) {}
