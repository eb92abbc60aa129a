#pragma once
// The battle scene of story stages (game mode 0), of the Ext1 tower (game mode 1) and of the
// lesson battles: the running scene's child with tag 10003. It owns the battlefield view (z 1), the
// gem board (z 5), the skill cards (z 4), the team HP gauge (z 15) and its own HUD, runs the battle's
// per-frame state machine (eGAMESTATE) and its 0.1 s AI tick, and ends in victory, defeat or a bought
// continue. While it lives it is the game state's battle layer; it clears that pointer, the turn
// timer's binding and the battle singletons' nodes when it goes.
//
// Split by concern:
//   GameMainLayer.cpp         scene, set-up order, stage, party, combo score, leaving
//   GameMainLayerHud.cpp      the HUD widgets
//   GameMainLayerStates.cpp   states, waves, turns, score, limited turns, floor banners, HUD hooks
//   GameMainLayerEnd.cpp      the end state, the continue, the result popups
//   GameMainLayerControls.cpp auto skill, 2x mode, pause and options, touches, tutorial aids

#include "core/IBattleLayer.h"
#include "engine/Layer.h"
#include "engine/Types.h"

class InGameAutoModeLayer;
class NewGemBoard;
class NewHpGageBar;
class UI_SkillCardLayer;
class ViewBattleboard;
class skillMessage;
namespace engine {
class LabelAtlas;
class LabelTTF;
class Menu;
class MenuItemToggle;
class ProgressTimer;
class Scene;
class Sprite;
}  // namespace engine

class GameMainLayer : public engine::Layer, public IBattleLayer {
public:
    static constexpr int kTag = 10003;
    static constexpr int kTagPuzzleDisable = 130;
    static constexpr int kTagGameDisable = 131;
    static constexpr int kTagTutorialMessage = 132;
    static constexpr int kTagSkillCardFinger = 133;
    static constexpr int kTagCreatureTurnFinger = 134;
    static constexpr int kTagAppearance = 135;
    static constexpr int kTagNextFloor = 136;
    static constexpr int kTagFloorClear = 137;
    static constexpr int kTagPausePopup = 138;
    static constexpr int kTagTooltip = 139;
    static constexpr int kHudZ = 8;
    static constexpr int kResultZ = 200;
    static constexpr float kAiTick = 0.1f;
    static constexpr float kFootstepInterval = 0.3f;
    static constexpr int kFootstepSound = 67;
    static constexpr int kContinueSkill = 106;
    static constexpr int kEndExpiredText = 5092;
    static constexpr int kContinueRefusedText = 5093;
    static constexpr int kDataErrorText = 5095;

    // A new scene holding a new layer (tag 10003), stored as the running layer. Returned
    // autoreleased; null when the layer cannot be made.
    static engine::Scene* scene();
    static GameMainLayer* create();
    bool init() override;
    ~GameMainLayer() override;
    const char* getTypeName() const override { return "GameMainLayer"; }
    void onExit() override;
    void update(float dt) override;

    // ---- Set-up ----
    void initData();
    void loadStageInfo();
    void partyCreatureInit();
    void initComboScore();
    // The bought item ids of `kind`, in order, at the front of `out` (ten entries, rest 0).
    void getUseItemIndex(int kind, int* out) const;
    void initItemBuffIndex();
    void initAutoSkill();
    void initGameContentsUI();
    void initHpGageBar();

    // ---- IBattleLayer ----
    ViewBattleboard* getRefBattleBoard() override { return m_pBattleBoard; }
    bool hasHpGageBar() const override { return m_pHpGageBar != nullptr; }
    NewHpGageBar* getHpGageBar() override { return m_pHpGageBar; }
    engine::Point convertBattleLayer(const engine::Point& p) override;
    engine::Point convertGemboard_PuzzlePos(const engine::Point& cell) override;
    engine::Node* getBattleLayerNode() override { return this; }
    void changeGem() override;
    InGameAutoModeLayer* getInGameAutoModeLayer() override { return m_pAutoModeLayer; }
    int getComboScore(int grade) override;
    int getGameState() const override { return m_nGameState; }
    void turnStart(float seconds) override;
    void turnEnd() override;
    void turnTimeOver(bool force) override;
    void addScore(int grade) override;
    bool isLimitTurn() override;
    void discountLimitTurn() override;
    void resetLimitTurnCount(int turns);
    void updateHpUI(int seq, int before, int maxHp, int change, int team, const TB_SKILL* skill,
                    bool critical) override;
    void setCardHP(int seq, float percent) override;
    void setNoSkillImage(const NoSkillImageInfo& info) override;
    void updateDieCreature(int seq) override;
    void updateReviveCreature(int seq) override;
    void clickSkillCard(int seq) override;
    void viewReward() override;
    void addNextStageUI(float delay) override;
    void createInfiniteStageClearMessage() override;
    void removeHelperSkillUI() override;
    void resetStageInfo_NonPuzzleMode() override;
    void gameErrorPopup() override;
    void showDefeatUI() override;
    void CallbackGotoContinue(engine::Ref* sender) override;
    void CallbackGotoResultBtn(engine::Ref* sender) override;
    void enterMainLobby(engine::Ref* sender) override;
    void gotoTeamManager() override;
    void option(engine::Ref* sender) override;
    void exitGameOption() override;

    // ---- States, waves and turns ----
    void setGameState(int state);
    void initGameStart();
    void onGameStart();
    void initGameReady();
    void onGameReady();
    void ReadyTime(float dt);
    void initSceneMove();
    void onGameSceneMove();
    void playFootstep(float dt);
    void initBattlePlay();
    void onGamePlay();
    void clearEnemyCreatureInfo();
    void DeathCreature(int seq);
    void reviveCreature(int seq);
    void addHelperSkillUI();
    void updatePlayTime(float t);
    void updateStageFont();
    void updateBerserkerTime(float dt);
    void showBerserkerEffect();
    void setLimitTurn(int turns);
    void updateNonePuzzleHpProgress(int seq, int before, int maxHp, int change);
    void setGold(int gold);
    int getGold() const { return m_nGold; }
    void aiTick(float dt);

    // ---- End, continue and hand-off ----
    void initGameEnd();
    void onGameEnd();
    void timeBonusEffect(bool defeated);
    void callbackMoveScore(engine::Node* bonus);
    void callbackFinishTimeBonus();
    void stopTimeProgress();
    void setVivration();
    void showSuccessUI();
    void retryGame();
    void nextGame();
    void gotoExt1Game();

    // ---- Auto skill, 2x mode, pause, tutorial aids ----
    void initAutoUI();
    void autoPlay();
    void autoClickSkillBtn(float dt);
    void checkAutoSkill(int start);
    void initNonePuzzleModeUI(const engine::Point& point, bool enabled);
    void click2Xmode(engine::Ref* sender);
    void set_2XMode(bool on);
    void enable2XMode(bool enabled);
    void callbackNonePuzzleStartAnifin();
    void callbackNonePuzzleHideAnifin();
    void schedule_2XmodeAuto(float dt);
    void visibleTurnFont(bool visible);
    void visibleUIPlayPopup(engine::Ref* sender);
    void viewSkillMessage();
    void viewElementDiagram();
    void viewTutorailInformMessage(const std::string& text, bool atCards, bool touchIcon);
    void removeTutorailInformMessage();
    void createSkillCardFinger();
    void create2xMode_SkillCardFinger();
    void removeSkillCardFinger();
    void FullSkillCardGage();
    void createCretureTurnFinger();
    void removeCreatureTurnFinger();
    void setPuzzleDisableScreen(bool on);
    void setGameDisableScreen(bool on);
    void startTutorialTooltip(engine::Node* node);

    // ---- Engine hooks ----
    void ccTouchesBegan(const engine::TouchSet& touches, engine::Event* event) override;
    void ccTouchesMoved(const engine::TouchSet& touches, engine::Event* event) override;
    void ccTouchesEnded(const engine::TouchSet& touches, engine::Event* event) override;
    void ccTouchesCancelled(const engine::TouchSet& touches, engine::Event* event) override;
    void keyBackClicked() override;

    // ---- Read by tests and the HUD ----
    NewGemBoard* getGemBoard() const { return m_pGemBoard; }
    UI_SkillCardLayer* getSkillCardLayer() const { return m_pSkillCardLayer; }
    int getPrevState() const { return m_nPrevState; }
    bool isAutoAvailable() const { return m_bAutoAvailable; }
    bool isAutoOn() const { return m_bAutoOn; }
    int getNextAutoCard() const { return m_nNextAutoCard; }
    bool isEndRequestSent() const { return m_bEndRequestSent; }
    bool isContinueRequestSent() const { return m_bContinueRequestSent; }
    bool isDataError() const { return m_bDataError; }
    int getItemBuff(int i) const { return i >= 0 && i < 10 ? m_nItemBuff[i] : 0; }
    int getStepCount() const { return m_nStepCount; }
    float getTimeLimit(int i) const { return i >= 0 && i < 3 ? m_fTimeLimit[i] : 0.f; }
    int getFloorCounter() const { return m_nFloorCounter; }
    engine::LabelAtlas* getScoreLabel() const { return m_pScoreLabel; }
    engine::LabelAtlas* getGoldLabel() const { return m_pGoldLabel; }
    engine::LabelAtlas* getLimitTurnLabel() const { return m_pLimitTurnLabel; }
    engine::LabelAtlas* getStageLabel() const { return m_pStageLabel; }
    engine::LabelAtlas* getPlayTimeLabel() const { return m_pPlayTimeLabel; }
    engine::MenuItemToggle* get2xSwitch() const { return m_p2xToggle; }
    engine::Menu* get2xMenu() const { return m_p2xMenu; }
    engine::Sprite* getAutoImage(int i) const { return i >= 0 && i < 3 ? m_pAutoImage[i] : nullptr; }

private:
    GameMainLayer() = default;
    // Stops every battle tick, drops this layer from the game state and the battle singletons.
    void releaseBattleBindings();
    // Result code, clean-up and the 1 s fade to the lobby.
    void leaveToLobby(int result, bool removeChildren);
    void initAutoUIImages(const engine::Point& point);
    void initRestartMenu();
    void showBuffSkill_UseItem();
    void initStageFontUI();
    void initRewardUI();
    void initGameScore();
    void initPlayTimeFont();
    void initTimeProgress();
    void initBerserkerProgress();
    void initSkillMessage();
    void initLimitTurnImage();
    void initElementDiagram();
    void createSkillCardUI();
    void openPausePopup();
    engine::Node* makeFloorNumber(int number, float imageY, float numberY);
    engine::Node* makeFinger(float x, float y);
    // Fixes the battle's outcome record at the end state's entry.
    void fixBattleOutcome();
    void showContinueRefused();
    void showEndExpired();

    NewGemBoard* m_pGemBoard = nullptr;         // child z 5
    ViewBattleboard* m_pBattleBoard = nullptr;  // child z 1
    engine::Point m_ptLastTouch;
    int m_nGameState = 0;
    int m_nPrevState = 0;
    bool m_bAutoAvailable = false;
    bool m_bAutoOn = false;
    engine::Sprite* m_pAutoImage[3] = {};  // off, on 1, on 2
    int m_nNextAutoCard = 0;
    bool m_bEndRequestSent = false;
    bool m_bContinueRequestSent = false;
    bool m_bDataError = false;  // the data-error popup is up: the battle is over without an outcome
    int m_nItemBuff[10] = {};
    engine::LabelAtlas* m_pStageLabel = nullptr;
    int m_nStepCount = 0;
    engine::LabelTTF* m_pFloorLabel = nullptr;
    engine::LabelAtlas* m_pGoldLabel = nullptr;
    int m_nGold = 0;
    engine::LabelAtlas* m_pScoreLabel = nullptr;
    float m_fComboScore[6] = {};
    engine::LabelAtlas* m_pPlayTimeLabel = nullptr;
    engine::ProgressTimer* m_pTimeBar = nullptr;
    float m_fTimeLimit[3] = {};
    engine::Node* m_pBerserkerNode = nullptr;
    engine::ProgressTimer* m_pBerserkerGauge = nullptr;
    engine::LabelAtlas* m_pBerserkerLabel = nullptr;
    float m_fBerserkerTime = 0.f;
    bool m_bBerserkerStarted = false;
    skillMessage* m_pSkillMessage[2] = {};
    NewHpGageBar* m_pHpGageBar = nullptr;  // child z 15
    engine::LabelAtlas* m_pLimitTurnLabel = nullptr;
    int m_nFloorCounter = 0;
    InGameAutoModeLayer* m_pAutoModeLayer = nullptr;
    engine::Sprite* m_p2xBlink[2] = {};
    engine::MenuItemToggle* m_p2xToggle = nullptr;
    engine::Menu* m_p2xMenu = nullptr;
    UI_SkillCardLayer* m_pSkillCardLayer = nullptr;  // child z 4
    bool m_bFirstWave = false;
    engine::Sprite* m_pElementDiagram = nullptr;
    bool m_bFootsteps = false;
    bool m_bReleased = false;
};
