#pragma once
// One combo of a move: a run of broken gems of one type as the board model queued them.

#include <vector>

#include "core/BattleRecords.h"
#include "engine/Types.h"

struct stPuzzle_ComboInfo {
    int nComboNumber = 0;
    int nType = 0;           // masked
    engine::Point ptCenter;  // middle of the bounding box of its gem sprites, board layer space
    int nCount = 0;
    std::vector<stBrokenGem> vecGems;  // rows already screen rows
};
