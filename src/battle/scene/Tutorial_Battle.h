#pragma once
// The scripted lesson battles of a new player. Only what the battle HUD and the gem board ask so
// far; the tutorial battle fills it (see docs/pending.md): no lesson runs, nothing blocks.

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

class Tutorial_Battle {
public:
    static Tutorial_Battle* getInstance();

    // A lesson battle is running.
    bool isActive() const;

    // ---- The gem board's touch gate and move checks ----
    bool tutorial_Block();
    bool is_SkillClickTutorial();
    bool is_2xModeTutorial();
    bool check_TutialPuzzle();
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
    float getFingerOffsetX() const;
    float getFingerOffsetY() const;

private:
    Tutorial_Battle() = default;
};
