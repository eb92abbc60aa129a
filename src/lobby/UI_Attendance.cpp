#include "lobby/UI_Attendance.h"

UI_Attendance* UI_Attendance::createUI() { return nullptr; }
void UI_Attendance::showUI(int, int) {}
