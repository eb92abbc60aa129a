#pragma once
// The battle's option panel. Declared with only what the stage battle calls; the pause issue
// builds it (see docs/pending.md).

#include "engine/Layer.h"

class UI_GameOption : public engine::Layer {
public:
    // Null for now: the call sites check.
    static UI_GameOption* createOption(const char* panelImage);
    // The close button and the eight check boxes.
    void setContentsUI();
};
