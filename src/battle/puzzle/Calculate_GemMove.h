#pragma once
// The geometry of the gem board on screen: the board unit, the cell centres, which cell a touch
// point lies on, the three lanes through every cell and the gem moves of one lane slide. Pure
// arithmetic: the drag layer hands it the visible width and the gem picture's width and copies the
// results to the sprite manager.
//
// Cells here are (column 0..6 from the left, screen row 0..4 from the bottom); screen row s is
// board row 4 - s of the board model. Points are in the board layer's space.

#include <vector>

#include "engine/Types.h"

class PuzzleSprite;

enum ePUZZLE_DIRECTION : int {
    ePUZZLE_DIRECTION_NONE = 0,
    ePUZZLE_DIRECTION_UP = 1,
    ePUZZLE_DIRECTION_UPRIGHT = 2,
    ePUZZLE_DIRECTION_DOWNRIGHT = 3,
    ePUZZLE_DIRECTION_DOWN = 4,
    ePUZZLE_DIRECTION_DOWNLEFT = 5,
    ePUZZLE_DIRECTION_UPLEFT = 6,
};

// The lanes through one cell: per column the screen row of the rising and the falling diagonal's
// cell (-1 where the lane has none), and per screen row the vertical lane's column.
struct PuzzleLinkInfo {
    int nRise[7];
    int nFall[7];
    int nVert[5];
};

// One gem's move in a slide: from and to cell as (column, screen row).
struct MovePuzzleInfo {
    engine::Point ptFrom;
    engine::Point ptTo;
    int nStep = 0;
    bool bWrap = false;               // leaves one end of the lane and re-enters at the other
    PuzzleSprite* pSprite = nullptr;  // the gem at the from cell, filled by the drag layer
};

class Calculate_GemMove {
public:
    static constexpr int kCols = 7;
    static constexpr int kRows = 5;

    // Computes the unit, row pitch, gem size and scale (gemImageWidth <= 0: scale 1), the centres,
    // the step vectors and the lane table.
    void initData(float visibleWidth, float gemImageWidth);
    void InitPuzzleLinkInfo();

    float getR() const { return m_fR; }
    float getH() const { return m_fH; }
    float getGemSize() const { return m_fGemSize; }
    float getGemScale() const { return m_fGemScale; }

    // The cell under a point; column and row are -1 unless the result is true.
    bool ConvertTouchPointToArrayIndex(const engine::Point& p, int& column, int& row) const;
    // Within 2R of the cell's centre (false for a cell off the board).
    bool CalcDistPointAndCellPos(const engine::Point& p, int column, int row) const;
    // The same with the wide radius, (2R)^2 + 4 squared.
    bool calcuWideDistPointAndCellPos(const engine::Point& p, int column, int row) const;
    // True when p is not nearer to the first cell than to the second.
    bool CompareDistTwoCellPos(const engine::Point& p, int c1, int r1, int c2, int r2) const;
    // The slide carrying the held cell to the target, with its step count; 0 when the target is on
    // none of the held cell's lanes (or either cell is off the board).
    int ChangeGemArrayInfo(int& steps, int heldColumn, int heldRow, int targetColumn, int targetRow) const;
    // Rebuilds the move list for sliding the lane of `direction` through (column, row); nothing
    // for a cell off the board or an unknown direction.
    void calculateMovePuzzleinfo(int row, int column, int direction, int steps);
    int movePuzzleInfoSize() const { return static_cast<int>(m_vecMove.size()); }
    // A copy; an all-zero record outside the list.
    MovePuzzleInfo getMovePuzzleInfo(int index) const;
    void setMoveSprite(int index, PuzzleSprite* sprite);
    // Centre of a cell; (0, 0) off the board.
    engine::Point GetPuzzlePosbyIndex(int column, int row) const;
    // Offset between neighbouring centres in a direction 1..6; (0, 0) otherwise.
    engine::Point getStepVector(int direction) const;
    const PuzzleLinkInfo& getLinkInfo(int column, int row) const { return m_link[column][row]; }

    static bool isCell(int column, int row) {
        return column >= 0 && column < kCols && row >= 0 && row < kRows;
    }

private:
    int CalcHalfCellIdxY(float y) const;
    float distSq(const engine::Point& p, int column, int row) const;

    float m_fR = 0.f;
    float m_fTouchRadiusSq = 0.f;
    float m_fH = 0.f;
    float m_fGemSize = 0.f;
    float m_fGemScale = 1.f;
    engine::Point m_ptCell[kCols][kRows];
    engine::Point m_ptStep[7];
    PuzzleLinkInfo m_link[kCols][kRows] = {};
    std::vector<MovePuzzleInfo> m_vecMove;
};
