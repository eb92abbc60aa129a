#pragma once
// The stage battle's 2x (no-puzzle) overlay: the party's and the enemies' panels with their
// cool-down dials. Only what the skill cards tell it so far; the overlay fills it (see
// docs/pending.md).

#include "engine/Layer.h"

class InGameAutoModeLayer : public engine::Layer {
public:
    // The ally panel of that unit tweens its dial to `percent` over `duration`.
    void updateCoolTime(int seq, float duration, float percent);
    // The ally panel of that unit shows its ready frame.
    void maxCoolTime(int seq);
    // The ally panel's dial is full again and its ready frame hidden (the card was spent).
    void initCoolTime(int seq);
};
