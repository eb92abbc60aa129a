#include "battle/scene/UI_GameFail.h"

UI_GameFail* UI_GameFail::createUI() { return nullptr; }
