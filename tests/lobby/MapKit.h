#pragma once
// World-map and star-reward rows for the lobby tests: pieces of one picture size with ten stage
// slots each (the last one right of x = 560), and star-reward steps, put straight into TableMgr.

#include <string>

#include "core/TableMgr.h"
#include "ui/WidgetKit.h"

namespace mapkit {

inline constexpr const char* kPiece = "Images/test/map_piece.png";
inline constexpr const char* kOverlay = "Images/test/map_over.png";
inline constexpr float kPieceHeight = 1200.f;

// Manifest lines for the pieces.
inline std::string manifestLines() {
    return std::string(kPiece) + "\timage\t720x1200\n" + kOverlay + "\timage\t720x1200\n";
}

// Slot i of every piece.
inline engine::Point slot(int i) {
    return engine::Point(80.f + 55.f * static_cast<float>(i), 300.f + 90.f * static_cast<float>(i));
}

inline void putPieces(int count) {
    auto& map = TableMgr::getInstance()->m_mapWorldMap;
    for (int p = 1; p <= count; ++p) {
        TB_WORLDMAP* row = uikit::putRow(map, p);
        uikit::setText(row->szImage1, kPiece);
        uikit::setText(row->szImage2, kOverlay);
        float flat[20];
        for (int i = 0; i < 10; ++i) {
            flat[2 * i] = slot(i).x;
            flat[2 * i + 1] = slot(i).y;
        }
        for (int k = 0; k < 10; ++k) {
            row->fPosA[k] = flat[k];
            row->fPosB[k] = flat[10 + k];
        }
    }
}

// Step `step`: `stars` stars up to the total `threshold`, a reward of `kind`.
inline void putStarStep(int step, int stars, int threshold, int kind, int amount = 5) {
    TB_STARSTORE* row = uikit::putRow(TableMgr::getInstance()->m_mapStarStore, step);
    row->nStar[2] = stars;
    row->nStar[3] = threshold;
    row->nRewardKind = kind;
    row->nRewardAmount = amount;
    uikit::setText(row->szText7, "Reward title");
    uikit::setText(row->szText8, "Reward description");
}

}  // namespace mapkit
