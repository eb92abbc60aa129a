// The board's tutorial aids (fixed boards, the finger, guide arrows, highlights, the goal check)
// and the continue offer after a defeat.

#include <algorithm>
#include <cmath>

#include "battle/board/NewGemBoard.h"
#include "battle/board/PuzzleSprite.h"
#include "battle/board/UI_ComboPuzzle.h"
#include "battle/board/UI_MovePuzzle.h"
#include "battle/board/newPuzzleManager.h"
#include "battle/puzzle/CalcLaneGemBoard.h"
#include "battle/scene/Tutorial_Battle.h"
#include "core/GameDataMgr.h"
#include "core/IBattleLayer.h"
#include "core/TableMgr.h"
#include "engine/Actions.h"
#include "engine/Sprite.h"
#include "ui/widgets/CustomPopup.h"

using namespace engine;

namespace {

constexpr float kFingerStep = 0.5f;
constexpr double kPi = 3.14159265358979323846;

// Packs the step number into the pointer itself, so nothing is allocated or freed.
// callbackTutorialFinger unpacks it with the same casts in reverse.
void* stepData(int step) { return reinterpret_cast<void*>(static_cast<intptr_t>(step)); }

}  // namespace

// Replaces all 35 gems with a fixed layout. The rows run in opposite directions in the two arrays:
// `types` is [column][screen row], while the stored board is [4 - screen row][column], so
// types[2][0] lands in board[4][2]. The sprites are made with the screen row. Nothing changes when
// `types` or the drag layer is null.
void NewGemBoard::refreshGemboard(const int (*types)[5]) {
    if (!types || !m_pMovePuzzle) return;
    newPuzzleManager* gems = newPuzzleManager::getInstance();
    stGemBoard board[5][7] = {};
    for (int c = 0; c < 7; ++c) {
        for (int s = 0; s < 5; ++s) {
            const stGemBoard cell{Common::getPuzzleType(types[c][s]), 0};
            // The old gem leaves the cell before the new one is made for the same column and row.
            gems->removePuzzleObject(c, s);
            m_pMovePuzzle->puzzleCreateAndAdd(cell, c, s);
            board[4 - s][c] = cell;
        }
    }
    m_pMovePuzzle->dataInit(this, false);
    // Stored only once the whole array is filled, so the game data never holds a half-built
    // tutorial board.
    GameDataMgr::getInstance()->setGemBoard(board);
}

// A missing combo layer counts as not blocking, so the tutorial may go on.
bool NewGemBoard::isNextTutorialStage() { return !m_pComboPuzzle || !m_pComboPuzzle->isBlocking(); }

// True when each goal cell holds its wanted type; the first mismatch ends the check. With no goal
// cells the loop does not run and the result is true.
bool NewGemBoard::check_TutorialPuzzle() {
    Tutorial_Battle* tutorial = Tutorial_Battle::getInstance();
    newPuzzleManager* gems = newPuzzleManager::getInstance();
    for (int i = 0; i < tutorial->getMaxGoalPuzzle(); ++i) {
        const stTutorialPuzzle goal = tutorial->getTutorialGoalPuzzle(i);
        if (gems->getType(goal.nColumn, goal.nRow) != goal.nType) return false;
    }
    return true;
}

// Places the finger on an ellipse around the cell centre, with fx and fy as its half axes, so that
// it follows its own rotation. At an angle of 135 the cosine is 1 and the sine 0, which gives
// (centre.x - fx, centre.y); at 225 it is (centre.x, centre.y + fy).
Point NewGemBoard::fingerPosition(const Point& centre, float angle, float fx, float fy) {
    const double a = (static_cast<double>(angle) - 135.0) * kPi / 180.0;
    return Point(centre.x - static_cast<float>(std::cos(a)) * fx,
                 centre.y + static_cast<float>(std::sin(a)) * fy);
}

// Can be called again while the finger is already moving: the sprite is found by its tag and
// reused, and the path starts over from its first cell.
void NewGemBoard::startTutorialFingerAni() {
    auto* finger = static_cast<Sprite*>(getChildByTag(kTagFinger));
    if (!finger) {
        finger = Sprite::create("Images/finger.png");
        if (!finger) return;
        addChild(finger, 17, kTagFinger);
    }
    Tutorial_Battle* tutorial = Tutorial_Battle::getInstance();
    if (tutorial->getMaxPuzzlePath() < 1) return;
    // Without this the earlier chain would go on beside the new one, and both would move the same
    // sprite.
    finger->stopAllActions();
    const stTutorialPuzzle first = tutorial->getTutorialPuzzlePath(0);
    finger->setPosition(newPuzzleManager::getInstance()->GetPuzzlePosbyIndex(first.nColumn, first.nRow));
    finger->setRotation(first.fAngle);
    // Step 0 runs at once and replaces the cell centre set above with the offset finger position.
    callbackTutorialFinger(finger, stepData(0));
}

// One link of an endless chain: each call runs the action for one path cell and schedules the call
// for the next. Step 0 jumps to the start and waits 0.5 s, middle steps glide and turn for 0.5 s,
// and the last one glides, waits 0.5 s and goes back to step 0. A path of three cells therefore
// takes 0.5 + 0.5 + 1.0 = 2 s a round.
void NewGemBoard::callbackTutorialFinger(Node* finger, void* data) {
    if (!finger) return;
    Tutorial_Battle* tutorial = Tutorial_Battle::getInstance();
    const int count = tutorial->getMaxPuzzlePath();
    const int step = static_cast<int>(reinterpret_cast<intptr_t>(data));
    // The path is read anew at each step, so one that has become shorter ends the chain here
    // instead of being read past its end. A path of one cell also stops here at step 1, leaving
    // the finger standing on its cell.
    if (count < 1 || step < 0 || step >= count) return;
    const stTutorialPuzzle cell = tutorial->getTutorialPuzzlePath(step);
    const Point at =
        fingerPosition(newPuzzleManager::getInstance()->GetPuzzlePosbyIndex(cell.nColumn, cell.nRow),
                       cell.fAngle, tutorial->getFingerOffsetX(), tutorial->getFingerOffsetY());
    const SEL_CallFuncND next = callfuncND_selector(NewGemBoard::callbackTutorialFinger);
    if (step == 0) {
        finger->setPosition(at);
        finger->setRotation(cell.fAngle);
        finger->runAction(
            Sequence::create(DelayTime::create(kFingerStep), CallFuncND::create(this, next, stepData(1))));
    } else if (step + 1 < count) {
        finger->runAction(Sequence::create(
            Spawn::create(MoveTo::create(kFingerStep, at), RotateTo::create(kFingerStep, cell.fAngle)),
            CallFuncND::create(this, next, stepData(step + 1))));
    } else {
        finger->runAction(Sequence::create(MoveTo::create(kFingerStep, at), DelayTime::create(kFingerStep),
                                           CallFuncND::create(this, next, stepData(0))));
    }
}

// The next link of the chain hangs on the finger's own actions, so stopping them ends the loop.
// startTutorialFingerAni makes a new sprite afterwards.
void NewGemBoard::stopTutorialFingerAni() {
    if (Node* finger = getChildByTag(kTagFinger)) {
        finger->stopAllActions();
        removeChildByTag(kTagFinger, true);
    }
}

// Safe to repeat: slots that have an arrow are kept. A sprite that could not be made leaves its
// slot null, which the other arrow methods check, and a later call tries it again.
void NewGemBoard::initArrowSprite() {
    for (int i = 0; i < kArrowCount; ++i) {
        if (m_pArrow[i]) continue;
        m_pArrow[i] = Sprite::create("Images/guideline.png");
        if (!m_pArrow[i]) continue;
        // Position and rotation apply to the middle of the arrow's bottom edge, so
        // setposArrowSprite places that end and turns the arrow around it.
        m_pArrow[i]->setAnchorPoint(Point(0.5f, 0.f));
        m_pArrow[i]->setVisible(false);
        addChild(m_pArrow[i], 16);
    }
}

// Ignores an index outside 0..9 or an arrow that was not created. A placed arrow stays visible
// until hideAllArrowSprite.
void NewGemBoard::setposArrowSprite(int index, const Point& point, float angle) {
    if (index < 0 || index >= kArrowCount || !m_pArrow[index]) return;
    m_pArrow[index]->setPosition(point);
    m_pArrow[index]->setVisible(true);
    m_pArrow[index]->setRotation(angle);
}

void NewGemBoard::hideAllArrowSprite() {
    for (Sprite* arrow : m_pArrow)
        if (arrow) arrow->setVisible(false);
}

Sprite* NewGemBoard::getArrowSprite(int index) const {
    return index >= 0 && index < kArrowCount ? m_pArrow[index] : nullptr;
}

// Puts a pulsing frame on the gems the tutorial lists. The frame is a child of the gem's sprite,
// so it moves with the gem and goes when the gem's sprite is destroyed. Cells without a sprite are
// skipped.
void NewGemBoard::startBrightPuzzle() {
    Tutorial_Battle* tutorial = Tutorial_Battle::getInstance();
    newPuzzleManager* gems = newPuzzleManager::getInstance();
    for (int i = 0; i < tutorial->getMaxPuzzleBright(); ++i) {
        const stTutorialPuzzle cell = tutorial->getTutorialPuzzleBright(i);
        Sprite* image = gems->getPuzzleSprite(cell.nColumn, cell.nRow);
        if (!image) continue;
        auto* bright = static_cast<Sprite*>(image->getChildByTag(kTagBright));
        if (bright) {
            // The old fade loop must stop first, because a new one is started below for reused
            // frames too.
            bright->stopAllActions();
        } else {
            bright = Sprite::create("Images/gemboard_goal.png");
            if (!bright) continue;
            bright->setScale(0.82f);
            bright->setAnchorPoint(Point(0.5f, 0.5f));
            const Size s = image->getContentSize();
            Point at(s.width * 0.5f, s.height * 0.5f);
            if (Common::getPuzzleType(cell.nType) == ePUZZLETYPE_BOOM) at = at + Point(-4.f, 1.f);
            bright->setPosition(at);
            image->addChild(bright, 6, kTagBright);
            // Registered only when created, so a repeated call does not hand the same frame to the
            // tutorial twice.
            tutorial->pushPuzzleBrightSprite(bright);
        }
        bright->runAction(
            RepeatForever::create(Sequence::create(FadeIn::create(0.5f), FadeOut::create(0.5f))));
    }
}

// ---- Continue offer ----

int NewGemBoard::continuePrice(int continuesBought) {
    // Gives row 300 for the first continue, 301 for the second and 302 for all later ones; a
    // negative count is treated as 0.
    const int n = std::clamp(continuesBought, 0, 2);
    const TB_RANDOM* row = findInIntMap(TableMgr::getInstance()->m_mapRandom, 300 + n);
    return row ? row->nPrice : 1;
}

// Offers a continue only if the player holds at least its price; with fewer gems the defeat screen
// comes up instead. No gems are taken here.
void NewGemBoard::CallbackDoContinue(Node* node) {
    (void)node;
    GameDataMgr* gd = GameDataMgr::getInstance();
    const int price = continuePrice(gd->m_nContinueCount);
    if (gd->m_nGem < price) {
        if (m_pBattle) m_pBattle->showDefeatUI();
        return;
    }
    // Kept for the continue request.
    gd->m_nContinueReply = price;
    // The popup hangs on the battle layer's node where there is one, otherwise on this board.
    Node* parent = m_pBattle && m_pBattle->getBattleLayerNode() ? m_pBattle->getBattleLayerNode() : this;
    CustomPopup::Create_Popup(parent, menu_selector(NewGemBoard::CallbackGotoContinue),
                              menu_selector(NewGemBoard::CallbackGotoResultBtn), nullptr, 2, "",
                              Common::GetStrFormat(kContinuePriceText, price), "", this);
}

// Does nothing once this layer has left and forgotten the battle layer.
void NewGemBoard::CallbackGotoContinue(Ref* sender) {
    if (m_pBattle) m_pBattle->CallbackGotoContinue(sender);
}

void NewGemBoard::CallbackGotoResultBtn(Ref* sender) {
    if (m_pBattle) m_pBattle->CallbackGotoResultBtn(sender);
}
