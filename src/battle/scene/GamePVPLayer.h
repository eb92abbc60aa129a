#pragma once
// The PvP battle (game mode 2): an automatic fight of the player's party against another player's
// stored party (the game state's PvP opponent), at most 300 s, no board and no input but the pause
// popup. Ranked fights (friend-fight state 0) send "ext2gameend" and leave to the PvP screens; a
// friend fight sends nothing and leaves through a fresh pass-through scene back to its lobby. At
// time-out the side with fewer fallen creatures wins; a tie goes to the fuller HP gauge, an exact
// tie to the player.
//
// Split by concern:
//   GamePVPLayer.cpp     scene, set-up of both parties, the play frame, the decision, leaving
//   GamePVPLayerHud.cpp  the HUD: gauge, clock, creature panels, name plates, results

#include "battle/scene/EventBattleLayer.h"

class NewHpGageBar;
class PvpCreatureInfo;
class ViewBattleboard;
class skillMessage;
struct stInvenCharacterInfo;
struct stPVPInfo;
namespace engine {
class LabelAtlas;
class Scene;
class Sprite;
}  // namespace engine

class GamePVPLayer : public EventBattleLayer {
public:
    static constexpr float kFightSeconds = 300.f;
    static constexpr int kFormation = 3;
    static constexpr int kEnemySequenceBase = 1000000;
    static constexpr int kBgm = 7;
    static constexpr int kWidgets = 10;
    static constexpr int kHudZ = 8;

    // A new scene with a new layer (tag 10004). Null on failure.
    static engine::Scene* scene();
    static GamePVPLayer* create();
    bool init() override;
    const char* getTypeName() const override { return "GamePVPLayer"; }

    // The time-out decision: `deadOwn`, `deadEnemy` fallen creatures, the gauges' truncated
    // percentages. True for a defeat.
    static bool timeOutDefeat(int deadOwn, int deadEnemy, int ownPercent, int enemyPercent);
    // The truncated percentage of a team's current over maximum HP; 0 without a maximum.
    static int teamPercent(int team);
    // The clock's "%01d.%02d" of minutes and seconds.
    static std::string clockText(float secondsLeft);
    // A temporary hero card of the opponent's member `index`; the caller owns it.
    static stInvenCharacterInfo* makeInventoryData(const stPVPInfo& record, int index);

    // ---- IBattleLayer ----
    ViewBattleboard* getRefBattleBoard() override { return m_pBattleBoard; }
    bool hasCreatureInfoUI() const override;
    void updateHpUI(int seq, int before, int maxHp, int change, int team, const TB_SKILL* skill,
                    bool critical) override;
    void updateSkillProgress(int seq, int skillId) override;
    void updateSkillName(int seq, int skillId) override;
    void updateDieCreature(int seq) override;
    void updateReviveCreature(int seq) override;
    void setNoSkillImage(const NoSkillImageInfo& info) override;
    void showDefeatUI() override;
    void gotoPvpReady() override;
    void enterMainLobby(engine::Ref* sender) override;

    void updateHPProgress(int seq, int hp, int maxHp, int change);
    void updatePlayTime(float dt);
    void creatureStatLog() {}
    void viewElementDiagram();
    void viewSkillMessage();

    // ---- Read by tests ----
    float getClock() const { return m_fClock; }
    float getElapsed() const { return m_fPlayTime; }
    NewHpGageBar* getHpGageBar() override { return m_pHpGageBar; }
    engine::LabelAtlas* getClockLabel() const { return m_pClockLabel; }
    PvpCreatureInfo* getWidget(int i) const { return i >= 0 && i < kWidgets ? m_pCreatureInfo[i] : nullptr; }
    skillMessage* getSkillMessage(int team) const { return team == 1 ? m_pAllyMessage : m_pEnemyMessage; }
    engine::Sprite* getPanel() const { return m_pPanel; }
    bool isAiTicking() const { return m_bAiTicking; }

protected:
    void initBattlePlay() override;
    void onPlayFrame(float dt) override;
    void runAi(float dt) override;
    void onEndBegins() override;
    std::string endRequestTag() const override;
    void sendEndRequest(bool win) override;
    void showSuccessUI() override;
    void refreshOptionWidgets() override;
    void leaveOnDataError() override;

private:
    GamePVPLayer() = default;
    void initData();
    void partyCreatureInit();
    void createEnemyCreature(const stPVPInfo* record);
    void setMainContents();
    void initSkillMessage(const engine::Point& ally, const engine::Point& enemy);
    void initElementDiagram(const engine::Point& at);
    void initCreaturePanels();
    void initNamePlates();
    void onGamePlay();
    void decideTimeOut();
    void successiveWinsNode(engine::Node* node);
    void winsScoreNode(engine::Node* node);
    void leave(bool teardown);
    void clearWidgetRefs();

    ViewBattleboard* m_pBattleBoard = nullptr;
    engine::Sprite* m_pPanel = nullptr;
    NewHpGageBar* m_pHpGageBar = nullptr;
    engine::LabelAtlas* m_pClockLabel = nullptr;
    float m_fClock = kFightSeconds;
    PvpCreatureInfo* m_pCreatureInfo[kWidgets] = {};
    skillMessage* m_pAllyMessage = nullptr;
    skillMessage* m_pEnemyMessage = nullptr;
    float m_fPlayTime = 0.f;
    engine::Sprite* m_pElementChart = nullptr;
    bool m_bAiTicking = false;
};
