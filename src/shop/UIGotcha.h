#pragma once
// The hero draw presentation; the lobby keeps one for its life. Only the members the lobby calls so far, with
// empty bodies; see docs/pending.md.

#include "engine/Layer.h"
#include "engine/Types.h"

struct stInvenCharacterInfo;
class LobbyLayer;

class UIGotcha : public engine::Layer {
public:
    static UIGotcha* create();
    void sceneinit(LobbyLayer* lobby);
    void AddNewHeroInfo(stInvenCharacterInfo* hero);
    void CloseGotchaUI();
};
