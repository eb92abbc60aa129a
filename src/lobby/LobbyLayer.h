#pragma once
// The lobby hub, the running scene's child with tag 10002. Only what lower layers call so far; the
// lobby fills it.

#include "engine/Layer.h"

class UITopStatus;

namespace engine {
class Scene;
}

class LobbyLayer : public engine::Layer {
public:
    static constexpr int kTag = 10002;

    // A new scene holding the lobby; null until the lobby is built (the boot's start touch stops).
    static engine::Scene* scene();

    // The lobby's top status bar, or null while it has none.
    UITopStatus* getTopStatus() const;

    // Opens content tab `tab` (0..33) with its argument `sub`.
    void changeContentLayerWithMenuIndex(int tab, int sub);

    // Clears the server client's pointer to this lobby.
    ~LobbyLayer() override;
};
