#include "battle/scene/UI_GameSuccess.h"

UI_GameSuccess* UI_GameSuccess::createUI(int group, int stage) {
    (void)group, (void)stage;
    return nullptr;
}

void UI_GameSuccess::changeMessageImage(const char* file) { (void)file; }
void UI_GameSuccess::changeFrameImage(const char* file) { (void)file; }
void UI_GameSuccess::chageFont(engine::LabelAtlas* label) { (void)label; }
void UI_GameSuccess::addMessage(engine::Node* node) { (void)node; }
