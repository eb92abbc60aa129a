#pragma once
// The victory popup a battle puts over itself (z 200 on the battle layer): halo, wings, frame,
// stage label, title and twinkles on a 500 x 500 content sprite. It waits on the reply record of
// the end tag the battle recorded (GameDataMgr::m_strBattleEndTag), then a tap replaces it with the
// result screen (PvP: back to the PvP ready screen, without waiting). A refused or given-up end
// request, or a result screen that cannot be built, still leads back to the lobby.

#include "ui/widgets/BlockLayer.h"

namespace engine {
class LabelAtlas;
class Sprite;
}  // namespace engine

class UI_GameSuccess : public BlockLayer {
public:
    static constexpr int kTagContent = 4;
    static constexpr int kTagHalo = 1;
    static constexpr int kTagWingL = 2;
    static constexpr int kTagWingR = 3;
    static constexpr int kTagFrame = 5;
    static constexpr int kTagMessage = 6;
    static constexpr int kTagLabel = 7;
    static constexpr int kTagExtra = 8;
    static constexpr int kTagPrompt = 9;
    static constexpr float kWaitInterval = 2.f;
    static constexpr int kVictoryEffect = 73;
    // The one-button popup of a refused or lost end request.
    static constexpr int kEndFailedText = 5095;

    // `group` is the map number plus 100 x difficulty, `stage` the stage within the map. Returned
    // autoreleased; null when the content cannot be made.
    static UI_GameSuccess* createUI(int group, int stage);
    bool initUI(int group, int stage);
    const char* getTypeName() const override { return "UI_GameSuccess"; }

    // ---- Customisation by the event modes ----
    void changeMessageImage(const char* file);
    void changeFrameImage(const char* file);
    // Null only removes the plain label (a hard or hell label sits in a group and stays).
    void chageFont(engine::LabelAtlas* label);
    void addMessage(engine::Node* node);
    void changePosByPvp();

    void click_BackImage() override;
    void waitingTime(float dt);
    // OK of the failure popup.
    void callbackLeaveToLobby(engine::Ref* sender);

    bool isTapAllowed() const { return m_bTapAllowed; }
    engine::Sprite* getContent() const { return m_pContent; }
    engine::Sprite* getTouchPrompt() const { return m_pTouchPrompt; }

private:
    UI_GameSuccess() = default;
    void addStageLabel(int group, int stage);
    void twinkleEffect(const engine::Point& position, float shown, float delay);
    void rotationImage(engine::Sprite* sprite);
    void readyForTap();
    void leaveToLobby();

    engine::Sprite* m_pContent = nullptr;
    engine::Node* m_pMessageImage = nullptr;
    engine::Sprite* m_pTouchPrompt = nullptr;
    bool m_bTapAllowed = false;
};
