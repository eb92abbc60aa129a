// The lobby hub (waiting for the lobby; see docs/pending.md).

#include "lobby/LobbyLayer.h"



UITopStatus* LobbyLayer::getTopStatus() const { return nullptr; }

void LobbyLayer::changeContentLayerWithMenuIndex(int, int) {}

LobbyLayer::~LobbyLayer() = default;
