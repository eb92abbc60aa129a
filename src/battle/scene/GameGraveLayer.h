#pragma once
// The soul dungeon's lane battle (game mode 3): the own statue at the left end, the enemy statue at
// the right, timed enemy waves walking left, and the player summoning heroes of the soul party and
// firing their skills for mana (MP) from the roster panel. A statue's fall ends the battle; the
// phase row's time limit only turns the clock into a berserk banner.
//
// Split by concern:
//   GameGraveLayer.cpp     scene, set-up, statues, the play frame, summoning, deaths and MP, leaving
//   GameGraveLayerHud.cpp  the HUD: title, clock, statue bars, roster, MP bar

#include "battle/scene/EventBattleLayer.h"

class UI_GraveHero;
class ViewBattleboard;
class skillMessage;
namespace engine {
class LabelAtlas;
class LabelTTF;
class ProgressTimer;
class Scene;
}  // namespace engine

class GameGraveLayer : public EventBattleLayer {
public:
    static constexpr int kMpMax = 1000;
    static constexpr int kMpStart = 1000;
    static constexpr int kMpRecharge = 10;
    static constexpr int kMpPerFallenAlly = 300;
    static constexpr int kFieldLimit = 5;  // summoned heroes alive besides the own statue
    static constexpr int kHudZ = 8;
    static constexpr int kRosterZ = 10;
    static constexpr int kBgm = 8;
    static constexpr int kSummonTileX = 4;
    static constexpr int kSummonTileY = 9;
    // The lane of a summon from a draw of 0..149: rows 4, 9, 14 with z orders 5, 3, 1.
    static void laneForDraw(long draw, int* row, int* z);
    // The day's soul type picks the picture in the statue frame; 0 and unknown types show none.
    static const char* strGraveType(int soulType);

    // A new scene with a new layer (tag 10004). Returned autoreleased; null on failure.
    static engine::Scene* scene();
    static GameGraveLayer* create();
    bool init() override;
    const char* getTypeName() const override { return "GameGraveLayer"; }

    // ---- Roster panel ----
    // Summons the hero of that sequence id: 0 when the field is full, 1 otherwise (also when
    // nothing could be summoned).
    int AddCreatureAlly(int sequenceId);
    int getMpPoint() const;
    // MP becomes min(current + change, maximum); the bar and label follow, the roster re-checks.
    void updateMPProgressbar(int current, int change, int maximum);

    // ---- IBattleLayer ----
    ViewBattleboard* getRefBattleBoard() override { return m_pBattleBoard; }
    // The dying unit by battle id (sequence ids repeat between waves, both statues have 0).
    void startDieCreature(int battleId) override;
    void startReviveCreature(int seq) override;
    void setStatueHpBar(int side, int hp, int maxHp) override;
    void setNoSkillImage(const NoSkillImageInfo& info) override;
    void showDefeatUI() override;
    void enterMainLobby(engine::Ref* sender) override;
    void enterMainLobby_Result() override;
    void gotoExt3Game() override;
    void gotoTeamManager() override;

    // ---- Play ----
    void updatePlayTime(float dt);
    void checkMpRecharge(float dt);
    void rechargeMP();
    void callBackRemoveParticleAlly(engine::Node* particle);
    void callBackRemoveParticleEnemy(engine::Node* particle);
    void viewSkillMessage();

    // ---- Read by the roster and tests ----
    UI_GraveHero* getRoster() const { return m_pGraveHero; }
    float getTimeLeft() const { return m_fTimeLeft; }
    bool isBerserk() const { return m_nBerserk != 0; }
    engine::LabelTTF* getClockLabel() const { return m_pClockLabel; }
    engine::LabelAtlas* getWaveLabel() const { return m_pWaveLabel; }
    engine::LabelAtlas* getMpLabel() const { return m_pMpLabel; }
    engine::ProgressTimer* getMpBar() const { return m_pMpBar; }
    engine::ProgressTimer* getStatueBar(int side) const { return side == 1 ? m_pOwnGauge : m_pEnemyGauge; }
    engine::LabelAtlas* getStatueLabel(int side) const { return side == 1 ? m_pOwnHpLabel : m_pEnemyHpLabel; }
    // The statues' battle ids (0 when not made).
    int getStatueID(int side) const { return side == 1 ? m_nOwnStatueID : m_nEnemyStatueID; }

protected:
    void initBattlePlay() override;
    void onPlayFrame(float dt) override;
    void runAi(float dt) override;
    void onEndBegins() override;
    std::string endRequestTag() const override;
    void sendEndRequest(bool win) override;
    void showSuccessUI() override;
    void refreshOptionWidgets() override { viewSkillMessage(); }
    void leaveOnDataError() override;

private:
    GameGraveLayer() = default;
    void initData();
    void BasicInit();
    void makeStatue(int team, int creatureId, int tileX, const char* animation, const char* facing);
    void setMainContents();
    void initTitle(const engine::Point& o, const engine::Size& v);
    void initStatueFrame(const engine::Point& o, const engine::Size& v);
    void initMpBar();
    void onGamePlay();
    void setMP(int mp);
    void clearWidgetRefs();
    void flyToMpBar(const engine::Point& from, engine::SEL_CallFuncN arrival, int value);

    ViewBattleboard* m_pBattleBoard = nullptr;
    engine::ProgressTimer* m_pOwnGauge = nullptr;
    engine::ProgressTimer* m_pEnemyGauge = nullptr;
    engine::LabelAtlas* m_pOwnHpLabel = nullptr;
    engine::LabelAtlas* m_pEnemyHpLabel = nullptr;
    skillMessage* m_pSkillMessage = nullptr;
    float m_fTimeLeft = 0.f;
    engine::LabelTTF* m_pClockLabel = nullptr;
    int m_nBerserk = 0;
    engine::LabelAtlas* m_pWaveLabel = nullptr;
    UI_GraveHero* m_pGraveHero = nullptr;
    engine::ProgressTimer* m_pMpBar = nullptr;
    engine::LabelAtlas* m_pMpLabel = nullptr;
    int m_nMP = 0;  // masked
    float m_fMpRecharge = 1.f;
    int m_nOwnStatueID = 0;
    int m_nEnemyStatueID = 0;
};
