#pragma once
// The gem board on the battle screen: takes the board's touches, turns a drag into lane slides,
// ends the move when the finger lifts or the turn time runs out, and starts the match and combo
// resolution. Owns the drag layer (z 5) and the combo layer (z 11); reaches the battle layer
// through IBattleLayer. Also the tutorial aids and the continue offer after a defeat.
// Added to the battle layer as a child; it moves itself to the visible origin.

#include "engine/Layer.h"

class CalcLaneGemBoard;
class Creature;
class IBattleLayer;
class UI_ComboPuzzle;
class UI_MovePuzzle;
class UI_SkillCardLayer;
namespace engine {
class Sprite;
}

class NewGemBoard : public engine::Layer {
public:
    static constexpr int kTagBoardImage = 102;
    static constexpr int kTagFinishMessage1 = 105;
    static constexpr int kTagFinishMessage2 = 106;
    static constexpr int kTagFinger = 107;
    static constexpr int kTagBright = 14;
    static constexpr int kArrowCount = 10;
    static constexpr int kContinuePriceText = 5091;

    static NewGemBoard* create();
    const char* getTypeName() const override { return "NewGemBoard"; }

    // ---- Set-up (battle layer) ----
    void createGemboard(IBattleLayer* layer);
    void sceneinit();
    void setRefSkillCard(UI_SkillCardLayer* cards);

    // ---- Per frame and turns (battle layer) ----
    void onGamePlay();
    void onGameSceneMove();
    void onGameEnd();
    void removeFinishMessage();
    void startTurnProgress(float seconds);
    void endTurnProgress();
    // Ends the drag as if the finger were lifted at `point` (world space).
    void timeOver(const engine::Point& point, bool endTurn);

    // ---- Services ----
    // Rebuilds the stored board from the gem sprites.
    void savePuzzledata();
    // The gem sprite's position of a cell (x column, y board row), (0, 0) without one.
    engine::Point getPuzzlePos(const engine::Point& cell);
    // An orb of a board skill landed: the queued gem changes apply with their effect.
    void changeGem();
    void addComboAttackHelperData(Creature* creature);
    void removeomboAttackHelperData();
    // The end of a move (drag layer and touch end).
    void puzzleMoveEnd(bool drop);

    // ---- Tutorial aids ----
    // A board of plain types [column][screen row], count 0.
    void refreshGemboard(const int (*types)[5]);
    bool isNextTutorialStage();
    bool check_TutorialPuzzle();
    void startTutorialFingerAni();
    void stopTutorialFingerAni();
    void callbackTutorialFinger(engine::Node* finger, void* step);
    void initArrowSprite();
    void setposArrowSprite(int index, const engine::Point& point, float angle);
    void hideAllArrowSprite();
    void startBrightPuzzle();
    // Where the finger stands for a cell centre and angle.
    static engine::Point fingerPosition(const engine::Point& centre, float angle, float fx, float fy);

    // ---- Continue offer ----
    void CallbackDoContinue(engine::Node* node);
    // The offer's OK and Cancel, forwarded to the battle layer.
    void CallbackGotoContinue(engine::Ref* sender);
    void CallbackGotoResultBtn(engine::Ref* sender);
    // The price of the next continue: TB_RANDOM 300 + min(continues bought, 2), 1 without the row.
    static int continuePrice(int continuesBought);

    // ---- Touches ----
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    UI_MovePuzzle* getMovePuzzle() const { return m_pMovePuzzle; }
    UI_ComboPuzzle* getComboPuzzle() const { return m_pComboPuzzle; }
    bool isDragging() const { return m_bDragging; }
    bool isMoved() const { return m_bMoved; }
    engine::Sprite* getArrowSprite(int index) const;

    void onExit() override;

private:
    void touchEnd(const engine::Point& world, bool drop);
    // Whether `touch` is the one that started the drag in progress.
    bool holdsDrag(const engine::Touch* touch) const;
    bool isBoardBusy() const;
    static bool isDoubleSpeedStory();

    UI_MovePuzzle* m_pMovePuzzle = nullptr;  // child
    CalcLaneGemBoard* m_pModel = nullptr;
    UI_ComboPuzzle* m_pComboPuzzle = nullptr;    // child
    UI_SkillCardLayer* m_pSkillCards = nullptr;  // not owned; forgotten when this layer leaves
    IBattleLayer* m_pBattle = nullptr;           // not owned; forgotten when this layer leaves
    bool m_bDragging = false;
    bool m_bMoved = false;
    int m_nDragTouch = 0;                        // the id of the touch that started the drag in progress
    engine::Sprite* m_pArrow[kArrowCount] = {};  // children
};
