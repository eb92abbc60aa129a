// The board geometry at the design width: unit, centres, touch points to cells, lanes and slides.

#include <gtest/gtest.h>

#include <cmath>

#include "battle/puzzle/Calculate_GemMove.h"

namespace {

// Builds the geometry that the tests in this namespace check, from a 720-wide board and a gem
// picture 120 wide. Each test takes its own copy, so a slide list computed in one can't leak into
// another. The values must be set by initData before any query, because cell centres, touch
// mapping and step vectors all scale with the unit it derives from the width.
Calculate_GemMove geometry(float gemWidth = 120.f) {
    Calculate_GemMove g;
    g.initData(720.f, gemWidth);
    return g;
}

TEST(LaneGeometry, UnitCentresAndGemScaleAtTheDesignWidth) {
    const Calculate_GemMove g = geometry();
    // The hexagons are flat-topped: 4R from corner to corner and H = 2·√3·R between the flat
    // sides, so 31.8636 gives 110.378.
    EXPECT_NEAR(g.getR(), 31.8636f, 1e-3f);
    EXPECT_NEAR(g.getH(), 110.378f, 1e-2f);
    EXPECT_NEAR(g.GetPuzzlePosbyIndex(0, 0).x, 72.2f, 0.05f);
    EXPECT_NEAR(g.GetPuzzlePosbyIndex(0, 0).y, 62.2f, 0.05f);
    // Neighbouring columns are 3R = 95.6 apart, and odd columns sit half a cell higher: 62.2 +
    // 110.4 / 2 = 117.4.
    EXPECT_NEAR(g.GetPuzzlePosbyIndex(1, 0).x, 167.8f, 0.05f);
    EXPECT_NEAR(g.GetPuzzlePosbyIndex(1, 0).y, 117.4f, 0.05f);
    EXPECT_NEAR(g.GetPuzzlePosbyIndex(6, 4).x, 645.8f, 0.05f);
    EXPECT_NEAR(g.GetPuzzlePosbyIndex(5, 4).y, 558.9f, 0.05f);
    EXPECT_NEAR(g.getGemScale(), 4.f * g.getR() * 0.84f / 120.f, 1e-5f);
    EXPECT_FLOAT_EQ(geometry(0.f).getGemScale(), 1.f);  // no gem picture
    // Off the board: no centre.
    EXPECT_EQ(g.GetPuzzlePosbyIndex(7, 0).x, 0.f);
    // Zero can't be mistaken for a real centre, since the lowest one is at (72.2, 62.2).
    EXPECT_EQ(g.GetPuzzlePosbyIndex(0, -1).y, 0.f);
}

TEST(LaneGeometry, EveryCentreAndPointsNearItMapToItsCell) {
    const Calculate_GemMove g = geometry();
    for (int c = 0; c < 7; ++c) {
        for (int s = 0; s < 5; ++s) {
            const engine::Point centre = g.GetPuzzlePosbyIndex(c, s);
            // The centre and points a little off it in six directions, well inside the hexagon.
            for (int k = -1; k < 6; ++k) {
                engine::Point p = centre;
                if (k >= 0) {
                    // Steps of 60 degrees. The offset of 0.5R is about 15.9, against 55.2 from a
                    // centre to the nearest edge.
                    const float a = static_cast<float>(k) * 1.0471976f;
                    p = p + engine::Point(std::cos(a), std::sin(a)) * (0.5f * g.getR());
                }
                // Starts outside the board's ranges, so an output left unwritten can't pass as a
                // match.
                int column = 9, row = 9;
                ASSERT_TRUE(g.ConvertTouchPointToArrayIndex(p, column, row)) << c << "," << s << " k" << k;
                EXPECT_EQ(column, c) << c << "," << s << " k" << k;
                EXPECT_EQ(row, s) << c << "," << s << " k" << k;
            }
        }
    }
}

TEST(LaneGeometry, PointsOffTheBoardMapToNoCell) {
    const Calculate_GemMove g = geometry();
    // Some points miss narrowly: column 0 begins at 72.2 - 63.7 = 8.5, so x = 5 is outside it, and
    // column 6 ends near 709.5.
    const engine::Point off[] = {{5.f, 62.f}, {700.f, 5.f}, {360.f, 900.f}, {719.f, 300.f}, {-40.f, 100.f}};
    for (const engine::Point& p : off) {
        // A valid cell beforehand, to prove that a miss overwrites both outputs with -1.
        int column = 3, row = 3;
        EXPECT_FALSE(g.ConvertTouchPointToArrayIndex(p, column, row)) << p.x << "," << p.y;
        EXPECT_EQ(column, -1);
        EXPECT_EQ(row, -1);
    }
}

TEST(LaneGeometry, SlideToATargetFollowsTheHeldCellsLanes) {
    const Calculate_GemMove g = geometry();
    struct Case {
        int tc, tr, direction, steps;
    };
    // The held cell is (3, 2). Its falling lane runs (4, 2), (5, 1), (6, 1), hence three steps to
    // the last; (5, 2) lies on no lane through it, and the held cell itself needs no slide.
    const Case cases[] = {
        {3, 4, ePUZZLE_DIRECTION_UP, 2},        {3, 0, ePUZZLE_DIRECTION_DOWN, 2},
        {4, 3, ePUZZLE_DIRECTION_UPRIGHT, 1},   {4, 2, ePUZZLE_DIRECTION_DOWNRIGHT, 1},
        {2, 2, ePUZZLE_DIRECTION_DOWNLEFT, 1},  {2, 3, ePUZZLE_DIRECTION_UPLEFT, 1},
        {6, 1, ePUZZLE_DIRECTION_DOWNRIGHT, 3}, {5, 2, ePUZZLE_DIRECTION_NONE, 0},
        {3, 2, ePUZZLE_DIRECTION_NONE, 0},      {7, 2, ePUZZLE_DIRECTION_NONE, 0},
    };
    for (const Case& c : cases) {
        int steps = -1;
        EXPECT_EQ(g.ChangeGemArrayInfo(steps, 3, 2, c.tc, c.tr), c.direction) << c.tc << "," << c.tr;
        EXPECT_EQ(steps, c.steps) << c.tc << "," << c.tr;
    }
    // The rising lane of (0, 4) ends at the top after (1, 4); its falling lane crosses the board.
    const PuzzleLinkInfo& corner = g.getLinkInfo(0, 4);
    EXPECT_EQ(corner.nRise[1], 4);
    for (int c = 2; c < 7; ++c) EXPECT_EQ(corner.nRise[c], -1);
    // The row drops only on leaving an even column: 4 to 3 into column 1, still 3 into column 2,
    // then 2 into column 3.
    const int falling[7] = {4, 3, 3, 2, 2, 1, 1};
    for (int c = 0; c < 7; ++c) EXPECT_EQ(corner.nFall[c], falling[c]);
}

TEST(LaneGeometry, SlidesRotateTheWholeLaneWithWrap) {
    Calculate_GemMove g = geometry();
    // The rising diagonal through (0, 0) has seven cells; one step up-right.
    g.calculateMovePuzzleinfo(0, 0, ePUZZLE_DIRECTION_UPRIGHT, 1);
    ASSERT_EQ(g.movePuzzleInfoSize(), 7);
    for (int i = 0; i < 7; ++i) {
        const MovePuzzleInfo m = g.getMovePuzzleInfo(i);
        // The points carry cell indices, column in x and row in y, not pixels; small whole numbers
        // compare exactly as floats.
        EXPECT_EQ(m.ptFrom.x, static_cast<float>(i));
        EXPECT_EQ(m.ptTo.x, static_cast<float>((i + 1) % 7));
        EXPECT_EQ(m.bWrap, i == 6);
        EXPECT_EQ(m.nStep, 1);
    }
    // A column up by one: the top gem re-enters at the bottom.
    g.calculateMovePuzzleinfo(1, 2, ePUZZLE_DIRECTION_UP, 1);
    ASSERT_EQ(g.movePuzzleInfoSize(), 5);
    EXPECT_EQ(g.getMovePuzzleInfo(4).ptTo.y, 0.f);
    EXPECT_TRUE(g.getMovePuzzleInfo(4).bWrap);
    EXPECT_EQ(g.getMovePuzzleInfo(0).ptTo.y, 1.f);
    EXPECT_FALSE(g.getMovePuzzleInfo(0).bWrap);
    // Two down: rows 0 and 1 wrap to the top.
    g.calculateMovePuzzleinfo(1, 2, ePUZZLE_DIRECTION_DOWN, 2);
    // Row 0 lands on (0 - 2 + 5) % 5 = 3, while row 2 reaches row 0 without wrapping.
    EXPECT_EQ(g.getMovePuzzleInfo(0).ptTo.y, 3.f);
    EXPECT_TRUE(g.getMovePuzzleInfo(1).bWrap);
    EXPECT_FALSE(g.getMovePuzzleInfo(2).bWrap);
    // Off the board or an unknown direction: an empty list, and an empty record out of range.
    g.calculateMovePuzzleinfo(5, 0, ePUZZLE_DIRECTION_UP, 1);
    // Row 5 is one past the top. The list is emptied as well, so the five records of the previous
    // slide don't survive a refused one.
    EXPECT_EQ(g.movePuzzleInfoSize(), 0);
    g.calculateMovePuzzleinfo(0, 0, 7, 1);
    EXPECT_EQ(g.movePuzzleInfoSize(), 0);
    EXPECT_EQ(g.getMovePuzzleInfo(0).nStep, 0);
}

TEST(LaneGeometry, StepVectorsAreTheDifferencesOfNeighbouringCentres) {
    const Calculate_GemMove g = geometry();
    const float r = g.getR(), h = g.getH();
    // Indexed by direction value, with slot 0 as filler. All six steps have length H, since
    // √((3R)² + (H/2)²) = H.
    const engine::Point want[7] = {{0, 0},  {0, h},           {3 * r, h / 2}, {3 * r, -h / 2},
                                   {0, -h}, {-3 * r, -h / 2}, {-3 * r, h / 2}};
    for (int d = 1; d <= 6; ++d) {
        EXPECT_NEAR(g.getStepVector(d).x, want[d].x, 1e-3f) << d;
        EXPECT_NEAR(g.getStepVector(d).y, want[d].y, 1e-3f) << d;
    }
}

}  // namespace
