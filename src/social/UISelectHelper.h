#pragma once
// The helper choice before a stage, a singleton the lobby keeps across tab switches. Only what the
// server client calls so far; the helper choice fills it.

#include "engine/Layer.h"

class UISelectHelper : public engine::Layer {
public:
    static UISelectHelper* getInstance();

    // Set while the screen is up; the stage-ranking reply draws only then.
    bool m_bShow = false;
    bool isShow() const { return m_bShow; }

    // Rebuilds the stage-ranking panel from the game state's stage-rank list.
    void ShowStageRank();
};
