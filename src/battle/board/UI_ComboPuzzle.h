#pragma once
// Plays out what the board model decided after a move: the broken gems grouped into combos and
// broken one combo every 0.2 s (sound, grade picture, score, the combo's attack), the falls and
// refills, chained matches, and at the move's end the bomb countdown, the turn's end and a 0.7 s
// pause in which the board takes no drag. A child of the board layer at z 11.

#include <deque>

#include "battle/board/ComboInfo.h"
#include "engine/Layer.h"

class CalcLaneGemBoard;
class Creature;
class IBattleLayer;
class PuzzleComboAttack;
class PuzzleSprite;
class UI_SkillCardLayer;
namespace engine {
class Animation;
class Texture2D;
}

enum eSTATE_PUZZLECOMBO : int {
    eSTATE_PUZZLECOMBO_IDLE = 0,
    eSTATE_PUZZLECOMBO_BREAK = 1,
    eSTATE_PUZZLECOMBO_FALL = 2,
    eSTATE_PUZZLECOMBO_BOMB = 3,
};

enum eCOMBO_GRADE_INDEX : int {
    eCOMBO_GRADE_NONE = 0,
    eCOMBO_GRADE_3 = 1,
    eCOMBO_GRADE_4 = 2,
    eCOMBO_GRADE_5 = 3,
    eCOMBO_GRADE_6 = 4,
    eCOMBO_GRADE_7 = 5,
};

class UI_ComboPuzzle : public engine::Layer {
public:
    static constexpr float kComboTick = 0.2f;
    static constexpr float kBoomTick = 0.1f;
    static constexpr float kBreakDelay = 0.7f;
    static constexpr int kBombSkill = 3000;

    static UI_ComboPuzzle* create();
    ~UI_ComboPuzzle() override;
    const char* getTypeName() const override { return "UI_ComboPuzzle"; }

    void initComboImage();
    void initComboData();
    void initExternalFunction(CalcLaneGemBoard* model, UI_SkillCardLayer* cards, IBattleLayer* battle);
    void startcombo();
    void finishcombo();
    void checkPuzzleComboStete();
    bool changeGem(bool direct);
    void addComboAttackHelperData(Creature* creature);
    void removeomboAttackHelperData();

    static int compareGrade(int n);
    void setStatePuzzleCombo(int state);
    int getState() const { return m_nState; }
    int getComboCount() const { return m_nComboCount; }
    bool isBusy() const { return m_bBusy; }
    bool isBreakDelay() const { return m_bBreakDelay; }
    // Resolving a combo or in the pause after it: the board takes no drag.
    bool isBlocking() const { return m_bBusy || m_bBreakDelay; }
    PuzzleComboAttack* getComboAttack() const { return m_pAttack; }

    // Ticks and action callbacks.
    void schedule_ComboBroken(float dt);
    void schedule_BrokenBoom(float dt);
    void break_Delay(float dt);
    void callbackBreakFinish(engine::Node* node);
    void callbackFallFinish(engine::Node* node);

private:
    void initBreakPuzzle();
    void setComboGroupInfoData();
    void initFallingPuzzle();
    void checkBreak();
    void checkFall();
    void fallingSprite(PuzzleSprite* sprite, int column, int fromRow, int toRow);
    // Shrinks the gem away (break counter until then) and plays `effect` at it.
    void breakGem(PuzzleSprite* sprite, int effect);
    void playEffect(int effect, const engine::Point& at);
    // The effect's frames at their delay; null when its picture or sheet cannot be had.
    engine::Animation* effectAnimation(int effect);
    void actComboGradeImg(int grade, const engine::Point& centre);
    void act_ScoreImage(int grade, const engine::Point& centre);

    int m_nState = eSTATE_PUZZLECOMBO_IDLE;
    int m_nComboCount = 0;
    std::deque<stPuzzle_ComboInfo> m_queCombo;
    engine::Texture2D* m_pGradeTexture[4] = {};  // grades 2..5, held by the texture cache
    engine::Animation* m_pHitAnimation = nullptr;  // retained; its frames hold the picture they cut
    int m_nBreakCount = 0;
    int m_nFallCount = 0;
    CalcLaneGemBoard* m_pModel = nullptr;
    IBattleLayer* m_pBattle = nullptr;       // not owned
    PuzzleComboAttack* m_pAttack = nullptr;  // child
    bool m_bBusy = false;
    bool m_bBreakDelay = false;
};
