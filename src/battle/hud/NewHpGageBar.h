#pragma once
// The team HP gauge of the battle HUD. Only the member the combo attacks call, with an empty body
// until the gauge is built (see docs/pending.md).

#include "engine/Layer.h"

class NewHpGageBar : public engine::Layer {
public:
    engine::Point getProgressbarPos() { return engine::Point(0.f, 0.f); }
};
