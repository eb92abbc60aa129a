#pragma once
// The rule engine of the 5 x 7 gem board: the starting board, matching of four or more equal gems,
// gravity and refill, bomb fuses and the special gems that enemy skills place. Draws nothing.
// Every operation loads the board from the game state, works on a private copy and stores it back;
// changes are reported as queue records in the game state (broken, moved, new and changed gems),
// which the combo layer turns into animations. Cells are (row, column), row 0 at the top, gravity
// toward row 4; odd columns sit half a row higher, so a cell has up to six neighbours.
// Lazily created, never destroyed; main thread only.

#include <vector>

#include "core/BattleRecords.h"
#include "engine/Types.h"

// Unmasked gem types. 12 and 13 name the ice and recolour placements; the model never writes them
// into a cell.
enum ePUZZLETYPE : int {
    ePUZZLETYPE_NONE = 0,
    ePUZZLETYPE_BLUE = 1,
    ePUZZLETYPE_RED = 2,
    ePUZZLETYPE_YELLOW = 3,
    ePUZZLETYPE_GREEN = 4,
    ePUZZLETYPE_PURPLE = 5,
    ePUZZLETYPE_TURN = 6,
    ePUZZLETYPE_ICE = 12,
    ePUZZLETYPE_CHANGEDROP = 13,
    ePUZZLETYPE_BOOM = 14,
};

class CalcLaneGemBoard {
public:
    static constexpr int kRows = 5;
    static constexpr int kCols = 7;

    static CalcLaneGemBoard* getInstance();

    // Fills all 35 cells with gems 1..6 (count 0) so that no two neighbours match, and stores the
    // board. Queues nothing.
    void createGemBoard();
    // Breaks every group of at least four equal gems (the group holding the cell where the move
    // ended first), lets the rest fall, refills and stores the board; true if anything broke.
    bool findBrokenGem();
    // Counts every bomb's fuse down by one and explodes those that reach 0; true if one exploded.
    bool fireBoom();
    // Places one special gem: kind 14 a bomb with fuse a, kind 12 ice of a..b layers, kind 13 a
    // recolour. Returns (column, row) of the changed cell, or (-1, -1) when nothing changed.
    engine::Point changeGemWithSpecialType(int kind, int a, int b);
    // The type of a new gem for a cell: a draw of 1..6 avoiding types that `limit` or more of the
    // cell's neighbours hold (unless all six are held).
    int createGemUseWeight(int row, int column, int limit);

    // Neighbour `index` (0..5) of a cell; false when it lies outside the board.
    bool getNeighbour(int row, int column, int index, int* outRow, int* outCol) const;

private:
    struct stCell {
        int nRow;
        int nCol;
    };
    struct stGroupGem {
        int nType;  // masked
        int nRow;
        int nCol;
    };

    CalcLaneGemBoard();

    void loadBoard();
    void storeBoard();
    bool isEmpty(int row, int column) const { return m_board[row][column].nType == 0; }
    int typeAt(int row, int column) const;  // unmasked
    // Flood fill from (row, column) with the search type, by the parity of the column.
    void recursiveGemFinder(int row, int column);
    void recursiveGemFinderForOdd(int row, int column);
    void recursiveGemFinderForEven(int row, int column);
    // Flood-fills from a cell and breaks the group when it is big enough.
    void collectAndBreak(int row, int column);
    void sendBrokenGemData();
    void markBrokenCells();
    void sendMovedGemData();
    void sendNewGemData();
    // A cell that is neither a bomb nor iced; false when the board has none or the draws give up.
    bool drawPlainCell(int* row, int* column);
    bool hasPlainCell() const;

    int m_nBreakThreshold = 4;
    int m_nRefillLimit = 1;
    stGemBoard m_board[kRows][kCols] = {};
    int m_nMark[kRows][kCols] = {};
    int m_nOddRow[6] = {};
    int m_nOddCol[6] = {};
    int m_nEvenRow[6] = {};
    int m_nEvenCol[6] = {};
    int m_nSearchType = 0;
    int m_nGroupNumber = 0;
    bool m_bBroken = false;
    std::vector<stCell> m_vecBrokenCell;
    std::vector<stGroupGem> m_vecGroup;
};
