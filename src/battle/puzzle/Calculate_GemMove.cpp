/*
 * Turns touch points into board cells and cell pairs into lane slides, on a hexagon layout.
 * initData must run first: it fills the centre, step and lane tables that the other methods read.
 * A touch becomes a cell in ConvertTouchPointToArrayIndex, ChangeGemArrayInfo turns held and
 * target cell into a direction and step count, and calculateMovePuzzleinfo expands these into one
 * move per gem of the lane.
 */
#include "battle/puzzle/Calculate_GemMove.h"

#include <cmath>

using engine::Point;

namespace {

constexpr double kSqrt3 = 1.732050807569153;

// Half-row index of a cell centre: 2s + 1 for an even column, 2s + 2 for an odd one.
int halfRowOf(int column, int row) { return 2 * row + 1 + (column & 1); }

// The screen row of the cell of `column` at half-row index y, or -1.
int rowAtHalfRow(int column, int y) {
    // Undoes halfRowOf: column 1 at index 4 gives 2, so row 1; column 0 at index 4 gives the odd
    // value 3 and has no centre there.
    const int twice = y - 1 - (column & 1);
    if (twice < 0 || (twice & 1)) return -1;
    const int row = twice / 2;
    return row < Calculate_GemMove::kRows ? row : -1;
}

}  // namespace

// A visible width of 679 gives R = 30: columns 90 apart, rows about 103.9, touch radius 60, gem
// size 100.8. The centres must be filled before the step vectors, which are differences of them.
void Calculate_GemMove::initData(float visibleWidth, float gemImageWidth) {
    const double r = (static_cast<double>(visibleWidth) - 19.0) / 22.0;
    m_fR = static_cast<float>(r);
    m_fTouchRadiusSq = (2.f * m_fR) * (2.f * m_fR);
    m_fH = static_cast<float>(2.0 * kSqrt3 * static_cast<double>(m_fR));
    m_fGemSize = 4.f * m_fR * 0.84f;
    m_fGemScale = gemImageWidth > 0.f ? m_fGemSize / gemImageWidth : 1.f;

    for (int c = 0; c < kCols; ++c) {
        for (int s = 0; s < kRows; ++s) {
            const float x = 3.f * m_fR * static_cast<float>(c) + 9.5f + 2.f * m_fR - 1.f;
            const float y = (c & 1) ? (static_cast<float>(s) + 1.f) * m_fH + 7.f
                                    : (static_cast<float>(s) + 0.5f) * m_fH + 7.f;
            m_ptCell[c][s] = Point(x, y);
        }
    }
    m_ptStep[0] = Point(0.f, 0.f);
    m_ptStep[ePUZZLE_DIRECTION_UP] = m_ptCell[0][1] - m_ptCell[0][0];
    m_ptStep[ePUZZLE_DIRECTION_UPRIGHT] = m_ptCell[1][0] - m_ptCell[0][0];
    m_ptStep[ePUZZLE_DIRECTION_DOWNRIGHT] = m_ptCell[2][0] - m_ptCell[1][0];
    for (int d = 1; d <= 3; ++d) m_ptStep[d + 3] = Point(0.f, 0.f) - m_ptStep[d];
    InitPuzzleLinkInfo();
}

// One column sideways moves a diagonal by one half row. From cell (0, 0), index 1, the rising lane
// meets column 1 at index 2 (row 0) and column 2 at index 3 (row 1); the falling lane drops below
// the board and gets -1.
void Calculate_GemMove::InitPuzzleLinkInfo() {
    for (int c = 0; c < kCols; ++c) {
        for (int s = 0; s < kRows; ++s) {
            PuzzleLinkInfo& link = m_link[c][s];
            const int y = halfRowOf(c, s);
            for (int c2 = 0; c2 < kCols; ++c2) {
                link.nRise[c2] = rowAtHalfRow(c2, y + (c2 - c));
                link.nFall[c2] = rowAtHalfRow(c2, y - (c2 - c));
            }
            for (int s2 = 0; s2 < kRows; ++s2) link.nVert[s2] = c;
        }
    }
}

// Counts half-row bands upward from y = 7. Points below the board also land in band 0 and those
// above it in 11, so the caller must still check. Row s covers bands 2s and 2s + 1 in an even
// column, 2s + 1 and 2s + 2 in an odd one.
int Calculate_GemMove::CalcHalfCellIdxY(float y) const {
    if (m_fH <= 0.f) return 0;
    const float u = (y - 7.f) / m_fH;
    const float h = std::floor(2.f * u);
    if (!(h > 0.f)) return 0;  // also NaN
    return h >= 11.f ? 11 : static_cast<int>(h);
}

float Calculate_GemMove::distSq(const Point& p, int column, int row) const {
    const Point d = p - m_ptCell[column][row];
    return d.x * d.x + d.y * d.y;
}

bool Calculate_GemMove::CalcDistPointAndCellPos(const Point& p, int column, int row) const {
    return isCell(column, row) && distSq(p, column, row) <= m_fTouchRadiusSq;
}

bool Calculate_GemMove::calcuWideDistPointAndCellPos(const Point& p, int column, int row) const {
    return isCell(column, row) && distSq(p, column, row) <= m_fTouchRadiusSq + 4.f;
}

bool Calculate_GemMove::CompareDistTwoCellPos(const Point& p, int c1, int r1, int c2, int r2) const {
    if (!isCell(c1, r1)) return true;
    if (!isCell(c2, r2)) return false;
    return distSq(p, c1, r1) >= distSq(p, c2, r2);
}

bool Calculate_GemMove::ConvertTouchPointToArrayIndex(const Point& p, int& column, int& row) const {
    column = -1;
    row = -1;
    if (!(p.x >= 6.5f) || m_fR <= 0.f) return false;
    const float q = p.x / m_fR;
    if (!(q < 1e6f)) return false;
    // Columns stand 3R apart but cells are 4R wide, so the first of a column's three R-wide strips
    // also holds the right tip of the column before. Strip 7 gives d = 2, remainder 1: column 2
    // alone.
    const int t = static_cast<int>(q);
    const int d = t / 3;
    const int h = CalcHalfCellIdxY(p.y);
    int c = -1, r = -1;
    // Picks the nearer of two cells, ties to the second.
    auto nearer = [&](int c1, int r1, int c2, int r2) {
        if (CompareDistTwoCellPos(p, c1, r1, c2, r2)) {
            c = c2, r = r2;
        } else {
            c = c1, r = r1;
        }
    };
    // A cell taken only when the point lies within 2R of `check`.
    auto within = [&](int checkC, int checkR, int cellC, int cellR) {
        if (CalcDistPointAndCellPos(p, checkC, checkR)) c = cellC, r = cellR;
    };

    if (t % 3 != 0) {
        // Only column d covers this part of the band.
        if (d & 1) {
            if (h == 0) return false;
            within(d, (h - 1) / 2, d, (h - 1) / 2);
        } else if (h == 0) {
            within(d, 0, d, 0);
        } else {
            // No distance test here: bands 10 and 11 give row 5, which the isCell test at the end
            // turns away.
            c = d, r = h / 2;
        }
    } else if (d == 0) {
        within(0, h / 2, 0, h / 2);
    } else if (d >= 7) {
        within(6, h / 2, 6, h / 2);
    } else if (d & 1) {
        // The left neighbour is an even column. Odd bands pair equal rows: band 3 compares row 1
        // with row 1. In even bands the right cell is one row lower: band 4 compares row 2 with
        // row 1.
        const int e = h / 2;
        if (h & 1)
            nearer(d - 1, e, d, e);
        else if (h == 0)
            within(d, 0, d - 1, 0);
        else if (h == 10)
            within(d, 4, d, 4);
        else
            nearer(d - 1, e, d, e - 1);
    } else {
        // Now the left neighbour is the odd column, so in even bands the right cell is one row
        // higher: band 4 gives e = 1 and compares row 1 with row 2.
        const int e = (h - 1) / 2;
        if ((h & 1) && h != 9)
            nearer(d - 1, e, d, e);
        else if (h == 0)
            within(d, 0, d, 0);
        else if (h == 9 || h == 10)
            within(d, 4, d - 1, 4);
        else
            nearer(d - 1, e, d, e + 1);
    }
    if (!isCell(c, r)) return false;
    column = c;
    row = r;
    return true;
}

int Calculate_GemMove::ChangeGemArrayInfo(int& steps, int heldColumn, int heldRow, int targetColumn,
                                          int targetRow) const {
    steps = 0;
    if (!isCell(heldColumn, heldRow) || !isCell(targetColumn, targetRow)) return ePUZZLE_DIRECTION_NONE;
    const PuzzleLinkInfo& link = m_link[heldColumn][heldRow];
    if (link.nVert[targetRow] == targetColumn && targetColumn == heldColumn && targetRow != heldRow) {
        steps = std::abs(targetRow - heldRow);
        return targetRow > heldRow ? ePUZZLE_DIRECTION_UP : ePUZZLE_DIRECTION_DOWN;
    }
    if (targetColumn == heldColumn) return ePUZZLE_DIRECTION_NONE;
    // A diagonal has one cell per column, so the column distance is the step count: (0, 0) to (2,
    // 1) lies on the rising lane, UPRIGHT by 2.
    steps = std::abs(targetColumn - heldColumn);
    if (link.nRise[targetColumn] == targetRow)
        return targetColumn > heldColumn ? ePUZZLE_DIRECTION_UPRIGHT : ePUZZLE_DIRECTION_DOWNLEFT;
    if (link.nFall[targetColumn] == targetRow)
        return targetColumn > heldColumn ? ePUZZLE_DIRECTION_DOWNRIGHT : ePUZZLE_DIRECTION_UPLEFT;
    steps = 0;
    return ePUZZLE_DIRECTION_NONE;
}

void Calculate_GemMove::calculateMovePuzzleinfo(int row, int column, int direction, int steps) {
    // Cleared before the checks, so a refused call leaves an empty list, not the previous slide.
    m_vecMove.clear();
    if (!isCell(column, row) || direction < 1 || direction > 6) return;
    const PuzzleLinkInfo& link = m_link[column][row];
    // The lane's cells in column order (diagonals) or row order (vertical).
    std::vector<Point> lane;
    if (direction == ePUZZLE_DIRECTION_UP || direction == ePUZZLE_DIRECTION_DOWN) {
        for (int s = 0; s < kRows; ++s)
            lane.emplace_back(static_cast<float>(link.nVert[s]), static_cast<float>(s));
    } else {
        const bool rising = direction == ePUZZLE_DIRECTION_UPRIGHT || direction == ePUZZLE_DIRECTION_DOWNLEFT;
        const int* rows = rising ? link.nRise : link.nFall;
        for (int c = 0; c < kCols; ++c)
            if (rows[c] >= 0) lane.emplace_back(static_cast<float>(c), static_cast<float>(rows[c]));
    }
    const int k = static_cast<int>(lane.size());
    const bool forward = direction <= ePUZZLE_DIRECTION_DOWNRIGHT;
    // The second modulo lifts negative remainders into 0..k-1. In a lane of five, DOWN by 1 gives
    // shift 4: the gem at index 0 goes to index 4, and its raw position -1 marks the wrap. k is at
    // least 1, as the lane contains the cell itself.
    const int shift = ((forward ? steps : -steps) % k + k) % k;
    for (int p = 0; p < k; ++p) {
        const int raw = forward ? p + steps : p - steps;
        MovePuzzleInfo move;
        move.ptFrom = lane[p];
        move.ptTo = lane[(p + shift) % k];
        move.nStep = steps;
        move.bWrap = raw < 0 || raw >= k;
        m_vecMove.push_back(move);
    }
}

MovePuzzleInfo Calculate_GemMove::getMovePuzzleInfo(int index) const {
    if (index < 0 || index >= movePuzzleInfoSize()) return MovePuzzleInfo{};
    return m_vecMove[index];
}

// Call after calculateMovePuzzleinfo; a rebuild starts its records with a null sprite.
void Calculate_GemMove::setMoveSprite(int index, PuzzleSprite* sprite) {
    if (index >= 0 && index < movePuzzleInfoSize()) m_vecMove[index].pSprite = sprite;
}

Point Calculate_GemMove::GetPuzzlePosbyIndex(int column, int row) const {
    return isCell(column, row) ? m_ptCell[column][row] : Point(0.f, 0.f);
}

Point Calculate_GemMove::getStepVector(int direction) const {
    return direction >= 1 && direction <= 6 ? m_ptStep[direction] : Point(0.f, 0.f);
}
