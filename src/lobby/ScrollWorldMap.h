#pragma once
// The adventure world map behind the lobby's content tabs. Only the members the lobby calls so far, with
// empty bodies; see docs/pending.md.

#include "engine/Layer.h"
#include "engine/Types.h"

class ScrollWorldMap : public engine::Layer {
public:
    static ScrollWorldMap* create();
    void setContent(int page);
    void reloadContent(int page);
    void setLobbyLayerTabState(int tab);
    engine::Size getWorldMapContentSize() const;
};
