#include "battle/scene/Tutorial_Battle.h"

Tutorial_Battle* Tutorial_Battle::getInstance() {
    static Tutorial_Battle* instance = new Tutorial_Battle();
    return instance;
}

bool Tutorial_Battle::isActive() const { return false; }

bool Tutorial_Battle::tutorial_Block() { return false; }
bool Tutorial_Battle::is_SkillClickTutorial() { return false; }
bool Tutorial_Battle::is_2xModeTutorial() { return false; }
bool Tutorial_Battle::check_TutialPuzzle() { return false; }
bool Tutorial_Battle::check_TutialPuzzle_PassTurn() { return false; }
bool Tutorial_Battle::check_TutialTurn() { return false; }
void Tutorial_Battle::successTutorial() {}
void Tutorial_Battle::failTutorial() {}
void Tutorial_Battle::comboNextTutorial() {}

int Tutorial_Battle::getMaxPuzzlePath() { return 0; }
stTutorialPuzzle Tutorial_Battle::getTutorialPuzzlePath(int index) {
    (void)index;
    return {};
}
int Tutorial_Battle::getMaxPuzzleBright() { return 0; }
stTutorialPuzzle Tutorial_Battle::getTutorialPuzzleBright(int index) {
    (void)index;
    return {};
}
void Tutorial_Battle::pushPuzzleBrightSprite(engine::Sprite* sprite) { (void)sprite; }
int Tutorial_Battle::getMaxGoalPuzzle() { return 0; }
stTutorialPuzzle Tutorial_Battle::getTutorialGoalPuzzle(int index) {
    (void)index;
    return {};
}
float Tutorial_Battle::getFingerOffsetX() const { return 0.f; }
float Tutorial_Battle::getFingerOffsetY() const { return 0.f; }
