// The lobby hub (waiting for the lobby; see docs/pending.md).

#include "lobby/LobbyLayer.h"

#include "net/HttpMgr.h"

engine::Scene* LobbyLayer::scene() { return nullptr; }
UITopStatus* LobbyLayer::getTopStatus() const { return nullptr; }

void LobbyLayer::changeContentLayerWithMenuIndex(int, int) {}

LobbyLayer::~LobbyLayer() { HttpMgr::getInstance()->clearLobbyLayer(this); }
