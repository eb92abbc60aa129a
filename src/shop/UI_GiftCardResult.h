#pragma once
// The gift-card draw result popup. Only the members the lobby calls, with empty bodies and a
// factory returning null; see docs/pending.md.

#include "engine/Layer.h"
#include "engine/Types.h"

class UI_GiftCardResult : public engine::Layer {
public:
    static UI_GiftCardResult* createUI();
    // The outcome of a draw, centred on `centre`.
    void showUI(bool won, int value, const engine::Point& centre);
};
