#include "lobby/UI_Story.h"

UI_Story* UI_Story::getInstance() {
    static UI_Story* instance = new UI_Story();  // for the process, never freed
    return instance;
}

void UI_Story::PlayScript(int) {}
