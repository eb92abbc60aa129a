/*
 * Turns a finger drag into lane shifts on the gem board. A touch start brings the sprites in line
 * with the stored board and picks a gem; touch moves turn the finger's cell into a slide of a
 * whole lane; the last sprite to arrive looks at the finger again and may start the next slide.
 * The manager's grid and the held cell change as a slide starts, so the pictures lag behind them
 * until it ends. The touch methods need the geometry that dataInit makes with `first` set, and
 * onExit drops it again.
 */
#include "battle/board/UI_MovePuzzle.h"

#include <algorithm>

#include "battle/board/NewGemBoard.h"
#include "battle/board/PuzzleSprite.h"
#include "battle/board/newPuzzleManager.h"
#include "core/GameDataMgr.h"
#include "core/Progressbar.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/GLView.h"
#include "engine/ProgressActions.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"

using namespace engine;

namespace {

constexpr float kHeldSnap = 15.f;
constexpr uint8_t kPickedOpacity = 75;
constexpr float kClipWidth = 712.f;
constexpr float kClipHeight = 616.f;

}  // namespace

UI_MovePuzzle* UI_MovePuzzle::create() {
    auto* layer = new UI_MovePuzzle();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

void UI_MovePuzzle::dataInit(NewGemBoard* board, bool first) {
    newPuzzleManager* gems = newPuzzleManager::getInstance();
    if (first) {
        // The geometry comes first: the manager takes R, H and every cell centre from it, and
        // createPuzzleObject places new gems by those centres.
        m_pGemMove = std::make_unique<Calculate_GemMove>();
        Texture2D* yellow = gems->getPuzzleTexture(3);
        const float width = Director::getInstance()->getVisibleSize().width;
        m_pGemMove->initData(width, yellow ? yellow->getContentSize().width : 0.f);
        gems->setPuzzleSize(m_pGemMove->getR(), m_pGemMove->getH());
        for (int c = 0; c < Calculate_GemMove::kCols; ++c)
            for (int s = 0; s < Calculate_GemMove::kRows; ++s)
                gems->setPuzzlePos(c, s, m_pGemMove->GetPuzzlePosbyIndex(c, s));
        m_pBoard = board;
    }
    const float scale = m_pGemMove ? m_pGemMove->getGemScale() : 1.f;
    if (!m_pHeldCopy) {
        if (Texture2D* texture = gems->getPuzzleTexture(3)) m_pHeldCopy = Sprite::createWithTexture(texture);
        if (m_pHeldCopy) {
            m_pHeldCopy->setScale(scale * 1.75f);
            m_pHeldCopy->setOpacity(175);
            m_pHeldCopy->setVisible(false);
            // Gems sit at z 5 of this layer, so z 10 keeps the copy in front of them.
            addChild(m_pHeldCopy, 10);
            Progressbar::CreateProgressbar(m_pTurnBar, "Images/mon_hp_bar_smalloutLine.png",
                                           "Images/mon_hp_bar_small.png");
            if (m_pTurnBar) {
                m_pTurnBar->setScale(0.85f);
                m_pTurnBar->setPosition(Point(47.f, 57.f));
                m_pTurnBar->setAnchorPoint(Point(0.5f, 0.f));
                m_pTurnBar->setVisible(false);
                // As a child of the copy the bar follows the finger, and it is drawn only while
                // the copy itself is visible.
                m_pHeldCopy->addChild(m_pTurnBar, 100);
            }
        }
    }
    gems->setPuzzleScale(scale);
    m_bSliding = false;
    m_nAniCount = 0;
    releaseHeldGem();
    m_vecPending.clear();
    m_bEnded = true;
}

bool UI_MovePuzzle::puzzleCreateAndAdd(const stGemBoard& cell, int column, int row) {
    return newPuzzleManager::getInstance()->createPuzzleObject(this, cell, column, row);
}

void UI_MovePuzzle::releaseHeldGem() {
    if (m_pHeldCopy) m_pHeldCopy->setVisible(false);
    if (m_pPicked) {
        m_pPicked->getImage()->setOpacity(255);
        m_pPicked->release();
        m_pPicked = nullptr;
    }
}

bool UI_MovePuzzle::puzzleTouchStart(const Point& p) {
    int column = -1, row = -1;
    // During a slide the grid already names the new cells while the sprites are still between
    // them, so a pick is refused.
    if (!m_pGemMove || m_bSliding || !m_pGemMove->ConvertTouchPointToArrayIndex(p, column, row)) return false;
    newPuzzleManager* gems = newPuzzleManager::getInstance();
    PuzzleSprite* gem = gems->getPuzzleInfo(column, row);
    if (!gem) return false;
    m_ptLast = p;
    // Board skills change the stored board while no drag runs: the sprites catch up first.
    stGemBoard board[5][7];
    GameDataMgr::getInstance()->getGemBoard(board);
    // Stored rows count from the top and screen rows from the bottom: stored row 0 goes to screen
    // row 4, stored row 4 to screen row 0.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 7; ++c) gems->changePuzzleObjectType(board[r][c], c, 4 - r);

    const Point centre = m_pGemMove->GetPuzzlePosbyIndex(column, row);
    if (m_pHeldCopy) {
        // Within 15 points the copy sits on the cell centre; further out it goes three quarters of
        // the way to the finger. With the finger 40 points right of the centre the copy lands 30
        // points right of it.
        m_pHeldCopy->setPosition(p.getDistance(centre) <= kHeldSnap ? centre : p - (p - centre) * 0.25f);
        m_pHeldCopy->setVisible(true);
        if (Texture2D* texture = gems->getPuzzleTexture(Common::getPuzzleType(gem->getType()))) {
            m_pHeldCopy->setTexture(texture);
            m_pHeldCopy->setTextureRect(Rect(Point(0.f, 0.f), texture->getContentSize()));
        }
    }
    // Gives back a gem still held from an earlier drag before m_pPicked is overwritten, or its
    // extra reference would be lost. The call also hides the copy, hence the second setVisible.
    releaseHeldGem();
    if (m_pHeldCopy) m_pHeldCopy->setVisible(true);
    // Column 3, row 2 becomes 17, and 17 % 7 and 17 / 7 give the 3 and the 2 back.
    m_nHeldCell = column + 7 * row;
    m_pPicked = gem;
    // This reference keeps the gem valid if it is taken off the layer during the drag;
    // releaseHeldGem gives it back.
    m_pPicked->retain();
    m_pPicked->getImage()->setOpacity(kPickedOpacity);
    m_bEnded = false;
    m_vecPending.clear();
    return true;
}

bool UI_MovePuzzle::isPuzzleTouchStart(const Point& p) {
    if (!m_bEnded || m_nAniCount != 0) return false;
    return puzzleTouchStart(p);
}

bool UI_MovePuzzle::puzzleTouchMove(const Point& p) {
    int column = -1, row = -1;
    if (!m_pGemMove || !m_pGemMove->ConvertTouchPointToArrayIndex(p, column, row)) return false;
    m_ptLast = p;
    if (m_pHeldCopy) m_pHeldCopy->setPosition(p);
    if (m_bSliding) {
        // A lane cannot shift while another slide runs, so the cell is only noted;
        // puzzleReviseMove may fall back on it when the slide ends.
        m_vecPending.push_back(column + 7 * row);
        return false;
    }
    if (column + 7 * row == m_nHeldCell) {
        m_vecPending.clear();
        return false;
    }
    // An undecided spot near a seam still counts as another cell reached, but nothing slides.
    if (!checkChangeClickPuzzle(p, &column, &row)) return true;
    slideTo(column, row);
    return true;
}

bool UI_MovePuzzle::checkChangeClickPuzzle(const Point& p, int* column, int* row) {
    const int heldColumn = getHeldColumn(), heldRow = getHeldRow();
    // Decides which cell a finger outside the held column means, and may rewrite the target.
    // Without a column change, or close enough to the target's centre, the target stands; with H
    // at 100 that is within 35 points.
    if (*column == heldColumn) return true;
    const Point centre = m_pGemMove->GetPuzzlePosbyIndex(*column, *row);
    if (p.getDistance(centre) <= m_pGemMove->getH() * 0.5f - 15.f) return true;
    // Near the seam of two columns the finger is taken to mean the held column's next cell.
    const bool sameRow = *row == heldRow;
    // Neighbouring columns are offset by half a cell, so the parity of the held column tells which
    // side the target lies on. From column 3, row 2, a target at (4, 2) turns into (3, 1) and one
    // at (4, 3) into (3, 3); from column 2, row 2, a target at (3, 2) turns into (2, 3).
    const bool lower = (heldColumn & 1) ? sameRow : !sameRow;
    const int nextRow = lower ? heldRow - 1 : heldRow + 1;
    if (!m_pGemMove->calcuWideDistPointAndCellPos(p, heldColumn, nextRow)) return false;
    *column = heldColumn;
    *row = nextRow;
    return true;
}

bool UI_MovePuzzle::slideTo(int column, int row) {
    int steps = 0;
    const int direction = m_pGemMove->ChangeGemArrayInfo(steps, getHeldColumn(), getHeldRow(), column, row);
    if (direction == ePUZZLE_DIRECTION_NONE) return false;
    movePuzzleArray(direction, steps, getHeldColumn(), getHeldRow(), 1.f);
    return true;
}

void UI_MovePuzzle::movePuzzleArray(int direction, int steps, int column, int row, float speed) {
    if (m_bSliding || !m_pGemMove) return;
    // Takes the row before the column, unlike the other geometry calls here.
    m_pGemMove->calculateMovePuzzleinfo(row, column, direction, steps);
    const int count = m_pGemMove->movePuzzleInfoSize();
    if (count <= 1) return;
    newPuzzleManager* gems = newPuzzleManager::getInstance();
    m_bSliding = true;
    m_nAniCount = 0;
    const Point step = m_pGemMove->getStepVector(direction) * static_cast<float>(steps);
    // `speed` stretches the time: 1 gives 0.05 seconds, 2 gives 0.1, so a larger value is a slower
    // slide.
    const float time = kSlideTime * speed;
    for (int i = 0; i < count; ++i) {
        const MovePuzzleInfo move = m_pGemMove->getMovePuzzleInfo(i);
        const int fc = static_cast<int>(move.ptFrom.x), fr = static_cast<int>(move.ptFrom.y);
        const int tc = static_cast<int>(move.ptTo.x), tr = static_cast<int>(move.ptTo.y);
        PuzzleSprite* gem = gems->getPuzzleInfo(fc, fr);
        // The sprite is noted in the move entry before the grid changes, empty cells included,
        // because swapPuzzleArray writes the grid from these entries.
        m_pGemMove->setMoveSprite(i, gem);
        if (!gem) continue;
        Sprite* image = gem->getImage();
        const Point from = m_pGemMove->GetPuzzlePosbyIndex(fc, fr);
        const Point to = m_pGemMove->GetPuzzlePosbyIndex(tc, tr);
        image->stopActionByTag(kTagSlide);
        if (move.bWrap) {
            // The gem leaves at one edge while a copy of it runs out; it comes in at the other.
            if (Sprite* ghost = Sprite::createWithTexture(image->getTexture())) {
                ghost->setScale(image->getScale());
                ghost->setPosition(from);
                gem->addChild(ghost, image->getZOrder());
                ghost->runAction(Sequence::create(MoveTo::create(time, from + step), RemoveSelf::create()));
            }
            // Starting one full shift before its target, the wrapped gem covers the same distance
            // in the same time as the rest of the lane.
            image->setPosition(to - step);
        } else {
            image->setPosition(from);
        }
        Action* slide = image->runAction(
            Sequence::create(MoveTo::create(time, to),
                             CallFuncN::create(this, callfuncN_selector(UI_MovePuzzle::callBackMoveFinish))));
        if (slide) slide->setTag(kTagSlide);
        ++m_nAniCount;
    }
    swapPuzzleArray();
    // With no gem in the lane no callback will come, so the flag must be cleared here or the board
    // would stay locked.
    if (m_nAniCount == 0) m_bSliding = false;
}

void UI_MovePuzzle::swapPuzzleArray() {
    newPuzzleManager* gems = newPuzzleManager::getInstance();
    const int count = m_pGemMove->movePuzzleInfoSize();
    // The new place is kept aside until the loop ends. With entries 17 to 18 and 18 to 19, writing
    // m_nHeldCell at once would make the second entry match too and leave 19 instead of 18.
    int held = m_nHeldCell;
    for (int i = 0; i < count; ++i) {
        const MovePuzzleInfo move = m_pGemMove->getMovePuzzleInfo(i);
        const int fc = static_cast<int>(move.ptFrom.x), fr = static_cast<int>(move.ptFrom.y);
        const int tc = static_cast<int>(move.ptTo.x), tr = static_cast<int>(move.ptTo.y);
        gems->pushPuzzleObject(move.pSprite, tc, tr);
        if (fc + 7 * fr == m_nHeldCell) held = tc + 7 * tr;
    }
    m_nHeldCell = held;
}

void UI_MovePuzzle::callBackMoveFinish(Node* node) {
    (void)node;
    // Runs once per sliding gem. With five gems the first four calls count 5 down to 1 and the
    // fifth goes on.
    if (m_nAniCount >= 2) {
        --m_nAniCount;
        return;
    }
    m_nAniCount = 0;
    // Must be cleared before the revision, which returns at once while a slide is marked. If the
    // revision starts another slide, the count is above 0 again and the board hears of the end
    // only after that one.
    m_bSliding = false;
    puzzleReviseMove();
    if (m_bEnded && m_nAniCount == 0 && m_pBoard) m_pBoard->puzzleMoveEnd(false);
}

void UI_MovePuzzle::puzzleReviseMove() {
    int column = -1, row = -1;
    if (!m_pGemMove || m_bSliding || !m_pGemMove->ConvertTouchPointToArrayIndex(m_ptLast, column, row))
        return;
    if (column + 7 * row == m_nHeldCell) return;
    // The finger is in another cell but still counts as near the held one, so no further shift is
    // made.
    if (m_pGemMove->calcuWideDistPointAndCellPos(m_ptLast, getHeldColumn(), getHeldRow())) {
        m_vecPending.clear();
        return;
    }
    if (!slideTo(column, row)) {
        // When no lane leads straight to the finger's cell, the crossed cells are tried from the
        // newest back until one gives a direction.
        for (auto it = m_vecPending.rbegin(); it != m_vecPending.rend(); ++it)
            if (slideTo(*it % 7, *it / 7)) break;
    }
    m_vecPending.clear();
}

void UI_MovePuzzle::puzzleTouchEnd(const Point& p) {
    // A running slide is not cut short: its last callback still follows this point once and then
    // tells the board.
    m_ptLast = p;
    m_bEnded = true;
}

void UI_MovePuzzle::startTurnProgress(float seconds) {
    if (!m_pTurnBar) return;
    m_pTurnBar->stopAllActions();
    m_pTurnBar->setPercentage(100.f);
    m_pTurnBar->setVisible(true);
    // The bar runs 7 percent longer than the given time: for 10 seconds it takes 10.7, so about
    // 6.5 percent is left when the 10 seconds are over.
    m_pTurnBar->runAction(ProgressFromTo::create(seconds * 1.07f, 100.f, 0.f));
}

void UI_MovePuzzle::endTurnProgress() {
    if (!m_pTurnBar) return;
    m_pTurnBar->stopAllActions();  // a hidden bar need not run down
    m_pTurnBar->setVisible(false);
}

void UI_MovePuzzle::visit() {
    if (!isVisible()) return;
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view) {
        Layer::visit();
        return;
    }
    // The scissor works in world space, so the layer's position goes through its parent first.
    const Point origin = parent_ ? parent_->convertToWorldSpace(getPosition() + Point(3.f, 0.f))
                                 : getPosition() + Point(3.f, 0.f);
    Rect clip(origin, Size(kClipWidth, kClipHeight));
    const bool outerOn = view->isScissorEnabled();
    const Rect outer = view->getScissorRect();
    if (outerOn) {
        const float x0 = std::max(clip.getMinX(), outer.getMinX()),
                    y0 = std::max(clip.getMinY(), outer.getMinY());
        const float x1 = std::min(clip.getMaxX(), outer.getMaxX()),
                    y1 = std::min(clip.getMaxY(), outer.getMaxY());
        // Clipping must not reach past a rectangle set further out, so the two are intersected: 3
        // to 715 within 0 to 600 leaves 3 to 600. Without an overlap the size becomes 0, not
        // negative.
        clip = Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
    }
    view->setScissorInPoints(clip);
    Layer::visit();
    if (outerOn)
        view->setScissorInPoints(outer);
    else
        view->disableScissor();
}

void UI_MovePuzzle::onExit() {
    // Done while the layer still has its children. With the geometry gone afterwards, later touch
    // starts and moves return false.
    releaseHeldGem();
    m_pGemMove.reset();
    // The sprite manager must not keep this layer's gems past it.
    if (newPuzzleManager::getInstance()->getBoardLayer() == this)
        newPuzzleManager::getInstance()->dropNodes();
    Layer::onExit();
}
