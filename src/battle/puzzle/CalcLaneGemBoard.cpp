/*
 * Works out what happens to the hexagonal gem board: which groups break, what falls, what is
 * refilled, and how bombs and special gems change it. The public steps load the board from
 * GameDataMgr into m_board, change it there, push a record of each change and store it back.
 * Breaking, falling and refilling must run in that order, since they pass the affected cells on
 * through m_nMark. Types are kept masked in the board, and Common::getPuzzleType is used both to
 * mask and to unmask them.
 */
#include "battle/puzzle/CalcLaneGemBoard.h"

#include <utility>

#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "core/Rand48.h"
#include "engine/Lifetime.h"

namespace {

// The draws that look for a plain cell or a layer count within a range give up after this many
// tries: a board whose every gem is iced or a bomb, or a range that cannot be met, must not hang
// the battle.
constexpr int kMaxCellDraws = 10000;
constexpr int kMaxLayerDraws = 10000;
// Recolour: ten type draws per cell, then a new cell, at most this many cells.
constexpr int kRecolourTypeDraws = 10;
constexpr int kMaxRecolourCells = 200;

}  // namespace

CalcLaneGemBoard* CalcLaneGemBoard::getInstance() {
    static CalcLaneGemBoard* instance = nullptr;
    return engine::lifetime::single(instance, [] { return new CalcLaneGemBoard(); });
}

CalcLaneGemBoard::CalcLaneGemBoard() {
    // Four connected gems of a type break; a group of three stays.
    m_nBreakThreshold = 4;
    m_nRefillLimit = 1;
    Rand48::seedWithClock();
    // Odd columns sit half a row higher: their side neighbours are the row above and the same row.
    const int oddRow[6] = {-1, 1, -1, 0, 0, -1};
    const int oddCol[6] = {0, 0, -1, 1, -1, 1};
    const int evenRow[6] = {-1, 1, 0, 1, 1, 0};
    const int evenCol[6] = {0, 0, -1, 1, -1, 1};
    for (int i = 0; i < 6; ++i) {
        m_nOddRow[i] = oddRow[i];
        m_nOddCol[i] = oddCol[i];
        m_nEvenRow[i] = evenRow[i];
        m_nEvenCol[i] = evenCol[i];
    }
}

void CalcLaneGemBoard::loadBoard() { GameDataMgr::getInstance()->getGemBoard(m_board); }

void CalcLaneGemBoard::storeBoard() { GameDataMgr::getInstance()->setGemBoard(m_board); }

int CalcLaneGemBoard::typeAt(int row, int column) const {
    return Common::getPuzzleType(m_board[row][column].nType);
}

// The outputs are written only on success. Index 0 of a cell in row 0 leads to row -1 and gives
// false.
bool CalcLaneGemBoard::getNeighbour(int row, int column, int index, int* outRow, int* outCol) const {
    if (index < 0 || index > 5) return false;
    const bool odd = (column & 1) != 0;
    const int r = row + (odd ? m_nOddRow[index] : m_nEvenRow[index]);
    const int c = column + (odd ? m_nOddCol[index] : m_nEvenCol[index]);
    if (r < 0 || r >= kRows || c < 0 || c >= kCols) return false;
    *outRow = r;
    *outCol = c;
    return true;
}

// Draws a type from 1..6 that fewer than `limit` neighbours have. With limit 1 and neighbours 2, 2
// and 5, the result is one of 1, 3, 4 and 6. Empty cells and types above 6 do not count.
int CalcLaneGemBoard::createGemUseWeight(int row, int column, int limit) {
    // A limit below 1 would refuse every type and never end.
    if (limit < 1) limit = 1;
    int c = static_cast<int>(Rand48::lrand48() % 6) + 1;
    int held[7] = {};
    for (int i = 0; i < 6; ++i) {
        int r, k;
        if (!getNeighbour(row, column, i, &r, &k) || isEmpty(r, k)) continue;
        const int t = typeAt(r, k);
        if (t >= 0 && t <= 6) ++held[t];
    }
    bool allHeld = true;
    for (int t = 1; t <= 6; ++t) allHeld = allHeld && held[t] >= limit;
    // With limit 1 and six different neighbours no type would be free; lowering the counts from 1
    // to 0 frees them.
    if (allHeld) {
        for (int t = 1; t <= 6; ++t) --held[t];
    }
    // At most six neighbours: after the lowering above some type is always free.
    while (held[c] >= limit) c = static_cast<int>(Rand48::lrand48() % 6) + 1;
    return c;
}

void CalcLaneGemBoard::createGemBoard() {
    // Emptied first, so that gems of the board before do not count as neighbours while the new one
    // is filled row by row.
    for (auto& line : m_board)
        for (auto& cell : line) cell = stGemBoard{};
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kCols; ++col) {
            m_board[row][col].nType = Common::getPuzzleType(createGemUseWeight(row, col, 1));
            m_board[row][col].nCount = 0;
        }
    }
    storeBoard();
}

// Neighbouring columns have different parity, so the search changes between the two variants as it
// spreads sideways.
void CalcLaneGemBoard::recursiveGemFinder(int row, int column) {
    if (column & 1)
        recursiveGemFinderForOdd(row, column);
    else
        recursiveGemFinderForEven(row, column);
}

void CalcLaneGemBoard::recursiveGemFinderForOdd(int row, int column) {
    if (row < 0 || row >= kRows || column < 0 || column >= kCols) return;
    // An empty cell never forms a group (its raw 0 would also be a zero mark and loop forever).
    if (isEmpty(row, column)) return;
    // A marked cell is not entered again, which ends the recursion. The marks also last between
    // the searches of one findBrokenGem, so a group already looked at, broken or too small, is not
    // collected a second time.
    if (m_board[row][column].nType != m_nSearchType || m_nMark[row][column] != 0) return;
    m_nMark[row][column] = m_nSearchType;
    m_vecGroup.push_back({m_board[row][column].nType, row, column});
    for (int i = 0; i < 6; ++i) recursiveGemFinder(row + m_nOddRow[i], column + m_nOddCol[i]);
}

void CalcLaneGemBoard::recursiveGemFinderForEven(int row, int column) {
    if (row < 0 || row >= kRows || column < 0 || column >= kCols) return;
    if (isEmpty(row, column)) return;
    if (m_board[row][column].nType != m_nSearchType || m_nMark[row][column] != 0) return;
    m_nMark[row][column] = m_nSearchType;
    m_vecGroup.push_back({m_board[row][column].nType, row, column});
    for (int i = 0; i < 6; ++i) recursiveGemFinder(row + m_nEvenRow[i], column + m_nEvenCol[i]);
}

// Turns the collected group into records and empties the cells that are gone. A count of 0 gives
// -1 and the gem goes; a count of 2 gives 1 and the gem stays. Cells that stay are listed as
// broken too, but the later steps pass over them because they are not empty.
void CalcLaneGemBoard::sendBrokenGemData() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    for (const stGroupGem& g : m_vecGroup) {
        stGemBoard& cell = m_board[g.nRow][g.nCol];
        int remaining;
        if (Common::getPuzzleType(cell.nType) == ePUZZLETYPE_BOOM) {
            remaining = -1;
            cell = stGemBoard{};
        } else {
            remaining = cell.nCount - 1;
            // An iced gem stays as it is here; only the record carries the lost layer.
            if (remaining < 0) cell = stGemBoard{};
        }
        m_vecBrokenCell.push_back({g.nRow, g.nCol});
        gd->pushBrokenGem(stBrokenGem{g.nType, g.nRow, g.nCol, m_nGroupNumber, remaining});
    }
    ++m_nGroupNumber;
}

// Collects the group around one cell and breaks it if it is large enough. The list is cleared in
// either case, so the next search starts empty.
void CalcLaneGemBoard::collectAndBreak(int row, int column) {
    if (row < 0 || row >= kRows || column < 0 || column >= kCols) return;
    m_nSearchType = m_board[row][column].nType;
    recursiveGemFinder(row, column);
    if (static_cast<int>(m_vecGroup.size()) >= m_nBreakThreshold) {
        sendBrokenGemData();
        m_bBroken = true;
    }
    m_vecGroup.clear();
}

// From here on m_nMark no longer means "visited" but "broken", so the group searches have to be
// finished before this call.
void CalcLaneGemBoard::markBrokenCells() {
    for (auto& line : m_nMark)
        for (int& m : line) m = 0;
    const int mark = Common::getPuzzleType(1);
    for (const stCell& c : m_vecBrokenCell) m_nMark[c.nRow][c.nCol] = mark;
}

// Works up each column from the bottom; a broken, empty cell takes the nearest gem above it. The
// marks are swapped along with the gems, so the hole stays marked as it rises: with A, B and a
// hole from top to bottom, B drops, then A, and the top cell is left for sendNewGemData.
void CalcLaneGemBoard::sendMovedGemData() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    for (int col = 0; col < kCols; ++col) {
        for (int row = kRows - 1; row >= 0; --row) {
            if (m_nMark[row][col] == 0 || !isEmpty(row, col)) continue;
            for (int above = row - 1; above >= 0; --above) {
                if (isEmpty(above, col)) continue;
                std::swap(m_board[above][col], m_board[row][col]);
                std::swap(m_nMark[above][col], m_nMark[row][col]);
                gd->pushMovedGem(stMovedGem{above, col, row, col});
                break;
            }
        }
    }
}

void CalcLaneGemBoard::sendNewGemData() {
    GameDataMgr* gd = GameDataMgr::getInstance();
    Rand48::seedWithClock();
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kCols; ++col) {
            if (m_nMark[row][col] == 0 || !isEmpty(row, col)) continue;
            // Gems refilled a moment ago already count as neighbours here, so the new ones keep
            // apart from one another too.
            const int masked = Common::getPuzzleType(createGemUseWeight(row, col, m_nRefillLimit));
            m_board[row][col].nType = masked;
            m_board[row][col].nCount = 0;
            gd->pushNewGem(stNewGem{masked, row, col});
        }
    }
}

bool CalcLaneGemBoard::findBrokenGem() {
    m_nGroupNumber = 0;
    m_bBroken = false;
    for (auto& line : m_nMark)
        for (int& m : line) m = 0;
    m_vecBrokenCell.clear();
    m_vecGroup.clear();
    loadBoard();

    int finishRow = 0, finishCol = 0;
    GameDataMgr::getInstance()->getfinishPuzzleIndex(&finishRow, &finishCol);
    // The cell where the player's move ended goes first, so if its group breaks it gets group
    // number 0, ahead of those found by the scan.
    collectAndBreak(finishRow, finishCol);
    for (int row = 0; row < kRows; ++row)
        for (int col = 0; col < kCols; ++col) collectAndBreak(row, col);

    markBrokenCells();
    sendMovedGemData();
    sendNewGemData();
    storeBoard();
    return m_bBroken;
}

bool CalcLaneGemBoard::fireBoom() {
    loadBoard();
    bool exploded = false;
    const int maskedBoom = Common::getPuzzleType(ePUZZLETYPE_BOOM);
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kCols; ++col) {
            if (m_board[row][col].nType != maskedBoom) continue;
            // The count is the bomb's countdown, lowered once per call: a bomb with 3 goes off on
            // the third.
            m_board[row][col].nCount -= 1;
            if (m_board[row][col].nCount > 0) continue;
            exploded = true;
            m_vecGroup.clear();
            for (int i = 0; i < 6; ++i) {
                int r, k;
                if (!getNeighbour(row, col, i, &r, &k) || isEmpty(r, k)) continue;
                // A neighbouring bomb is left out, so an explosion does not set off others; they
                // follow their own countdown.
                if (m_board[r][k].nType == maskedBoom) continue;
                m_vecGroup.push_back({m_board[r][k].nType, r, k});
            }
            m_vecGroup.push_back({maskedBoom, row, col});
            m_nSearchType = maskedBoom;
            sendBrokenGemData();
            m_vecGroup.clear();
        }
    }
    markBrokenCells();
    sendMovedGemData();
    sendNewGemData();
    GameDataMgr* gd = GameDataMgr::getInstance();
    // Runs after the fall and the refill, so each bomb still on the board is reported at its final
    // place with its new count.
    for (int row = 0; row < kRows; ++row)
        for (int col = 0; col < kCols; ++col)
            if (m_board[row][col].nType == maskedBoom)
                gd->pushChangeGem(stChangeGem{maskedBoom, row, col, m_board[row][col].nCount});
    storeBoard();
    return exploded;
}

bool CalcLaneGemBoard::hasPlainCell() const {
    for (int row = 0; row < kRows; ++row)
        for (int col = 0; col < kCols; ++col)
            if (!isEmpty(row, col) && typeAt(row, col) <= 11 && m_board[row][col].nCount <= 0) return true;
    return false;
}

// Drawing cells at random until one fits gives each plain cell the same chance. The outputs stay
// untouched when no draw succeeds.
bool CalcLaneGemBoard::drawPlainCell(int* row, int* column) {
    for (int i = 0; i < kMaxCellDraws; ++i) {
        const int r = static_cast<int>(Rand48::lrand48() % kRows);
        const int c = static_cast<int>(Rand48::lrand48() % kCols);
        if (!isEmpty(r, c) && typeAt(r, c) <= 11 && m_board[r][c].nCount <= 0) {
            *row = r;
            *column = c;
            return true;
        }
    }
    return false;
}

// Changes one random plain gem and returns its place as (column, row), or (-1, -1) when nothing
// was changed. For a bomb `a` is the countdown, for ice `a` and `b` are the lowest and highest
// layer count, and a recolour uses neither.
engine::Point CalcLaneGemBoard::changeGemWithSpecialType(int kind, int a, int b) {
    const engine::Point none(-1.f, -1.f);
    loadBoard();
    bool anyGem = false;
    for (int row = 0; row < kRows && !anyGem; ++row)
        for (int col = 0; col < kCols && !anyGem; ++col) {
            const int t = typeAt(row, col);
            anyGem = !isEmpty(row, col) && t >= 1 && t <= 6;
        }
    // Without a gem of 1..6, or when every gem is iced or a bomb, no cell draw can succeed.
    if (!anyGem || !hasPlainCell()) {
        storeBoard();
        return none;
    }
    GameDataMgr* gd = GameDataMgr::getInstance();
    int row = -1, col = -1;
    switch (kind) {
        case ePUZZLETYPE_BOOM: {
            if (!drawPlainCell(&row, &col)) break;
            m_board[row][col].nType = Common::getPuzzleType(ePUZZLETYPE_BOOM);
            m_board[row][col].nCount = a;
            gd->pushChangeGem(stChangeGem{m_board[row][col].nType, row, col, a});
            break;
        }
        case ePUZZLETYPE_ICE: {
            // A range that no draw can meet (or a modulus of 0 or less) places nothing.
            if (a > b || b < 0) break;
            // Widened before the 1 is added, so the largest int for `b` does not overflow. With a
            // = 2 and b = 4 the draws run from 0 to 4 and those below 2 are repeated, leaving 2, 3
            // and 4 equally likely.
            const long long modulus = static_cast<long long>(b) + 1;
            long long n = -1;
            for (int i = 0; i < kMaxLayerDraws; ++i) {
                n = Rand48::lrand48() % modulus;
                if (n >= a) break;
            }
            if (n < a) break;
            if (!drawPlainCell(&row, &col)) {
                row = col = -1;
                break;
            }
            // The gem keeps its type; the layers are held in its count, which also stops it from
            // being a plain cell.
            m_board[row][col].nCount = static_cast<int>(n);
            gd->pushChangeGem(stChangeGem{m_board[row][col].nType, row, col, static_cast<int>(n)});
            break;
        }
        case ePUZZLETYPE_CHANGEDROP: {
            int newType = -1;
            for (int cell = 0; cell < kMaxRecolourCells && newType < 0; ++cell) {
                if (!drawPlainCell(&row, &col)) break;
                const int present = typeAt(row, col);
                for (int i = 0; i < kRecolourTypeDraws; ++i) {
                    // This avoids the neighbours' types but not the cell's own, so that one is
                    // compared here. If ten draws bring nothing new, another cell is tried.
                    const int t = createGemUseWeight(row, col, 1);
                    if (t != present) {
                        newType = t;
                        break;
                    }
                }
            }
            if (newType < 0) {
                // The last cell tried is still in row and col and would otherwise be returned as
                // changed.
                row = col = -1;
                break;
            }
            m_board[row][col].nType = Common::getPuzzleType(newType);
            m_board[row][col].nCount = 0;
            gd->pushChangeGem(stChangeGem{m_board[row][col].nType, row, col, 0});
            break;
        }
        default:
            break;
    }
    storeBoard();
    if (row < 0) return none;
    return engine::Point(static_cast<float>(col), static_cast<float>(row));
}
