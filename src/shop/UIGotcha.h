#pragma once
// The hero draw presentation; the lobby keeps one for its life. Only the members the server client and
// the lobby call so far, with empty bodies; see docs/pending.md.

#include "engine/Layer.h"
#include "engine/Types.h"

struct stInvenCharacterInfo;
class LobbyLayer;

class UIGotcha : public engine::Layer {
public:
    static UIGotcha* create();
    void sceneinit(LobbyLayer* lobby);
    void CloseGotchaUI();

    // Draw kind, set before ShowGotcha: 1 gold, 2 friendship points, 3 premium currency (the draw's
    // currency), 4 reward hero, 6 star-reward hero of code 6, 100 rebirth or evolution.
    int m_nGotchaType = 0;
    void setGotchaType(int type) { m_nGotchaType = type; }

    // Remembers the hero to show. The record stays its owner's: the show keeps only its sequence id
    // and looks it up again in the hero inventory.
    void AddNewHeroInfo(stInvenCharacterInfo* hero);
    // Shows the last hero handed in (moving to `layer` first when given); nothing without one.
    void ShowGotcha(engine::Layer* layer, int look);
};
