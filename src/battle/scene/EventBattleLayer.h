#pragma once
// The shell the event-mode battle scenes (the soul dungeon, and the PvP fight later) stand on: the
// running scene's child with tag 10004, the game state's battle layer while it lives. It owns what
// those scenes share: the state machine (2 ready countdown, 3 play, 6 end), the 0.6 s countdown
// tick, the 0.1 s AI tick, the pause popup (tag 138) and the option panel, the end vibration, the
// wait on the reply record of its own end request, and the 1 s white fades back to the lobby with a
// game result. A scene supplies the play frame, the end request and the victory and defeat popups.
// The destructor clears the game state's battle layer and the battle singletons' nodes.

#include <cstdint>
#include <string>

#include "core/IBattleLayer.h"
#include "engine/Layer.h"
#include "engine/Types.h"

namespace engine {
class Scene;
}

class EventBattleLayer : public engine::Layer, public IBattleLayer {
public:
    static constexpr int kTag = 10004;
    static constexpr int kTagPausePopup = 138;
    static constexpr int kResultZ = 200;
    static constexpr float kAiTick = 0.1f;
    static constexpr float kReadyTick = 0.6f;
    static constexpr int kReadySteps = 6;
    static constexpr int kEndExpiredText = 5092;
    static constexpr int kDataErrorText = 5095;

    ~EventBattleLayer() override;
    void update(float dt) override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // ---- States ----
    void setGameState(int state);
    int getGameState() const override { return m_nGameState; }
    int getPrevState() const { return m_nPrevState; }
    void ReadyTime(float dt);
    void onGameReady();
    void onGameEnd();
    // The end wait is on: the end request went and its popup is not up yet.
    bool isEndWaiting() const { return m_bEndWait; }
    // The outcome the end request reported (the defeat flag as the end began).
    bool isEndDefeat() const { return m_bEndDefeat; }

    // ---- Pause, options, vibration ----
    void visibleUIPlayPopup(engine::Ref* sender);
    void option(engine::Ref* sender) override;
    void exitGameOption() override;
    void setVivration();

    engine::Node* getBattleLayerNode() override { return this; }
    // Broken data: the director pauses under the one-button popup 5095, whose OK leaves the
    // battle the scene's way without a report.
    void gameErrorPopup() override;
    bool isDataError() const { return m_bDataError; }

    // Touches are read and ignored; the back key does nothing in these scenes.
    void ccTouchesBegan(const engine::TouchSet& touches, engine::Event* event) override;
    void ccTouchesMoved(const engine::TouchSet& touches, engine::Event* event) override;
    void ccTouchesEnded(const engine::TouchSet& touches, engine::Event* event) override;
    void keyBackClicked() override {}

protected:
    EventBattleLayer() = default;

    // A new scene holding `layer` under tag 10004, recorded as the running layer tag; null when
    // either is missing.
    static engine::Scene* wrapInScene(EventBattleLayer* layer);

    // ---- What a scene supplies ----
    virtual void initBattlePlay() = 0;
    virtual void onPlayFrame(float dt) = 0;
    virtual void runAi(float dt) = 0;
    // Entering state 6, before the end request: the battlefield's end hook.
    virtual void onEndBegins() {}
    // The end request's tag; empty when the scene sends none (its popup comes at once).
    virtual std::string endRequestTag() const = 0;
    virtual void sendEndRequest(bool win) = 0;
    virtual void showSuccessUI() = 0;
    void showDefeatUI() override = 0;
    // The pause popup's give-up and the OK of the expired-play popup.
    void enterMainLobby(engine::Ref* sender) override = 0;
    // What the option panel's close shows again (the message boxes by option flag).
    virtual void refreshOptionWidgets() {}
    // The data-error popup's OK: the scene's exit that reports nothing.
    virtual void leaveOnDataError() = 0;

    void startAiTick();
    // False while this battle's end request is out or after its code 1: the result is reported.
    bool mayReportLoss() const;
    // Stores the result, turns input off and fades to the lobby in 1 s through white; with
    // `teardown` the children and every tick go first.
    void leaveToLobby(int result, bool teardown);
    void aiTick(float dt) { runAi(dt); }

    int m_nGameState = 0;
    int m_nPrevState = 0;
    bool m_bEndWait = false;
    bool m_bDataError = false;

private:
    void initGameReady();
    void initGameEnd();
    void showEndExpired();
    void closeDataError(engine::Ref* sender);
    void releaseBattleBindings();

    bool m_bEndDefeat = false;
    uint64_t m_nEndSerial = 0;  // the reply record of this battle's end request, 0 before it
    bool m_bReleased = false;
};
