#pragma once
// The hero screen. Only the members the lobby calls so far, with empty bodies; see
// docs/pending.md.

#include "engine/Layer.h"
#include "engine/Types.h"

class UI_NewHero : public engine::Layer {
public:
    static UI_NewHero* create();
    void setBackPosition(const engine::Point& point);
    void reloadPartyInfo();
    void updateInvenSize();

    // ---- Called by the lobby tutorial; empty until the hero screen lands ----
    // Shows the screen's tutorial finger at (x, y), or removes it.
    void addTutorialFinger(bool show, float x, float y);
};
