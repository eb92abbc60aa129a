#pragma once
// The scripted lesson battles of a new player: the battles of tutorial steps 7 and 9. A plain
// singleton (never destroyed) that holds the lesson state, shows the guide messages through the
// stage battle layer, freezes and releases the creatures, sets the scripted boards with their finger
// path, highlights and gray mask, checks the player's move against goal cells and gates every touch
// of the battle. Delayed steps run as actions on the battle layer, so they die with it; the
// highlight sprites it keeps are let go of when the battle layer leaves the scene.

#include <cstddef>
#include <vector>

namespace engine {
class Sprite;
}

// One lesson cell: column 0..6, screen row 0..4, the finger's angle in degrees (path cells) and
// the masked gem type (goal and highlighted cells).
struct stTutorialPuzzle {
    int nColumn = 0;
    int nRow = 0;
    float fAngle = 0.f;
    int nType = 0;
};

// The lesson states; no other value occurs.
enum e_TUTORIALBATTLESTATE {
    e_TUTORIALBATTLE_NONE = 0,
    e_TUTORIALBATTLE_START = 36,  // step 7: tap to start
    e_TUTORIALBATTLE_WAIT_WAVE = 37,
    e_TUTORIALBATTLE_SKILLCARD = 41,  // cast the first skill card
    e_TUTORIALBATTLE_FREE = 44,       // the rest of the step-7 battle
    e_TUTORIALBATTLE_2X_START = 45,   // step 9
    e_TUTORIALBATTLE_2X_INFO = 46,
    e_TUTORIALBATTLE_2X_SWITCH = 47,  // switch the 2x mode off
    e_TUTORIALBATTLE_MOVE_1 = 48,     // the first scripted move
    e_TUTORIALBATTLE_MOVE_2 = 50,     // the second scripted move
    e_TUTORIALBATTLE_END = 53,
};

class Tutorial_Battle {
public:
    static constexpr float kFingerOffset = 47.f;
    static constexpr int kFailText = 5140;

    static Tutorial_Battle* getInstance();

    // A lesson battle is running.
    bool isActive() const { return m_bActive; }
    // The lesson's state (0 without a lesson).
    int getTutorialState() const { return m_nState; }
    // The battle starts: tutorial step 7 and 9 start their lessons, any other step none.
    void setTutorialState(int step);
    // The next state and its entry actions (only while active).
    void nextTutorial();
    // Entry actions of `state`; `fail` restarts a move step with the fail text.
    void initTutorial(int state, bool fail);
    // A wave starts.
    void initBattlePlayTutorial();

    // ---- The touch gate and move checks ----
    // True: the touch is swallowed.
    bool tutorial_Block();
    bool is_SkillClickTutorial();
    bool is_2xModeTutorial();
    bool check_TutialPuzzle();
    // Neither is a lesson step of these battles: false in every state.
    bool check_TutialPuzzle_PassTurn();
    bool check_TutialTurn();
    void successTutorial();
    void failTutorial();
    void comboNextTutorial();

    // ---- The board's lesson cells (a zeroed entry out of range) ----
    int getMaxPuzzlePath();
    stTutorialPuzzle getTutorialPuzzlePath(int index);
    int getMaxPuzzleBright();
    stTutorialPuzzle getTutorialPuzzleBright(int index);
    void pushPuzzleBrightSprite(engine::Sprite* sprite);
    int getMaxGoalPuzzle();
    stTutorialPuzzle getTutorialGoalPuzzle(int index);
    // The finger's distance from a path cell's centre.
    float getFingerOffsetX() const { return m_fFingerOffsetX; }
    float getFingerOffsetY() const { return m_fFingerOffsetY; }

    // ---- Read by tests ----
    bool isMessageShown() const { return m_bMessageShown; }
    bool isBusy() const { return m_bBusy; }
    size_t getBrightSpriteCount() const { return m_vecBrightSprite.size(); }
    // Lets go of the highlight sprites (the battle layer is leaving).
    void releaseNodes();

private:
    Tutorial_Battle() = default;
    void showMessage(int text, bool high);
    void dismissMessage();
    void freezeCreatures(bool freeze);
    // After `delay` s on the battle layer: freeze the creatures, clear busy, then `advanceFrom`
    // (when still the state) moves on.
    void delayedFreeze(float delay, int advanceFrom);
    void enable2x(bool enabled);
    void initMoveStep(int state, bool fail);
    void clearMoveAids();
    void attachGuard();

    bool m_bActive = false;
    int m_nState = e_TUTORIALBATTLE_NONE;
    bool m_bMessageShown = false;
    std::vector<stTutorialPuzzle> m_vecPath;
    float m_fFingerOffsetX = 0.f;
    float m_fFingerOffsetY = 0.f;
    bool m_bBusy = false;
    std::vector<stTutorialPuzzle> m_vecBright;
    std::vector<engine::Sprite*> m_vecBrightSprite;  // retained until cleared
    std::vector<stTutorialPuzzle> m_vecGoal;
    // The move step was passed; the state moves on when its combos end.
    bool m_bMovePassed = false;
};
