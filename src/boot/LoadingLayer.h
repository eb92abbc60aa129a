#pragma once
// The boot scene's layer, the running scene's child with tag 10000. Only what lower layers need so
// far; the boot scene fills it (see docs/pending.md).

#include "engine/Layer.h"

class LoadingLayer : public engine::Layer {
public:
    static constexpr int kTag = 10000;

    // Clears the server client's pointer to this layer.
    ~LoadingLayer() override;
};
