#pragma once
// The drag layer of the gem board: the gems, the larger copy of the held gem under the finger with
// the turn bar on it, and the lane slides. Owns the board geometry while it is on the scene; a
// child of the board layer at z 5. Cells are (column, screen row from the bottom).

#include <memory>
#include <vector>

#include "battle/puzzle/Calculate_GemMove.h"
#include "core/BattleRecords.h"
#include "engine/Layer.h"

class NewGemBoard;
class PuzzleSprite;
namespace engine {
class ProgressTimer;
class Sprite;
}  // namespace engine

class UI_MovePuzzle : public engine::Layer {
public:
    static constexpr float kSlideTime = 0.05f;
    static constexpr int kTagSlide = 31;

    static UI_MovePuzzle* create();
    const char* getTypeName() const override { return "UI_MovePuzzle"; }

    // With `first` the geometry is made and the owner stored; the held-gem copy and its turn bar
    // are made once; the slide state is reset.
    void dataInit(NewGemBoard* board, bool first);
    // A gem sprite for a stored cell at (column, screen row).
    bool puzzleCreateAndAdd(const stGemBoard& cell, int column, int row);

    // Touch steps, points in this layer's space. Start: true when a gem was picked up.
    bool puzzleTouchStart(const engine::Point& p);
    // A drag begun on a move: only after the previous drag ended and no sprite move runs.
    bool isPuzzleTouchStart(const engine::Point& p);
    // True when the finger reached another cell.
    bool puzzleTouchMove(const engine::Point& p);
    void puzzleTouchEnd(const engine::Point& p);

    void movePuzzleArray(int direction, int steps, int column, int row, float speed);
    void callBackMoveFinish(engine::Node* node);

    void startTurnProgress(float seconds);
    void endTurnProgress();
    // Hides the held-gem copy and gives the picked gem its full opacity back.
    void releaseHeldGem();

    bool isEnded() const { return m_bEnded; }
    bool isSliding() const { return m_bSliding; }
    int getAniCount() const { return m_nAniCount; }
    int getHeldColumn() const { return m_nHeldCell % 7; }
    int getHeldRow() const { return m_nHeldCell / 7; }
    const engine::Point& getLastPoint() const { return m_ptLast; }
    engine::Sprite* getHeldCopy() const { return m_pHeldCopy; }
    engine::ProgressTimer* getTurnBar() const { return m_pTurnBar; }
    Calculate_GemMove* getGemMove() const { return m_pGemMove.get(); }

    void visit() override;
    void onExit() override;

private:
    bool checkChangeClickPuzzle(const engine::Point& p, int* column, int* row);
    void swapPuzzleArray();
    void puzzleReviseMove();
    bool slideTo(int column, int row);

    bool m_bEnded = true;
    engine::Point m_ptLast;
    std::unique_ptr<Calculate_GemMove> m_pGemMove;
    engine::Sprite* m_pHeldCopy = nullptr;        // child
    int m_nHeldCell = 0;                          // column + 7 x screen row
    NewGemBoard* m_pBoard = nullptr;              // the parent
    std::vector<int> m_vecPending;                // cells crossed during a slide
    engine::ProgressTimer* m_pTurnBar = nullptr;  // child of the copy
    PuzzleSprite* m_pPicked = nullptr;            // a child; cleared when the drag ends
    bool m_bSliding = false;
    int m_nAniCount = 0;
};
