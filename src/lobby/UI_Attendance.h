#pragma once
// The daily attendance sheet. Only the members the lobby calls so far, with empty bodies; see
// docs/pending.md.

#include "engine/Layer.h"
#include "engine/Types.h"

class UI_Attendance : public engine::Layer {
public:
    static UI_Attendance* createUI();
    void showUI(int group, int number);
};
