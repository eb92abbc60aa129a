#pragma once
// The banner that slides over the lobby. Only the members the lobby calls so far, with empty bodies; see
// docs/pending.md.

#include "engine/Layer.h"
#include "engine/Types.h"

class UI_Alarm : public engine::Layer {
public:
    static UI_Alarm* createUI(engine::Node* parent, int type, int appear, int disappear);
};
