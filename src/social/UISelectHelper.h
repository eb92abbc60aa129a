#pragma once
// The helper choice before a stage, a singleton the lobby keeps across tab switches. Only the members the
// server client and the lobby call so far, with empty bodies; see docs/pending.md.

#include "engine/Layer.h"
#include "engine/Types.h"

class UISelectHelper : public engine::Layer {
public:
    static UISelectHelper* getInstance();
    engine::Node* setUIContents(engine::Node* parent, const engine::Point& point);
    void initTableView();

    // Set while the screen is up; the stage-ranking reply draws only then.
    bool m_bShow = false;
    bool isShow() const { return m_bShow; }

    // Rebuilds the stage-ranking panel from the game state's stage-rank list.
    void ShowStageRank();
};
