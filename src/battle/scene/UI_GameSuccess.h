#pragma once
// The victory popup. Declared with only what the stage battle calls; the battle-end screens build
// it (see docs/pending.md). The popup waits on the reply record of the tag the battle recorded in
// GameDataMgr::m_strBattleEndTag, never on a tag derived from the game mode.

#include "engine/Layer.h"

namespace engine {
class LabelAtlas;
}

class UI_GameSuccess : public engine::Layer {
public:
    // Null for now: the call sites check.
    static UI_GameSuccess* createUI(int group, int stage);
    void changeMessageImage(const char* file);
    void changeFrameImage(const char* file);
    void chageFont(engine::LabelAtlas* label);
    void addMessage(engine::Node* node);
};
