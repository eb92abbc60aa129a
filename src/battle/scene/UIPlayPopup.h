#pragma once
// The battle's pause popup. Declared with only what the stage battle calls; the pause issue builds
// it (see docs/pending.md).

#include "engine/Layer.h"
#include "engine/Types.h"

class UIPlayPopup : public engine::Layer {
public:
    // Null for now: the call sites check.
    static UIPlayPopup* createPopup();
    // Puts the popup on `layer` around `centre` and pauses the director.
    void createUI(engine::Node* layer, const engine::Point& centre);
};
