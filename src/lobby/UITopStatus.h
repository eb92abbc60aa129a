#pragma once
// The lobby's top status bar. Only what lower layers call so far; the lobby fills it.

#include "engine/Layer.h"

class UITopStatus : public engine::Layer {
public:
    void SetGold(unsigned gold);
    void SetGem(unsigned premium);
    void setFriendShip(unsigned points);
    // ---- Game messages (empty until the status bar is built) ----
    void SetStar(unsigned stamina);
};
