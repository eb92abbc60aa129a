#include "lobby/ScrollWorldMap.h"

ScrollWorldMap* ScrollWorldMap::create() { return nullptr; }
void ScrollWorldMap::setContent(int) {}
void ScrollWorldMap::reloadContent(int) {}
void ScrollWorldMap::setLobbyLayerTabState(int) {}
engine::Size ScrollWorldMap::getWorldMapContentSize() const { return engine::Size(); }
