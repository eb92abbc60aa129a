#include "lobby/UI_Alarm.h"

UI_Alarm* UI_Alarm::createUI(engine::Node*, int, int, int) { return nullptr; }
