#pragma once
// The defeat popup (z 200 on the battle layer): frame, title, a random tip and the buttons that
// leave the battle: retry, team and lobby (soul dungeon: play again and lobby). Each button asks
// the parent battle layer to leave; the layer stores the game result code for the lobby.

#include "engine/Types.h"
#include "ui/widgets/BlockLayer.h"

class UI_GameFail : public BlockLayer {
public:
    static constexpr int kDefeatEffect = 74;
    static constexpr int nGameFailMessage_1[3] = {5374, 5375, 5376};
    // The frame picture's size, used to place the buttons when the picture is missing.
    static constexpr engine::Size kDefaultFrameSize{600.f, 500.f};

    // Returned autoreleased; null only when the popup itself cannot be made.
    static UI_GameFail* createUI();
    bool initUI();
    const char* getTypeName() const override { return "UI_GameFail"; }

    void callback_Retry(engine::Ref* sender);
    void callback_TeamManager(engine::Ref* sender);
    void callback_GotoMainLobby(engine::Ref* sender);
    void callback_gotoExt3Game(engine::Ref* sender);

    // The text number of the tip shown.
    int getTipText() const { return m_nTipText; }

private:
    UI_GameFail() = default;
    int m_nTipText = 0;
};
