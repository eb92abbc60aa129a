// The lesson's touch gate and state steps without a battle layer (its aids then do nothing): which
// taps are swallowed, which move the lesson on, and that other battles run no lesson.
#include <gtest/gtest.h>

#include "battle/scene/Tutorial_Battle.h"
#include "core/GameDataMgr.h"
#include "support/EngineHarness.h"

TEST(TutorialGate, StepSevenTapsAndWavesWalkTheStatesInOrder) {
    vqtest::EngineHarness h;
    GameDataMgr::getInstance()->setRefGamemainLayer(nullptr);
    Tutorial_Battle* t = Tutorial_Battle::getInstance();
    t->setTutorialState(7);
    ASSERT_TRUE(t->isActive());
    EXPECT_EQ(t->getFingerOffsetX(), Tutorial_Battle::kFingerOffset);
    // (state before, what happens, swallowed, state after)
    struct Step {
        int before;
        bool tap;  // false: a wave starts
        bool swallowed;
        int after;
    };
    const Step steps[] = {
        {36, true, true, 37},   {37, true, true, 37},  {37, false, false, 38}, {38, true, true, 39},
        {39, true, true, 40},   {40, true, true, 41},  {41, true, true, 41},   {41, true, false, 41},
        {41, false, false, 41}, {44, true, false, 44},
    };
    for (const Step& s : steps) {
        if (s.before == 44) {
            // The card lesson passes (its delayed step needs the battle layer): walk on by hand.
            t->nextTutorial();
            EXPECT_TRUE(t->tutorial_Block());  // 42 dismisses
            EXPECT_TRUE(t->tutorial_Block());  // 43 dismisses
        }
        ASSERT_EQ(t->getTutorialState(), s.before);
        if (s.tap)
            EXPECT_EQ(t->tutorial_Block(), s.swallowed) << s.before;
        else
            t->initBattlePlayTutorial();
        EXPECT_EQ(t->getTutorialState(), s.after) << s.before;
    }
    EXPECT_FALSE(t->check_TutialPuzzle_PassTurn());
    EXPECT_FALSE(t->check_TutialTurn());
    // Any other battle runs no lesson and blocks nothing.
    t->setTutorialState(8);
    EXPECT_FALSE(t->isActive());
    EXPECT_EQ(t->getTutorialState(), 0);
    EXPECT_FALSE(t->tutorial_Block());
    EXPECT_FALSE(t->is_SkillClickTutorial());
    EXPECT_FALSE(t->check_TutialPuzzle());
    EXPECT_EQ(t->getTutorialGoalPuzzle(3).nColumn, 0);
}

TEST(TutorialGate, StepNineMoveStepsAndOutOfRangeCells) {
    vqtest::EngineHarness h;
    GameDataMgr::getInstance()->setRefGamemainLayer(nullptr);
    Tutorial_Battle* t = Tutorial_Battle::getInstance();
    t->setTutorialState(9);
    EXPECT_FALSE(t->tutorial_Block());  // 45 lets everything pass
    t->initBattlePlayTutorial();
    EXPECT_EQ(t->getTutorialState(), 46);
    EXPECT_TRUE(t->tutorial_Block());
    ASSERT_TRUE(t->is_2xModeTutorial());
    EXPECT_FALSE(t->tutorial_Block());
    t->successTutorial();
    ASSERT_EQ(t->getTutorialState(), 48);
    EXPECT_TRUE(t->check_TutialPuzzle());
    ASSERT_EQ(t->getMaxGoalPuzzle(), 6);
    ASSERT_EQ(t->getMaxPuzzleBright(), 6);
    ASSERT_EQ(t->getMaxPuzzlePath(), 3);
    EXPECT_EQ(t->getTutorialPuzzlePath(0).fAngle, -90.f);
    const stTutorialPuzzle none = t->getTutorialPuzzleBright(6);
    EXPECT_EQ(none.nColumn + none.nRow + none.nType, 0);
    // A combo end before the move is passed does not move on; a wrong move restarts the step.
    t->comboNextTutorial();
    EXPECT_EQ(t->getTutorialState(), 48);
    t->failTutorial();
    EXPECT_EQ(t->getTutorialState(), 48);
    EXPECT_TRUE(t->isMessageShown());
    t->successTutorial();
    EXPECT_FALSE(t->check_TutialPuzzle());
    t->failTutorial();  // nothing after the pass
    t->comboNextTutorial();
    EXPECT_EQ(t->getTutorialState(), 49);
    EXPECT_TRUE(t->tutorial_Block());
    ASSERT_EQ(t->getTutorialState(), 50);
    EXPECT_EQ(t->getMaxPuzzlePath(), 2);
    EXPECT_EQ(t->getTutorialGoalPuzzle(1).nColumn, 3);
}
