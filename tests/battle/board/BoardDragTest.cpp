// The board under the finger: lane slides, the release that rebuilds the stored board and ends the
// move, touches that start no turn, the states and modes in which the board takes no touch, and
// the turn's time-out.

#include <gtest/gtest.h>

#include "BoardKit.h"
#include "core/GameEnums.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"

using namespace boardtest;

TEST(BoardDrag, SlidingALaneRotatesItUnderTheFingerAndTheReleaseStoresTheSprites) {
    BoardFixture f;
    f.loadBoard(kFourRed);
    UI_MovePuzzle* drag = f.board->getMovePuzzle();
    // Hold the bottom gem of column 6 and move one cell up: the whole column turns.
    f.dragCells({{6, 0}, {6, 1}}, false);
    EXPECT_TRUE(f.board->isDragging());
    EXPECT_TRUE(f.board->isMoved());
    EXPECT_EQ(f.battle.turnStarts, 1) << "the first new cell starts the turn";
    EXPECT_TRUE(TurnMgr::getInstance()->IsRunnigTime());
    EXPECT_EQ(drag->getHeldColumn(), 6);
    EXPECT_EQ(drag->getHeldRow(), 1) << "the held gem is under the finger";
    const std::vector<std::string> seen = BoardScenario::spriteText();
    const std::string column6 = {seen[0][6], seen[1][6], seen[2][6], seen[3][6], seen[4][6]};
    EXPECT_EQ(column6, "53334");
    EXPECT_EQ(battletest::boardText(), kFourRed) << "the stored board waits for the release";
    EXPECT_TRUE(drag->getHeldCopy()->isVisible());

    // The slide takes 0.05 s.
    const float slid = f.until([&] { return !drag->isSliding(); });
    EXPECT_NEAR(slid, 0.05f, kTol);
    EXPECT_EQ(newPuzzleManager::getInstance()->getPuzzleSprite(6, 1)->getPosition(),
              drag->getGemMove()->GetPuzzlePosbyIndex(6, 1));

    f.h.touchUp(f.cell(6, 1));
    EXPECT_EQ(battletest::boardText(), seen) << "the release rebuilds the stored board from the sprites";
    EXPECT_FALSE(drag->getHeldCopy()->isVisible());
    EXPECT_EQ(newPuzzleManager::getInstance()->getPuzzleSprite(6, 1)->getOpacity(), 255);
    // Nothing broke: the move ends at once, counted once.
    EXPECT_EQ(f.battle.turnEnds, 1);
    EXPECT_FALSE(TurnMgr::getInstance()->IsRunnigTime());
    EXPECT_EQ(f.battle.discounts, 1);
    EXPECT_FALSE(f.board->isDragging());
    int row = -1, col = -1;
    GameDataMgr::getInstance()->getfinishPuzzleIndex(&row, &col);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(col, 6);
}

TEST(BoardDrag, ATwoCellDragSlidesTwoStepsWithWrapAndALiftDuringTheSlideWaitsForIt) {
    BoardFixture f;
    f.loadBoard(kFourRed);
    // One move event two cells up: the column turns by two at once.
    f.h.touchDown(f.cell(6, 0));
    f.h.touchMove(f.cell(6, 2));
    const std::vector<std::string> seen = BoardScenario::spriteText();
    const std::string column6 = {seen[0][6], seen[1][6], seen[2][6], seen[3][6], seen[4][6]};
    EXPECT_EQ(column6, "33345");
    EXPECT_EQ(f.board->getMovePuzzle()->getHeldRow(), 2);
    // Lifted while the slide still runs: the move ends when it lands.
    f.h.touchUp(f.cell(6, 2));
    EXPECT_EQ(f.battle.turnEnds, 0);
    EXPECT_EQ(battletest::boardText(), kFourRed);
    EXPECT_FALSE(f.board->getMovePuzzle()->getHeldCopy()->isVisible());
    const float ended = f.until([&] { return f.battle.turnEnds == 1; });
    EXPECT_NEAR(ended, 0.05f, kTol);
    EXPECT_EQ(battletest::boardText(), seen);
    EXPECT_EQ(f.battle.discounts, 1);
}

TEST(BoardDrag, ALiftWhileALaneStillSlidesEndsTheMoveAndTheTurnOnce) {
    // The held gem's lane: its column, and the rising row through column 3.
    struct Case {
        const char* name;
        int column, row;  // the held gem
        bool alongRow;    // else up its column by one
    };
    const Case cases[] = {{"column", 3, 1, false}, {"row", 2, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardFixture f;
        f.loadBoard(kFourRed);
        UI_MovePuzzle* drag = f.board->getMovePuzzle();
        const int toColumn = c.alongRow ? c.column + 1 : c.column;
        const int toRow =
            c.alongRow ? drag->getGemMove()->getLinkInfo(c.column, c.row).nRise[toColumn] : c.row + 1;
        ASSERT_GE(toRow, 0);
        f.h.touchDown(f.cell(c.column, c.row));
        f.h.touchMove(f.cell(toColumn, toRow));
        ASSERT_TRUE(drag->isSliding());
        ASSERT_GT(drag->getGemMove()->movePuzzleInfoSize(), 2);
        f.h.touchUp(f.cell(toColumn, toRow));
        EXPECT_EQ(f.battle.turnEnds, 0) << "the move waits for the slide to land";
        EXPECT_GT(f.until([&] { return f.battle.turnEnds > 0; }), 0.f);
        // Long after: every gem's landing came in, and none ended the move again.
        f.run(1.f);
        f.settle();
        EXPECT_EQ(f.battle.turnEnds, 1);
        EXPECT_EQ(f.battle.discounts, 1);
        EXPECT_FALSE(drag->isSliding());
    }
}

TEST(BoardDrag, ATouchThatNeverReachesAnotherCellStartsNoTurnAndCountsNoMove) {
    BoardFixture f;
    f.loadBoard(kFourRed);
    const engine::Point p = f.cell(3, 2);
    f.h.touchDown(p);
    EXPECT_TRUE(f.board->isDragging());
    f.h.touchMove(p + engine::Point(6.f, 4.f));
    f.tick();
    f.h.touchUp(p + engine::Point(6.f, 4.f));
    f.tick();
    EXPECT_EQ(f.battle.turnStarts, 0);
    EXPECT_EQ(f.battle.turnEnds, 0);
    EXPECT_EQ(f.battle.discounts, 0);
    EXPECT_FALSE(f.board->isDragging());
    EXPECT_EQ(battletest::boardText(), kFourRed);
    EXPECT_FALSE(f.board->getComboPuzzle()->isBlocking()) << "no bomb countdown, no pause";
}

TEST(BoardDrag, TouchesAreRefusedAtTheStartTheCountdownAndTheEnd) {
    struct Case {
        int state;
        bool taken;
    };
    const Case cases[] = {{eGAMESTATE_START, false},
                          {eGAMESTATE_READY, false},
                          {eGAMESTATE_END, false},
                          {eGAMESTATE_PLAY, true},
                          {eGAMESTATE_SCENE_MOVE, true}};
    BoardFixture f;
    f.loadBoard(kFourRed);
    for (const Case& c : cases) {
        f.battle.state = c.state;
        f.dragCells({{6, 0}, {6, 1}}, false);
        EXPECT_EQ(f.board->isDragging(), c.taken) << "state " << c.state;
        f.h.touchUp(f.cell(6, 1));
        f.run(0.1f);  // the slide lands, the move ends
        f.settle();
    }
    // Only the play state starts a turn; the drag in the scene-move state slides without one.
    EXPECT_EQ(f.battle.turnStarts, 1);
}

TEST(BoardDrag, DoubleSpeedInAStoryStageLeavesTheBoardToTheSkillCards) {
    BoardFixture f;
    f.loadBoard(kFourRed);
    GameDataMgr* gd = GameDataMgr::getInstance();
    gd->m_bNonePuzzleOffered = true;
    gd->m_bNonePuzzleActive = true;
    for (int mode : {0, 1}) {
        gd->m_nGameMode = mode;
        f.h.touchDown(f.cell(2, 2));
        EXPECT_EQ(f.board->isDragging(), mode != 0) << "mode " << mode;
        f.h.touchUp(f.cell(2, 2));
        f.tick();
    }
    // Offered but switched off, or on but not offered: the board plays.
    gd->m_nGameMode = 0;
    gd->m_bNonePuzzleActive = false;
    f.h.touchDown(f.cell(2, 2));
    EXPECT_TRUE(f.board->isDragging());
}

TEST(BoardDrag, TheTurnTimeRunningOutEndsTheMoveAtTheHeldCell) {
    BoardFixture f;
    f.loadBoard(kFourRed);
    f.dragCells({{6, 0}, {6, 1}}, false);
    ASSERT_TRUE(TurnMgr::getInstance()->IsRunnigTime());
    engine::ProgressTimer* bar = f.board->getMovePuzzle()->getTurnBar();
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->isVisible());
    f.battle.timeOverPoint = f.cell(0, 4);  // far from the held gem: the move still ends where it is
    const float out = f.until([&] { return f.battle.timeOvers > 0; }, 61.f);
    EXPECT_NEAR(out, 60.f, 0.1f + kFrame);
    EXPECT_EQ(f.battle.turnEnds, 1);
    EXPECT_FALSE(f.board->isDragging());
    EXPECT_FALSE(bar->isVisible());
    int row = -1, col = -1;
    GameDataMgr::getInstance()->getfinishPuzzleIndex(&row, &col);
    EXPECT_EQ(col, 6);
    EXPECT_EQ(row, 3);
    // The finger lifted afterwards changes nothing.
    f.h.touchUp(f.cell(6, 1));
    EXPECT_EQ(f.battle.turnEnds, 1);
    EXPECT_EQ(f.battle.discounts, 1);
}

TEST(BoardDrag, OnlyTheFingerHoldingTheGemMovesOrEndsTheDrag) {
    // A second finger rests off the board (taken, holding no gem) while the first drags column 6;
    // what the resting finger does mid-drag must leave the drag to the first one.
    enum Act { kLift, kCancel, kSlideOverTheBoard };
    BoardFixture f;
    const engine::Point rest(360.f, 1200.f);
    constexpr int kHolder = 1, kResting = 2;
    for (Act act : {kLift, kCancel, kSlideOverTheBoard}) {
        SCOPED_TRACE(act);
        f.loadBoard(kFourRed);
        const int starts = f.battle.turnStarts, ends = f.battle.turnEnds, moves = f.battle.discounts;
        f.h.touchDown(rest, kResting);
        f.h.touchDown(f.cell(6, 0), kHolder);
        ASSERT_TRUE(f.board->isDragging());
        f.h.touchMove(f.cell(6, 1), kHolder);
        f.run(0.1f);  // the slide lands
        if (act == kLift) f.h.touchUp(rest, kResting);
        if (act == kCancel) f.h.touchCancel(rest, kResting);
        if (act == kSlideOverTheBoard) {
            f.h.touchMove(f.cell(0, 4), kResting);
            f.h.touchMove(f.cell(6, 4), kResting);
        }
        f.run(0.1f);
        EXPECT_TRUE(f.board->isDragging());
        EXPECT_EQ(f.battle.turnEnds, ends);
        EXPECT_EQ(f.board->getMovePuzzle()->getHeldColumn(), 6);
        EXPECT_EQ(f.board->getMovePuzzle()->getHeldRow(), 1);
        // The holder goes on in the same drag; its lift ends one turn and counts one move.
        f.h.touchMove(f.cell(6, 2), kHolder);
        f.run(0.1f);
        EXPECT_EQ(f.board->getMovePuzzle()->getHeldRow(), 2);
        f.h.touchUp(f.cell(6, 2), kHolder);
        f.settle();
        EXPECT_FALSE(f.board->isDragging());
        EXPECT_EQ(f.battle.turnStarts - starts, 1);
        EXPECT_EQ(f.battle.turnEnds - ends, 1);
        EXPECT_EQ(f.battle.discounts - moves, 1);
        if (act == kSlideOverTheBoard) f.h.touchUp(f.cell(6, 4), kResting);
        f.settle();
    }
}
