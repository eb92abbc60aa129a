#include "battle/scene/UI_GameOption.h"

UI_GameOption* UI_GameOption::createOption(const char* panelImage) {
    (void)panelImage;
    return nullptr;
}

void UI_GameOption::setContentsUI() {}
