#pragma once
// The gems the player sees: the 7 x 5 grid of gem sprites with their textures, the cell centres
// and the layer they live on (the drag layer). The drag, combo and tutorial code read and change
// gems only through it. Cells are (column 0..6, screen row 0..4 from the bottom).
//
// A lazily created singleton, never destroyed. It does not own the sprites or the layer: the drag
// layer owns them and calls dropNodes when it goes, so no pointer outlives the battle layer.

#include "core/BattleRecords.h"
#include "engine/Types.h"

namespace engine {
class Node;
class Sprite;
class Texture2D;
}  // namespace engine
class PuzzleSprite;

class newPuzzleManager {
public:
    static constexpr int kCols = 7;
    static constexpr int kRows = 5;
    static constexpr int kTagGray = 13;

    static newPuzzleManager* getInstance();

    // Loads the nine gem textures and empties the grid.
    void initData();
    // Forgets every sprite, overlay and the board layer (the drag layer is going).
    void dropNodes();

    // The texture of an unmasked type 1..6 or 12..14; null otherwise.
    engine::Texture2D* getPuzzleTexture(int type) const;
    // A gem sprite for a cell record (masked type and count) on `layer` at z 5, stored in the
    // grid; false when the type has no texture or the cell is off the board.
    bool createPuzzleObject(engine::Node* layer, const stGemBoard& cell, int column, int row);
    // The same, removing a sprite already in the cell.
    bool replacePuzzleObject(engine::Node* layer, const stGemBoard& cell, int column, int row);
    void removePuzzleObject(int column, int row);
    void swapPuzzleObject(int c1, int r1, int c2, int r2);
    void pushPuzzleObject(PuzzleSprite* sprite, int column, int row);

    // Null for an empty cell or one off the board.
    PuzzleSprite* getPuzzleInfo(int column, int row) const;
    engine::Sprite* getPuzzleSprite(int column, int row) const;
    // The masked type; the masked 0 for an empty cell or one off the board.
    int getType(int column, int row) const;
    // Gives the cell's sprite a new type and count; nothing without a sprite.
    void changePuzzleObjectType(const stGemBoard& cell, int column, int row);

    void setPuzzlePos(int column, int row, const engine::Point& p);
    // The centre of a cell; a row above 4 extends the grid upward by H a row.
    engine::Point GetPuzzlePosbyIndex(int column, int row) const;
    void setPuzzleSize(float r, float h) {
        m_fR = r;
        m_fH = h;
    }
    float getR() const { return m_fR; }
    float getH() const { return m_fH; }
    void setPuzzleScale(float scale) { m_fScale = scale; }
    float getPuzzleScale() const { return m_fScale; }
    void setBoardLayer(engine::Node* layer) { m_pBoardLayer = layer; }
    engine::Node* getBoardLayer() const { return m_pBoardLayer; }

    // Shows the blocked-cell overlay on every cell whose flag is set, [column][screen row].
    void setGrayPuzzle(const bool (*grey)[kRows]);
    engine::Sprite* getGraySprite(int column, int row) const;

private:
    newPuzzleManager() = default;
    static bool isCell(int column, int row) {
        return column >= 0 && column < kCols && row >= 0 && row < kRows;
    }

    PuzzleSprite* m_pGrid[kCols][kRows] = {};
    engine::Texture2D* m_pTexture[9] = {};  // held by the texture cache
    float m_fScale = 1.f;
    engine::Node* m_pBoardLayer = nullptr;
    engine::Point m_ptCell[kCols][kRows];
    float m_fR = 0.f;
    float m_fH = 0.f;
    engine::Sprite* m_pGray[kCols][kRows] = {};
};
