#pragma once
// The scripted lesson battles. Only the members the gem board calls, with empty bodies until the
// tutorial battle is built (see docs/pending.md): no lesson runs, nothing blocks the board.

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
    static Tutorial_Battle* getInstance() {
        static Tutorial_Battle* instance = new Tutorial_Battle();
        return instance;
    }

    // ---- Called by the gem board ----
    bool isActive() const { return false; }
    bool tutorial_Block() { return false; }
    bool is_SkillClickTutorial() { return false; }
    bool is_2xModeTutorial() { return false; }
    bool check_TutialPuzzle() { return false; }
    bool check_TutialPuzzle_PassTurn() { return false; }
    bool check_TutialTurn() { return false; }
    void successTutorial() {}
    void failTutorial() {}
    void comboNextTutorial() {}
    int getMaxPuzzlePath() { return 0; }
    stTutorialPuzzle getTutorialPuzzlePath(int index) {
        (void)index;
        return {};
    }
    int getMaxPuzzleBright() { return 0; }
    stTutorialPuzzle getTutorialPuzzleBright(int index) {
        (void)index;
        return {};
    }
    void pushPuzzleBrightSprite(engine::Sprite* sprite) { (void)sprite; }
    int getMaxGoalPuzzle() { return 0; }
    stTutorialPuzzle getTutorialGoalPuzzle(int index) {
        (void)index;
        return {};
    }
    float getFingerOffsetX() const { return 0.f; }
    float getFingerOffsetY() const { return 0.f; }
};
