#pragma once
// The gift-card barcode popup. Only the members the lobby calls, with empty bodies and a factory
// returning null; see docs/pending.md.

#include "engine/Layer.h"
#include "engine/Types.h"

class UI_GiftCardBarCodeInfo : public engine::Layer {
public:
    static UI_GiftCardBarCodeInfo* createUI();
    // The barcode of gift-card entry `entry`, centred on `centre`.
    void showUI(int entry, const engine::Point& centre);
};
